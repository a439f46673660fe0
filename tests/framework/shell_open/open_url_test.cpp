// The shell-open check fails closed: where no pattern is compiled (none
// given, or the Windows build, which has no engine for the Unicode word
// class), every address is refused before a back end sees it.

#include <gtest/gtest.h>

#include "framework/shell_open/shell_open.h"
#include "shell/security/security.h"
#include "recording_backend.h"

namespace kov::framework::shell_open {
namespace {

TEST(OpenUrl, WithoutACompiledPatternEveryAddressIsRefused) {
  // The error text holds the message in the diagnostic form: backslashes doubled.
  const struct {
    const char* what;
    Pattern pattern;
    std::string error;
  } checks[] = {
      {"no pattern", Pattern(),
       R"(Shell("failed to open: Scoped command argument at position 0 was found, but failed regex validation "))"},
      {"the program's pattern, not compiled", Pattern::uncompiled(shell::SHELL_OPEN_PATTERN),
       R"(Shell("failed to open: Scoped command argument at position 0 was found, but failed regex validation )"
       R"(^((mailto:\\w+)|(tel:\\w+)|(https?://\\w+)).+"))"},
  };
  for (const auto& check : checks) {
    for (const auto* address : {"https://www.kovdesk.example/", "mailto:someone@example.com", "tel:123", ""}) {
      SCOPED_TRACE(std::string(check.what) + ": " + address);
      Settings settings;
      settings.shell_open = check.pattern;
      test::RecordingApp app("unused", std::move(settings));

      auto refused = app.app().open_url(address);
      ASSERT_FALSE(refused);
      EXPECT_EQ(refused.error().kind, ErrorKind::Shell);
      EXPECT_EQ(refused.error().text, check.error);
      EXPECT_TRUE(app.recorded->opened.empty());
    }
  }
}

}  // namespace
}  // namespace kov::framework::shell_open
