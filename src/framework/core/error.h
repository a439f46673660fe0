#pragma once

// The framework's failures: a kind for the code that branches on it, and the
// diagnostic text form that pages and people read. Each kind's text is built
// here and nowhere else: the kind's name with what it carries in parentheses,
// "Runtime(InvalidWindowLabel)", except where a factory says otherwise.

#include <string>
#include <string_view>

#include "base/result.h"
#include "framework/url/url.h"

namespace kov::framework {

enum class ErrorKind {
  Runtime,
  WindowLabelAlreadyExists,
  InvalidUrl,
  InvalidWindowUrl,
  TextTooLong,
  InvalidSize,
  InvalidPosition,
  Shell,
  WindowChange,
  InvalidArgs,
  Listen,
};
using Error = kov::Error<ErrorKind>;

// The kind's name, as the texts show it.
std::string_view kind_name(ErrorKind kind);

// Runtime(<what>): a failure of the framework's own machinery.
Error runtime_failure(std::string_view what);
// Runtime(InvalidWindowLabel): a label with a character labels may not hold.
Error invalid_label_error();
// Runtime(CreateEventLoop("<why>")): the event loop could not be made.
Error create_event_loop_error(std::string_view why);
// Runtime(CreateWebview("<why>")): the web view could not be made.
Error create_webview_error(std::string_view why);
// WindowLabelAlreadyExists("<label>").
Error label_taken_error(std::string_view label);
// InvalidUrl(<parse failure>): the address did not parse.
Error invalid_url_error(const url::ParseError& error);
// InvalidWindowUrl("<why>"): an address that parsed but no window may open.
Error invalid_window_url_error(std::string_view why);
// TextTooLong("<why>"), InvalidSize("<why>"), InvalidPosition("<why>"):
// arguments beyond the bounds of what may go to the window system.
Error text_too_long_error(std::string_view why);
Error invalid_size_error(std::string_view why);
Error invalid_position_error(std::string_view why);
// Shell("failed to open: <reason>"): the address was not opened.
Error shell_error(std::string_view reason);
// The shell error of a system handler that failed with `why`.
Error shell_io_error(std::string_view why);
// A change the window could not make: the reason as the page reads it, bare.
Error window_change_error(std::string why);
// A command argument that cannot be read, as the page reads it:
// "invalid args `<key>` for command `<command>`: <why>".
Error invalid_args_error(std::string_view command, std::string_view key, std::string_view why);
// A listen call the document's bounds refuse: the reason as the page reads
// it, bare.
Error listen_refused_error(std::string why);
// The InvalidArgs error of a required argument that is absent.
Error missing_arg_error(std::string_view command, std::string_view key);

}  // namespace kov::framework
