/*
 * Checks the script that hands the page key to the page, and the start-up navigation script built
 * on it, against exact strings.
 */
#include <gtest/gtest.h>

#include <kov/deployment.h>

#include "shell/page_key/page_key.h"

namespace kov::shell {
namespace {

// The key is 32 lowercase hex digits, so the script is 20 bytes of "window.tauri_key = '", the 32
// key bytes and the 2 bytes "';", which makes 54.
TEST(PageKey, ScriptIsTheFiftyFourByteAssignment) {
  EXPECT_EQ(page_key(), deployment::page_key);
  ASSERT_EQ(page_key().size(), 32u);
  EXPECT_EQ(page_key().find_first_not_of("0123456789abcdef"), std::string_view::npos);
  EXPECT_EQ(page_key_script(), "window.tauri_key = '" + std::string(page_key()) + "';");
  EXPECT_EQ(page_key_script().size(), 54u);
}

// Each literal appears twice: once in the replace call and once in the href assignment that runs
// if replace throws.
TEST(StartupNavigation, WritesTheUrlAsAJsonStringLiteralTwice) {
  struct Case {
    const char* url;
    const char* literal;
  };
  const Case cases[] = {
      {"http://127.0.0.1:5173/x?a=1&b=/c#f", R"("http://127.0.0.1:5173/x?a=1&b=/c#f")"},
      {"https://例え.example/路径", R"("https://例え.example/路径")"},
      {"a\"b\\c", R"("a\"b\\c")"},
      {"line\nbreak\r\t\b\f", R"("line\nbreak\r\t\b\f")"},
      {"", R"("")"},
  };
  for (const auto& c : cases) {
    const std::string literal = c.literal;
    EXPECT_EQ(startup_navigation_script(c.url), page_key_script() + " try { window.location.replace(" + literal +
                                                    "); } catch (e) { window.location.href = " + literal + "; }")
        << c.url;
  }
}

TEST(StartupNavigation, EscapesEveryControlCharacter) {
  const std::string url("a\x00\x01\x1f\x7f", 5);
  const std::string literal = "\"a\\u0000\\u0001\\u001f\x7f\"";
  EXPECT_EQ(startup_navigation_script(url), page_key_script() + " try { window.location.replace(" + literal +
                                                "); } catch (e) { window.location.href = " + literal + "; }");
}

}  // namespace
}  // namespace kov::shell
