/*
 * Runs scan_options over a table of argument lists. Each list is paired with the profile, start-up
 * URL and start-up title it should yield. Each field is compared on its own, so a failure names
 * both the row and the field.
 */
#include "startup/options.h"

#include <gtest/gtest.h>

namespace kov::startup {
namespace {

// A row holds a label for failure messages, the full argument vector including the program path,
// and the expected options. Fields left out of expected stay unset.
struct Case {
  const char* what;
  std::vector<std::string> args;
  StartupOptions expected;
};

// The rows fix the scan's rules. The profile comes from the first --profile or -p, while the URL
// and title come from the last occurrence. An option with no value after it is ignored, and an
// earlier value survives. A value is copied verbatim even when it looks like an option, yet it is
// still examined as an option itself. Names match exactly and are case-sensitive, "--name=value"
// is not recognised, and element 0 is scanned like any other argument.
const Case cases[] = {
    {"nothing given", {"kovdesk.exe"}, {}},
    {"long profile", {"kovdesk.exe", "--profile", "work"}, {.profile = "work"}},
    {"short profile", {"kovdesk.exe", "-p", "work"}, {.profile = "work"}},
    {"first profile counts", {"kovdesk.exe", "-p", "one", "--profile", "two"}, {.profile = "one"}},
    {"profile without a value", {"kovdesk.exe", "--profile"}, {}},
    {"option as the last argument", {"kovdesk.exe", "a", "-p"}, {}},
    {"value that looks like an option", {"kovdesk.exe", "--profile", "-p"}, {.profile = "-p"}},
    {"empty value", {"kovdesk.exe", "--profile", "", "-p", "later"}, {.profile = ""}},
    {"equals form is no option", {"kovdesk.exe", "--profile=a", "--startup-url=http://x"}, {}},
    {"case matters", {"kovdesk.exe", "--Profile", "a", "-P", "b"}, {}},
    {"program path takes part", {"--profile", "x"}, {.profile = "x"}},
    {"last url and title count",
     {"kovdesk.exe", "--startup-url", "u1", "--startup-title", "t1", "--startup-url", "u2", "--startup-title", "t2"},
     {.startup_url = "u2", .startup_title = "t2"}},
    {"trailing option without value keeps the earlier value",
     {"kovdesk.exe", "--startup-url", "u1", "--startup-url"},
     {.startup_url = "u1"}},
    {"a value is examined as an option too",
     {"kovdesk.exe", "--startup-url", "--startup-title", "T"},
     {.startup_url = "--startup-title", .startup_title = "T"}},
    {"a profile value is examined by the start-up scan",
     {"kovdesk.exe", "-p", "--startup-url", "http://x"},
     {.profile = "--startup-url", .startup_url = "http://x"}},
    {"values are copied unchanged",
     {"kovdesk.exe", "--startup-title", " Kovdesk - 管理后台 ", "--profile", "a\\b"},
     {.profile = "a\\b", .startup_title = " Kovdesk - 管理后台 "}},
    {"all three with other arguments between",
     {"kovdesk.exe", "x", "--profile", "win7_4321_chat_window", "y", "--startup-url", "https://chat.example/",
      "--startup-title", "Kovdesk"},
     {.profile = "win7_4321_chat_window", .startup_url = "https://chat.example/", .startup_title = "Kovdesk"}},
};

TEST(Options, ScanTable) {
  for (const auto& c : cases) {
    const auto got = scan_options(c.args);
    EXPECT_EQ(got.profile, c.expected.profile) << c.what;
    EXPECT_EQ(got.startup_url, c.expected.startup_url) << c.what;
    EXPECT_EQ(got.startup_title, c.expected.startup_title) << c.what;
  }
}

}  // namespace
}  // namespace kov::startup
