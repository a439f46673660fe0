#include "framework/updater/updater.h"

#include <future>

#include "framework/updater/events.h"
#include "framework/updater/package_install.h"
#include "framework/updater/update_check.h"
#include "framework/updater/update_error.h"

namespace kov::updater {

struct Updater::State {
  UpdaterConfig config;
  AppIdentity app;
  TransferLimits limits;
  UpdaterHost& host;
  SystemHost& system;
};

namespace {

// Waits for the user's answer; this holds the check's worker thread.
bool ask(UpdaterHost& host, const std::string& title, const std::string& text) {
  auto answer = std::make_shared<std::promise<bool>>();
  auto answered = answer->get_future();
  host.ask(title, text, [answer](bool yes) { answer->set_value(yes); });
  return answered.get();
}

void send_status(UpdaterHost& host, std::string_view status, const std::optional<std::string>& error = std::nullopt) {
  host.emit(events::status, events::status_payload(status, error));
}

std::string question_title(const AppIdentity& app) {
  return "A new version of " + app.product_name + " is available! ";
}

std::string question_text(const AppIdentity& app, const OfferedUpdate& update) {
  return app.product_name + " " + update.version + " is now available -- you have " + update.current_version +
         ".\n\nWould you like to install it now?\n\nRelease Notes:\n" + update.notes.value_or("");
}

// Starts the program again with this process's arguments and ends this one.
void restart(SystemHost& system) {
  const auto executable = system.executable_path();
  if (!executable) throw UpdateError("failed to restart the application: its executable path cannot be read");
  if (const auto started = system.start_process({*executable, system.arguments()}); !started) {
    throw UpdateError("failed to restart the application: " + text::plain_error(started.error()));
  }
  system.exit_process(0);
}

}  // namespace

Updater::Updater(UpdaterConfig config, AppIdentity app, UpdaterHost& host, SystemHost& system, TransferLimits limits)
    : state_(std::make_shared<const State>(State{std::move(config), std::move(app), limits, host, system})) {}

void Updater::start() const {
  // Without the built-in dialog, pages would drive the update through events;
  // no page of this program does, so there is nothing to start then.
  if (!state_->config.active || !state_->config.dialog) return;
  const Updater self = *this;
  state_->host.spawn([self] { self.run_dialog_check(); });
  state_->host.listen(events::check_request, [self] { self.state_->host.spawn([self] { self.run_dialog_check(); }); });
}

void Updater::run_dialog_check() const {
  const State& s = *state_;
  if (s.config.endpoints.empty()) return;
  try {
    const auto update = check_for_update(s.config.endpoints, s.app.version, s.limits);
    if (!update || !update->newer) {
      send_status(s.host, events::up_to_date);
      return;
    }
    if (!ask(s.host, question_title(s.app), question_text(s.app, *update))) return;
    download_and_install(*update, s.config, s.limits, s.host, s.system);
    // Back here only when the package held no installer.
    send_status(s.host, events::done);
    if (ask(s.host, "Ready to Restart",
            "The installation was successful, do you want to restart the application now?")) {
      restart(s.system);
    }
  } catch (const std::exception& e) {
    // Whatever went wrong reaches the pages; the user is not told.
    send_status(s.host, events::error, std::string(e.what()));
  }
}

}  // namespace kov::updater
