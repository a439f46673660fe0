/*
 * Assembles the framework settings from build-time constants. It first parses the update endpoint,
 * the development URL and the version only to fail fast. It then fills in the identity, the main
 * window, the icon, the security policy, the remote grants, the documentation links and the
 * assets. The shell-open pattern and the updater are added according to the features built in.
 */
#include "shell/settings/app_settings.h"

#include <kov/deployment.h>
#include <kov/version.h>

#include "framework/fatal/fatal.h"
#include "framework/updater/version.h"
#include "framework/url/url.h"
#include "shell/security/security.h"
#include "shell/settings/update_settings.h"
#include "shell/settings/window_icon.h"
#ifdef KOV_HAS_UPDATER
#include "framework/updater/app_host.h"
#endif

namespace kov::shell {

namespace {

// Every parse failure ends the process here, with the unwrap-style report followed by the error's
// text.
[[noreturn]] void unwrap_failed(std::string_view error) {
  fatal::fail("called `Result::unwrap()` on an `Err` value: " + std::string(error));
}

// The parsed value is dropped; only its success matters.
void parse_url(std::string_view text) {
  auto parsed = framework::url::Url::parse(text);
  if (!parsed) unwrap_failed(parsed.error().text);
}

}  // namespace

framework::WindowConfig main_window_settings() {
  framework::WindowConfig main;
  main.label = "main";
  main.url = {framework::WebviewUrl::Kind::App, "index.html"};
  main.title = PRODUCT_NAME;
  main.width = 900;
  main.height = 600;
  // The launcher is fixed-size; setup_app makes it resizable and maximizable when it shows a
  // start-up URL.
  main.resizable = false;
  main.maximizable = false;
  main.center = true;
  return main;
}

framework::Settings build_app_settings() {
  parse_url(deployment::update_endpoint);
  parse_url(DEVELOPMENT_URL);
  if (auto version = updater::parse_version(build::version); !version) unwrap_failed(version.error().text);

  framework::Settings settings;
  settings.product_name = PRODUCT_NAME;
  settings.version = build::version;
  settings.identifier = IDENTIFIER;
  settings.asset_host = ASSET_HOST;
  settings.windows.push_back(main_window_settings());
  settings.bundled_runtime_folder = BUNDLED_RUNTIME_FOLDER;
  // The icon bytes are copied into the settings, with the square size used as both width and
  // height.
  settings.window_icon = {
      {DEFAULT_WINDOW_ICON.begin(), DEFAULT_WINDOW_ICON.end()}, DEFAULT_WINDOW_ICON_SIZE, DEFAULT_WINDOW_ICON_SIZE};
  settings.content_security_policy = CONTENT_SECURITY_POLICY;
  auto grants = remote_ipc_grants();
  // A default console address without a host is fatal, like a failed parse.
  if (!grants) unwrap_failed("a default console address names no host");
  settings.remote_ipc = std::move(*grants);
  settings.refusal_docs = {REMOTE_ACCESS_DOCS, REMOTE_ACCESS_SETTINGS_DOCS, ALLOWLIST_DOCS};
  settings.assets = &ASSET_TABLE;
#ifdef KOV_HAS_SHELL_OPEN
  auto shell_open = framework::shell_open::Pattern::compile(SHELL_OPEN_PATTERN);
  if (!shell_open) unwrap_failed("the shell-open pattern is no regular expression");
  settings.shell_open = std::move(*shell_open);
#else
  // No regular-expression engine with the Unicode word class here: the check
  // refuses every address, naming the pattern.
  settings.shell_open = framework::shell_open::Pattern::uncompiled(SHELL_OPEN_PATTERN);
#endif
#ifdef KOV_HAS_UPDATER
  settings.start_updater = updater::start_on_app(update_settings());
#endif
  return settings;
}

}  // namespace kov::shell
