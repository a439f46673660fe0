#pragma once

// What the start-up tells WebView2 and the child processes through the
// process environment, and what of it the shell takes as values.

#include <optional>
#include <string>
#include <string_view>

#include "os/os.h"
#include "startup/options.h"

namespace kov::startup {

// The runtime's program, in the bundled runtime's folder.
inline constexpr const char* BUNDLED_RUNTIME_EXECUTABLE = "msedgewebview2.exe";

inline constexpr std::string_view BROWSER_ARGUMENTS =
    "--disable-gpu --disable-software-rasterizer --no-sandbox --disable-features=RendererCodeIntegrity";

// WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS = BROWSER_ARGUMENTS, whatever was inherited.
void set_browser_arguments();

// The first of the four bundled-runtime folders around the executable that
// holds BUNDLED_RUNTIME_EXECUTABLE (a folder of that name counts): beside it, in
// its "resources", and the same two one folder up (".." kept literally).
std::optional<os::OsString> find_bundled_runtime(const os::OsString& executable);

// Unless WEBVIEW2_BROWSER_EXECUTABLE_FOLDER is already set (even to the empty
// text), sets it to the bundled runtime found around this executable, if any.
void search_bundled_runtime();

// The start-up page the shell shows.
struct StartupPage {
  std::string url;                   // empty: none
  std::optional<std::string> title;  // none: the product name stays
};

// KOV_STARTUP_URL and KOV_STARTUP_TITLE from the non-empty options, for the
// child processes. The page: each non-empty option, else the value the
// parent process handed down in its variable (as text; one that is not
// Unicode counts as absent).
StartupPage hand_over_startup(const StartupOptions& options);

}  // namespace kov::startup
