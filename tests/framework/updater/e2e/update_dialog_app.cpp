// The updater on the real framework and nothing else, for the end-to-end test
// of its dialogs and page events:
//   update_dialog_app <endpoint> <public key> <page address on localhost>
#include <cstdio>

#include "framework/core/app.h"
#include "framework/script_api/script_api.h"
#include "framework/updater/app_host.h"
#include "shell/settings/update_settings.h"

int main(int argc, char** argv) {
  using namespace kov;
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <endpoint> <public key> <page address>\n", argv[0]);
    return 2;
  }
  framework::Settings settings;
  settings.product_name = "Kovdesk";
  settings.version = "2.0.1";
  settings.identifier = "app.kovai.desktop";
  framework::WindowConfig main;
  main.label = "main";
  main.url = {framework::WebviewUrl::Kind::External, argv[3]};
  main.title = "Updater test";
  settings.windows.push_back(main);
  // The test page listens for the updater's events through the script API.
  settings.remote_ipc.push_back({"localhost", {"main"}, {}, std::nullopt, true});

  auto update = shell::update_settings();
  update.endpoints = {argv[1]};
  update.public_key = argv[2];
  settings.start_updater = updater::start_on_app(update);

  framework::Definition app;
  app.script_api_modules(framework::script_api::modules());
  const auto error = app.run(std::move(settings));
  std::fprintf(stderr, "error while running the updater test: %s\n", error.text.c_str());
  return 1;
}
