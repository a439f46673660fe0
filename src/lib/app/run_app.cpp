#include "lib/app/run_app.h"

#include "framework/core/app.h"
#include "framework/fatal/fatal.h"
#include "lib/app/setup_app.h"
#include "lib/close/confirm_window_close.h"
#include "lib/commands/dispatch_command.h"
#include "lib/page_key/page_key.h"
#include "lib/settings/app_settings.h"

namespace kov::shell {

void run_app() {
  framework::Definition app;
  app.on_page_load(inject_page_key);
  app.on_window_event(confirm_window_close);
  app.setup(setup_app);
  app.invoke_handler(dispatch_command);
  auto error = app.run(build_app_settings());
  fatal::fail("error while running tauri application: " + error.debug);
}

}  // namespace kov::shell
