/*
 * Sets up the WebView2 environment for this process and its children. It sets fixed browser
 * arguments, the bundled runtime folder if one is found near the executable, and the start-up page
 * options, which are passed down through variables.
 */
#include "startup/webview_env.h"

#include "shell/settings/product.h"

namespace kov::startup {

void set_browser_arguments() { os::set_env("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", os::from_text(BROWSER_ARGUMENTS)); }

std::optional<os::OsString> find_bundled_runtime(const os::OsString& executable) {
  const auto folder = os::parent(executable);
  if (!folder) return std::nullopt;
  const auto runtime = os::from_text(shell::BUNDLED_RUNTIME_FOLDER);
  const auto resources = os::from_text("resources");
  // The parent is written as ".." and not resolved. For example, C:\App\bin yields
  // C:\App\bin\..\webview2-fixed-109 as the third candidate.
  const auto up = os::join(*folder, os::from_text(".."));
  const os::OsString candidates[] = {
      os::join(*folder, runtime),
      os::join(os::join(*folder, resources), runtime),
      os::join(up, runtime),
      os::join(os::join(up, resources), runtime),
  };
  // Candidates are tried in the order listed, so a runtime beside the executable wins over one in
  // resources or one folder up.
  for (const auto& candidate : candidates) {
    // Only existence is tested here; whether the runtime actually starts is left to the pre-flight
    // probe.
    if (os::has_metadata(os::join(candidate, os::from_text(BUNDLED_RUNTIME_EXECUTABLE)))) return candidate;
  }
  return std::nullopt;
}

void search_bundled_runtime() {
  // A variable that is already set, even to the empty text, wins over the search, so a parent's or
  // user's choice is kept.
  if (os::env("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER")) return;
  const auto executable = os::executable_path();
  if (!executable) return;
  if (auto found = find_bundled_runtime(executable.value())) os::set_env("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", *found);
}

namespace {

// The option, set for the children; or the value inherited from the parent.
std::optional<std::string> hand_over(std::string_view name, const std::string& option) {
  // An empty option leaves the variable untouched and returns the parent's value. As a result, an
  // empty value is never handed down on purpose.
  if (option.empty()) return os::env_text(name);
  os::set_env(name, os::from_text(option));
  return option;
}

}  // namespace

StartupPage hand_over_startup(const StartupOptions& options) {
  auto url = hand_over("KOV_STARTUP_URL", options.startup_url);
  auto title = hand_over("KOV_STARTUP_TITLE", options.startup_title);
  // An absent url becomes the empty text, meaning no page; an absent title stays absent.
  return {url.value_or(""), std::move(title)};
}

}  // namespace kov::startup
