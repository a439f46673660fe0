/*
 * Registers a CloseFlag as managed state. Then, when KOV_STARTUP_URL holds non-empty text and a
 * "main" window exists, applies the optional title, makes the window resizable and maximizable,
 * and navigates it. Every path reports no error.
 */
#include "lib/app/setup_app.h"

#include "lib/close/close_flag.h"
#include "lib/page_key/page_key.h"
#include "os/os.h"

namespace kov::shell {

std::optional<framework::Error> setup_app(framework::App app) {
  app.manage(std::make_shared<CloseFlag>());

  auto url = os::env_text("KOV_STARTUP_URL");
  // An absent, non-Unicode or empty URL leaves every window as configured.
  if (!url || url->empty()) return std::nullopt;
  auto main = app.get_window("main");
  if (!main) return std::nullopt;
  if (auto title = os::env_text("KOV_STARTUP_TITLE")) main->set_title(*title);
  main->set_resizable(true);
  main->set_maximizable(true);
  main->eval(startup_navigation_script(*url));
  return std::nullopt;
}

}  // namespace kov::shell
