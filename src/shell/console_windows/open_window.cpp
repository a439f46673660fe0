/*
 * Opens a console window for a page command along one of three roads. On Windows 7, any label but
 * "main" starts a separate window process with its own profile. A window that already has the
 * label is restored, shown and focused. Otherwise a 1200 by 800 window is configured, checked,
 * given a prepared data folder and built; the folder is kept only when the build succeeds.
 */
#include "shell/console_windows/open_window.h"

#include "framework/core/window_checks.h"
#include "framework/url/url.h"
#include "shell/console_windows/window_data_dir.h"
#include "shell/page_key/page_key.h"

namespace kov::shell {

namespace {

OpenWindowOutcome start_window_process(const std::string& label, const std::string& url, const std::string& title,
                                       const WindowProcessSystem& system) {
  auto args = window_process_args(system.process_id(), label, url, title);
  auto started = start_self(args, "failed to spawn win7 window process: ", system.starter);
  if (!started) return fail(OpenWindowError{OpenWindowFailure::WindowProcess, std::move(started).error().text});
  return OpenWindowResult::SpawnedProcess;
}

void bring_forward(const framework::Window& window, const std::string& label) {
  window.unminimize();
  window.show();
  window.set_focus();
  os::write_stdout("窗口已经打开 " + label + "\n");
}

}  // namespace

std::string_view result_text(OpenWindowResult result) {
  switch (result) {
    case OpenWindowResult::FocusedExisting:
      return "focused_existing";
    case OpenWindowResult::CreatedNew:
      return "created_new";
    case OpenWindowResult::SpawnedProcess:
      return "spawned_process";
  }
  // Reached only for a value outside the enumeration, which gives an empty text.
  return {};
}

std::vector<std::string> window_process_args(std::uint32_t process_id, const std::string& label, const std::string& url,
                                             const std::string& title) {
  // Example: process 4120 opening "chat_window" passes the profile "win7_4120_chat_window".
  return {"--profile", "win7_" + std::to_string(process_id) + "_" + label, "--startup-url", url, "--startup-title",
          title};
}

OpenWindowOutcome open_window(const framework::App& app, const std::string& label, const std::string& url,
                              const std::string& title, const WindowProcessSystem& system) {
  // "main" stays in this process even on Windows 7.
  if (system.is_win7() && label != "main") return start_window_process(label, url, title, system);

  if (auto window = app.get_window(label)) {
    bring_forward(*window, label);
    return OpenWindowResult::FocusedExisting;
  }

  framework::WindowConfig config;
  config.label = label;
  // An address beginning with "http" (https included) is parsed and loaded as external by its
  // normalized href; anything else is a path among the embedded pages.
  if (url.starts_with("http")) {
    auto parsed = framework::url::Url::parse(url);
    if (!parsed)
      return fail(OpenWindowError{OpenWindowFailure::InvalidUrl, "invalid url '" + url + "': " + parsed.error().text});
    config.url = {framework::WebviewUrl::Kind::External, parsed->href()};
  } else {
    config.url = {framework::WebviewUrl::Kind::App, url};
  }
  config.title = title;
  config.width = 1200.0;
  config.height = 800.0;
  config.resizable = true;
  config.init_scripts = {page_key_script()};

  const auto refused = [&](const framework::Error& error) {
    return fail(
        OpenWindowError{OpenWindowFailure::BuildRefused, "failed to create window '" + label + "': " + error.text});
  };
  // The build's own checks first: a window that will not be built gets no
  // data folder, and the next one does not nest under one.
  if (!framework::is_valid_label(label)) return refused(framework::invalid_label_error());
  // The address the build would load, resolved against the asset host; a failure refuses the
  // window before any folder exists.
  const auto address = framework::window_address(config.url, app.settings().asset_host);
  if (!address) return refused(address.error());

  PreparedDataDir data_dir;
  // Without managed folders the window gets no data folder, and keep and undo then do nothing.
  if (auto folders = app.state<WindowDataFolders>()) data_dir = folders->prepare(label);
  if (const auto& folder = data_dir.folder()) config.data_folder = os::to_text(*folder).value_or("");
  auto built = app.build_window(std::move(config));
  if (!built) {
    data_dir.undo();
    return refused(built.error());
  }
  data_dir.keep();
  return OpenWindowResult::CreatedNew;
}

}  // namespace kov::shell
