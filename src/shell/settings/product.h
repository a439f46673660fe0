#pragma once

// What names the product on the machine, written once for the start-up and
// the shell: the application-data folder and the bundled WebView2 runtime
// the start-up finds, and the settings record the shell runs.

namespace kov::shell {

inline constexpr const char* PRODUCT_NAME = "Kovdesk";
// The application-data folder's name; also the framework's identifier.
inline constexpr const char* IDENTIFIER = "app.kovai.desktop";
// The folder of the bundled WebView2 runtime; where the start-up looks for it
// is in startup/webview_env.h.
inline constexpr const char* BUNDLED_RUNTIME_FOLDER = "webview2-fixed-109";

}  // namespace kov::shell
