/*
 * Sets the process environment that WebView2 and the shell read later. This covers the fixed
 * browser arguments, the fixed-runtime folder when one is found near the executable and none is
 * set, and the start-up URL and title.
 */
#include "main/webview_env.h"

namespace kov::startup {

void set_browser_arguments() { os::set_env("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", os::from_text(BROWSER_ARGUMENTS)); }

std::optional<os::OsString> find_fixed_runtime(const os::OsString& executable) {
    // An executable path with no parent gives no runtime.
    const auto folder = os::parent(executable);
    if (!folder) return std::nullopt;
    const auto runtime = os::from_text("webview2-fixed-109");
    const auto resources = os::from_text("resources");
    const auto up = os::join(*folder, os::from_text(".."));
    // Checked in this order, the first match wins. For /opt/k/bin/k these are
    // /opt/k/bin/webview2-fixed-109, /opt/k/bin/resources/webview2-fixed-109,
    // /opt/k/bin/../webview2-fixed-109 and /opt/k/bin/../resources/webview2-fixed-109.
    const os::OsString candidates[] = {
        os::join(*folder, runtime),
        os::join(os::join(*folder, resources), runtime),
        os::join(up, runtime),
        os::join(os::join(up, resources), runtime),
    };
    for (const auto& candidate : candidates) {
        if (os::has_metadata(os::join(candidate, os::from_text("msedgewebview2.exe")))) return candidate;
    }
    return std::nullopt;
}

void search_fixed_runtime() {
    // Any existing value, even an empty one, is left alone.
    if (os::env("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER")) return;
    const auto executable = os::executable_path();
    if (!executable) return;
    if (auto found = find_fixed_runtime(executable.value())) os::set_env("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", *found);
}

void hand_over_startup(const StartupOptions& options) {
    // An empty option sets nothing, so a value inherited under the same name stays in place.
    if (!options.startup_url.empty()) os::set_env("KOV_STARTUP_URL", os::from_text(options.startup_url));
    if (!options.startup_title.empty()) os::set_env("KOV_STARTUP_TITLE", os::from_text(options.startup_title));
}

}  // namespace kov::startup
