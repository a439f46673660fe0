#include "shell/app/setup_app.h"

#include "shell/close/close_flag.h"
#include "shell/page_key/page_key.h"

namespace kov::shell {

Result<void, framework::Error> setup_app(framework::App app, const StartupRecord& record) {
  app.manage(std::make_shared<CloseFlag>());

  if (record.startup_url.empty()) return {};
  auto main = app.get_window("main");
  if (!main) return {};
  // A title past the window system's bound leaves the product name.
  if (record.startup_title) (void)main->set_title(*record.startup_title);
  main->set_resizable(true);
  main->set_maximizable(true);
  main->eval(startup_navigation_script(record.startup_url));
  return {};
}

}  // namespace kov::shell
