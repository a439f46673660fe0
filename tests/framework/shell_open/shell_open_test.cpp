/*
 * Tests the shell-open address pattern. A parameterized table checks which addresses the program's
 * pattern lets through. Further tests cover the refusal text, a pattern that fails to compile,
 * copies of a pattern, and that the core checks an address before the recording back end is told
 * to open it. The compiled pattern is built once and shared by every test here.
 */
#include "framework/shell_open/shell_open.h"

#include <gtest/gtest.h>

#include "recording_backend.h"
#include "shell/security/security.h"

namespace kov::framework::shell_open {
namespace {

const Pattern& program_pattern() {
  // Compiled on first use and kept for the process. The * unwraps the compile result, which these
  // tests expect to hold a pattern.
  static const Pattern pattern = *Pattern::compile(shell::SHELL_OPEN_PATTERN);
  return pattern;
}

struct Case {
  std::string_view address;
  bool opens;
};

// Lets GoogleTest name a failing case by its address.
std::ostream& operator<<(std::ostream& out, const Case& c) { return out << c.address; }

class ProgramPattern : public testing::TestWithParam<Case> {};

TEST_P(ProgramPattern, DecidesWhatOpens) { EXPECT_EQ(program_pattern().matches(GetParam().address), GetParam().opens); }

INSTANTIATE_TEST_SUITE_P(Addresses, ProgramPattern,
                         testing::Values(
                             // One word character after the scheme is not enough; two are.
                             Case{"https://a", false}, Case{"https://ab", true}, Case{"http://a", false},
                             Case{"http://a.", true}, Case{"https://www.kovdesk.example/", true},
                             Case{"https://_x", true}, Case{"https:///x", false}, Case{"https://.example", false},
                             // Case-sensitive: schemes in capitals do not match.
                             Case{"HTTPS://example.com", false}, Case{"Mailto:someone", false}, Case{"Tel:123", false},
                             // Other schemes, the empty text and leading blanks.
                             Case{"ftp://example.com", false}, Case{"file:///etc/passwd", false},
                             Case{"data:text/html,x", false}, Case{"javascript:alert(1)", false}, Case{"", false},
                             Case{" https://example.com", false}, Case{"xhttps://example.com", false},
                             Case{"mailto:someone@example.com", true}, Case{"tel:+123", false}, Case{"tel:123", true},
                             Case{"mailto:a", false}, Case{"mailto:ab", true},
                             // The word class is Unicode: letters, marks, digits, connectors.
                             Case{"mailto:用户@example.com", true}, Case{"mailto:élise@example.com", true},
                             Case{"https://例子.测试", true}, Case{"tel:١٢٣", true}, Case{"mailto:‿x", true},
                             Case{"mailto:—x", false}, Case{"mailto:😀x", false},
                             // Only the start is tied down; blanks and line breaks may follow it,
                             // but "." stops at a line feed.
                             Case{"https://ab cd", true}, Case{"https://a\nb", false}, Case{"https://ab\n", true},
                             Case{"https://a\rb", true}, Case{"https://a\xe2\x80\xa8", true}));

TEST(ShellOpen, RefusalNamesThePatternAsCompiled) {
  // The refusal text ends with the pattern as written, with single backslashes.
  const auto refused = check(program_pattern(), "ftp://example.com");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, RefusalKind::PatternMismatch);
  EXPECT_EQ(refused.error().text,
            "Scoped command argument at position 0 was found, but failed regex validation "
            R"(^((mailto:\w+)|(tel:\w+)|(https?://\w+)).+)");
  EXPECT_TRUE(check(program_pattern(), "https://example.com"));
}

// An unbalanced parenthesis makes compile return an empty result.
TEST(ShellOpen, InvalidPatternDoesNotCompile) { EXPECT_FALSE(Pattern::compile("^(unclosed")); }

TEST(ShellOpen, CopiesShareOnePattern) {
  // The copy keeps the same text and still matches, here tel:12.
  const Pattern copy = program_pattern();
  EXPECT_EQ(copy.text(), program_pattern().text());
  EXPECT_TRUE(copy.matches("tel:12"));
}

// The core checks every address before a back end is asked to open it.
TEST(ShellOpen, TheCoreChecksBeforeTheBackEndOpens) {
  Settings settings;
  settings.shell_open = program_pattern();
  test::RecordingApp app("unused", std::move(settings));

  auto refused = app.app().open_url("ftp://example.com");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, ErrorKind::Shell);
  // Only the phrase is checked here; the full wording is covered by the refusal test above.
  EXPECT_NE(refused.error().text.find("failed regex validation"), std::string::npos) << refused.error().text;
  EXPECT_TRUE(app.recorded->opened.empty());

  EXPECT_TRUE(app.app().open_url("https://example.com"));
  // Only the accepted address reaches the back end's list of opened addresses.
  EXPECT_EQ(app.recorded->opened, std::vector<std::string>{"https://example.com"});
}

}  // namespace
}  // namespace kov::framework::shell_open
