#pragma once

// The checks a window build makes before anything is created: the label's
// characters and the address the window opens.

#include <string>
#include <string_view>
#include <variant>

#include "framework/core/app.h"

namespace kov::framework {

// Letters and digits of every script (Unicode Alphabetic and the number
// categories), "-", "/", ":" and "_"; the empty label passes.
bool is_valid_label(std::string_view label);

// An external address as given; a path of the application's pages resolved
// against the embedded-asset origin. The framework error when it does not
// resolve or names a data URL.
std::variant<std::string, Error> window_address(const WebviewUrl& url);

// A framework error of the run-time kind: Runtime(<what>).
inline Error runtime_error(std::string_view what) { return Error{"Runtime(" + std::string(what) + ")"}; }
// The web view could not be made: Runtime(CreateWebview("<why>")).
Error create_webview_error(std::string_view why);

}  // namespace kov::framework
