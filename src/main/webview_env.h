#pragma once

// What the start-up tells WebView2, the shell and child processes through the
// process environment.

#include <optional>
#include <string_view>

#include "main/options.h"
#include "os/os.h"

namespace kov::startup {

inline constexpr std::string_view BROWSER_ARGUMENTS =
    "--disable-gpu --disable-software-rasterizer --no-sandbox --disable-features=RendererCodeIntegrity";

// WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS = BROWSER_ARGUMENTS, whatever was inherited.
void set_browser_arguments();

// The first of the four fixed-runtime folders around the executable that
// holds "msedgewebview2.exe" (a folder of that name counts): beside it, in
// its "resources", and the same two one folder up (".." kept literally).
std::optional<os::OsString> find_fixed_runtime(const os::OsString& executable);

// Unless WEBVIEW2_BROWSER_EXECUTABLE_FOLDER is already set (even to the empty
// text), sets it to the fixed runtime found around this executable, if any.
void search_fixed_runtime();

// KOV_STARTUP_URL and KOV_STARTUP_TITLE from the non-empty options.
void hand_over_startup(const StartupOptions& options);

}  // namespace kov::startup
