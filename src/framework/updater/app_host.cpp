#include "framework/updater/app_host.h"

#include "framework/updater/os_system_host.h"
#include "framework/updater/updater.h"
#include "os/os.h"

namespace kov::updater {
namespace {

class FrameworkUpdaterHost final : public UpdaterHost {
 public:
  explicit FrameworkUpdaterHost(framework::App app) : app_(std::move(app)) {}

  void spawn(std::function<void()> task) override { app_.spawn(std::move(task)); }

  // The question belongs to the first window of the table (at start the only
  // one is "main").
  void ask(const std::string& title, const std::string& text, std::function<void(bool)> answer) override {
    framework::MessageDialog dialog;
    if (const auto windows = app_.windows(); !windows.empty()) dialog.parent = windows.front();
    dialog.title = title;
    dialog.text = text;
    dialog.kind = framework::DialogKind::Info;
    dialog.buttons = framework::DialogButtons::YesNo;
    app_.message_dialog(std::move(dialog), std::move(answer));
  }

  void emit(std::string_view event, const std::string& payload_json) override { app_.emit(event, payload_json); }

  void listen(std::string_view event, std::function<void()> handler) override {
    app_.listen_global(std::string(event), [handler = std::move(handler)](const std::string&) { handler(); });
  }

 private:
  framework::App app_;
};

std::vector<std::string> arguments_without_program() {
  auto arguments = os::arguments();
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

// Everything one running updater needs, kept until the process ends: checks
// may still run on worker threads when it does.
struct RunningUpdater {
  RunningUpdater(UpdaterConfig config, framework::App app)
      : host(app),
        system(arguments_without_program()),
        updater(std::move(config), {app.settings().product_name, app.settings().version}, host, system) {}

  FrameworkUpdaterHost host;
  OsSystemHost system;
  Updater updater;
};

}  // namespace

std::function<void(framework::App)> start_on_app(UpdaterConfig config) {
  return [config = std::move(config)](framework::App app) {
    // Never destroyed: checks may still run on worker threads when the
    // process ends.
    static RunningUpdater* running = nullptr;
    running = new RunningUpdater(config, std::move(app));
    running->updater.start();
  };
}

}  // namespace kov::updater
