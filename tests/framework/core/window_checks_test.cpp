#include <gtest/gtest.h>

#include "framework/core/window_checks.h"

namespace kov::framework {
namespace {

TEST(WindowLabel, LettersDigitsAndFourMarksOfAnyScript) {
  for (const char* label : {"", "main", "admin_window", "C:/x", "a-b", "窗口1", "Ωμέγα", "٣"})
    EXPECT_TRUE(is_valid_label(label)) << label;
  for (const char* label : {"a b", "a.b", "a\tb", "a\xff", "tab\x01", "emoji😀"})
    EXPECT_FALSE(is_valid_label(label)) << label;
  EXPECT_FALSE(is_valid_label(std::string("a\0b", 3)));
}

TEST(WindowAddress, AppPathsResolveAgainstTheAssetOrigin) {
  struct Case {
    WebviewUrl::Kind kind;
    const char* url;
    const char* address;
  };
  const Case cases[] = {
      {WebviewUrl::Kind::App, "index.html", "kov://kovdesk.localhost/index.html"},
      {WebviewUrl::Kind::App, "/assets/x.js?v=1", "kov://kovdesk.localhost/assets/x.js?v=1"},
      {WebviewUrl::Kind::App, "", "kov://kovdesk.localhost/"},
      // An absolute address of another scheme is taken as it is, not as an
      // asset: the engine's own blank page, not the index.
      {WebviewUrl::Kind::App, "about:blank", "about:blank"},
      {WebviewUrl::Kind::External, "http://localhost:8080/manage/", "http://localhost:8080/manage/"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(window_address({c.kind, c.url}, "kovdesk.localhost").value(), c.address) << c.url;
}

TEST(WindowAddress, UnresolvableAppPathsAreFrameworkErrors) {
  struct Case {
    const char* path;
    const char* error;
  };
  const Case cases[] = {
      {"HTTP://", "InvalidUrl(EmptyHost)"},
      {"ws://", "InvalidUrl(EmptyHost)"},
      {"//", "InvalidUrl(EmptyHost)"},
      {"data:text/html,x", "InvalidWindowUrl(\"data URLs are not supported without the `window-data-url` feature.\")"},
  };
  for (const auto& c : cases) {
    auto address = window_address({WebviewUrl::Kind::App, c.path}, "kovdesk.localhost");
    ASSERT_FALSE(address) << c.path;
    EXPECT_EQ(address.error().text, c.error) << c.path;
  }
}

}  // namespace
}  // namespace kov::framework
