#include <gtest/gtest.h>

#include "framework/core/error.h"

namespace kov::framework {
namespace {

// The texts pages and reports show: the kind's name around what it carries,
// written as a debug string where the factory quotes it.
TEST(FrameworkError, EachFactoryGivesItsKindAndItsText) {
  using enum ErrorKind;
  const struct {
    Error error;
    ErrorKind kind;
    std::string text;
  } cases[] = {
      {runtime_failure("FailedToSendMessage"), Runtime, "Runtime(FailedToSendMessage)"},
      {invalid_label_error(), Runtime, "Runtime(InvalidWindowLabel)"},
      {create_event_loop_error("no display"), Runtime, R"(Runtime(CreateEventLoop("no display")))"},
      {create_webview_error("a \"b\"\n"), Runtime, R"(Runtime(CreateWebview("a \"b\"\n")))"},
      {label_taken_error("main"), WindowLabelAlreadyExists, R"(WindowLabelAlreadyExists("main"))"},
      {invalid_url_error(url::parse_error(url::ParseErrorKind::EmptyHost)), InvalidUrl, "InvalidUrl(EmptyHost)"},
      {invalid_window_url_error("no"), InvalidWindowUrl, R"(InvalidWindowUrl("no"))"},
      {text_too_long_error("long"), TextTooLong, R"(TextTooLong("long"))"},
      {invalid_size_error("big"), InvalidSize, R"(InvalidSize("big"))"},
      {invalid_position_error("far"), InvalidPosition, R"(InvalidPosition("far"))"},
      {shell_error("refused"), Shell, R"(Shell("failed to open: refused"))"},
      {shell_io_error("gone"), Shell, R"(Shell("failed to open: Scoped shell IO error: gone"))"},
      {window_change_error("window not found"), WindowChange, "window not found"},
      {listen_refused_error("the page already listens to 256 event names, the limit"), Listen,
       "the page already listens to 256 event names, the limit"},
      {invalid_args_error("open", "path", "why"), InvalidArgs, "invalid args `path` for command `open`: why"},
      {missing_arg_error("open", "path"), InvalidArgs,
       "invalid args `path` for command `open`: command open missing required key path"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.error.kind, c.kind) << c.text;
    EXPECT_EQ(c.error.text, c.text);
  }
}

}  // namespace
}  // namespace kov::framework
