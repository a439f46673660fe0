/*
 * Builds each framework error as a kind plus its written text. Most factories wrap what they carry
 * in the kind's name through carrying, and free-form reasons go through text::debug_text first.
 * WindowChange, Listen and InvalidArgs build their text directly instead.
 */
#include "framework/core/error.h"

#include "text/diagnostic.h"

namespace kov::framework {

std::string_view kind_name(ErrorKind kind) {
  switch (kind) {
    case ErrorKind::Runtime:
      return "Runtime";
    case ErrorKind::WindowLabelAlreadyExists:
      return "WindowLabelAlreadyExists";
    case ErrorKind::InvalidUrl:
      return "InvalidUrl";
    case ErrorKind::InvalidWindowUrl:
      return "InvalidWindowUrl";
    case ErrorKind::TextTooLong:
      return "TextTooLong";
    case ErrorKind::InvalidSize:
      return "InvalidSize";
    case ErrorKind::InvalidPosition:
      return "InvalidPosition";
    case ErrorKind::Shell:
      return "Shell";
    case ErrorKind::WindowChange:
      return "WindowChange";
    case ErrorKind::InvalidArgs:
      return "InvalidArgs";
    case ErrorKind::Listen:
      return "Listen";
  }
  return {};  // not reached: -Wswitch holds the switch to every kind
}

namespace {

// The kind's name with what it carries, already in its written form.
Error carrying(ErrorKind kind, std::string_view inner) {
  // The inner text is used exactly as given: invalid_url_error passes the parse failure's text
  // without debug_text, so it reads InvalidUrl(<that text>) unquoted.
  return {kind, std::string(kind_name(kind)) + "(" + std::string(inner) + ")"};
}

}  // namespace

Error runtime_failure(std::string_view what) { return carrying(ErrorKind::Runtime, what); }
Error invalid_label_error() { return runtime_failure("InvalidWindowLabel"); }
Error create_event_loop_error(std::string_view why) {
  return runtime_failure("CreateEventLoop(" + text::debug_text(why) + ")");
}
Error create_webview_error(std::string_view why) {
  return runtime_failure("CreateWebview(" + text::debug_text(why) + ")");
}
Error label_taken_error(std::string_view label) {
  return carrying(ErrorKind::WindowLabelAlreadyExists, text::debug_text(label));
}
Error invalid_url_error(const url::ParseError& error) { return carrying(ErrorKind::InvalidUrl, error.text); }
Error invalid_window_url_error(std::string_view why) {
  return carrying(ErrorKind::InvalidWindowUrl, text::debug_text(why));
}
Error text_too_long_error(std::string_view why) { return carrying(ErrorKind::TextTooLong, text::debug_text(why)); }
Error invalid_size_error(std::string_view why) { return carrying(ErrorKind::InvalidSize, text::debug_text(why)); }
Error invalid_position_error(std::string_view why) {
  return carrying(ErrorKind::InvalidPosition, text::debug_text(why));
}
Error shell_error(std::string_view reason) {
  return carrying(ErrorKind::Shell, text::debug_text("failed to open: " + std::string(reason)));
}
// The prefix is joined before shell_error formats the reason, so both the prefix and `why` end up
// inside the one reason that follows "failed to open: ".
Error shell_io_error(std::string_view why) { return shell_error("Scoped shell IO error: " + std::string(why)); }
// Unlike the carrying kinds, the kind name never appears in these texts, so code that must tell
// them apart has to branch on the kind.
Error window_change_error(std::string why) { return {ErrorKind::WindowChange, std::move(why)}; }
Error listen_refused_error(std::string why) { return {ErrorKind::Listen, std::move(why)}; }
Error invalid_args_error(std::string_view command, std::string_view key, std::string_view why) {
  return {ErrorKind::InvalidArgs,
          "invalid args `" + std::string(key) + "` for command `" + std::string(command) + "`: " + std::string(why)};
}
// Goes through invalid_args_error, so the command is named twice: command open with key path gives
// "invalid args `path` for command `open`: command open missing required key path".
Error missing_arg_error(std::string_view command, std::string_view key) {
  return invalid_args_error(command, key,
                            "command " + std::string(command) + " missing required key " + std::string(key));
}

}  // namespace kov::framework
