/*
 * Builds the framework definition from the built-in settings, attaches the page-load,
 * window-event, setup and command hooks and the script API modules, and runs it. Whatever run
 * hands back is treated as an error and its text goes to fatal::fail.
 */
#include "lib/app/run_app.h"

#include <memory>

#include "framework/core/app.h"
#include "framework/fatal/fatal.h"
#include "framework/script_api/script_api.h"
#include "lib/app/setup_app.h"
#include "lib/close/confirm_window_close.h"
#include "lib/commands/dispatch_command.h"
#include "lib/page_key/page_key.h"
#include "lib/settings/app_settings.h"
#include "lib/windows/window_data_dir.h"

namespace kov::shell {

void run_app(StartupRecord record) {
  auto settings = build_app_settings();
  if (record.profile_folder) {
    // A profile folder that is not valid Unicode gives every window the empty folder text.
    const auto folder = os::to_text(*record.profile_folder).value_or("");
    for (auto& window : settings.windows) window.data_folder = folder;
  }

  framework::Definition app;
  app.on_page_load(inject_page_key);
  app.on_window_event(confirm_window_close);
  // The record is moved into this closure, so its profile folder has to be read above before this
  // point.
  app.setup([record = std::move(record)](framework::App running) {
    running.manage(std::make_shared<WindowDataFolders>(record.profile_folder));
    return setup_app(running, record);
  });
  app.invoke_handler(dispatch_command);
  app.script_api_modules(framework::script_api::modules());
  auto error = app.run(std::move(settings));
  fatal::fail("error while running tauri application: " + error.text);
}

}  // namespace kov::shell
