/*
 * Builds the settings record, points each configured window at the profile folder when the record
 * has one, registers the page-load, window-event, setup and command hooks, and runs the framework.
 * A run that comes back is turned into a fatal failure carrying the framework's error text.
 */
#include "shell/app/run_app.h"

#include <memory>

#include "framework/core/app.h"
#include "framework/fatal/fatal.h"
#include "framework/script_api/script_api.h"
#include "shell/app/setup_app.h"
#include "shell/close/confirm_window_close.h"
#include "shell/commands/dispatch_command.h"
#include "shell/console_windows/window_data_dir.h"
#include "shell/page_key/page_key.h"
#include "shell/settings/app_settings.h"

namespace kov::shell {

void run_app(StartupRecord record) {
  auto settings = build_app_settings();
  if (record.profile_folder) {
    // A folder with no text form becomes the empty string for every window.
    const auto folder = os::to_text(*record.profile_folder).value_or("");
    for (auto& window : settings.windows) window.data_folder = folder;
  }

  framework::Definition definition;
  definition.on_page_load(inject_page_key);
  definition.on_window_event(confirm_window_close);
  // The record moves into the setup closure, which manages the window data folders before
  // setup_app registers the close flag.
  definition.setup([record = std::move(record)](framework::App running) {
    running.manage(std::make_shared<WindowDataFolders>(record.profile_folder));
    return setup_app(running, record);
  });
  definition.invoke_handler(dispatch_command);
  definition.script_api_modules(framework::script_api::modules());
  auto error = definition.run(std::move(settings));
  fatal::fail("error while running tauri application: " + error.text);
}

}  // namespace kov::shell
