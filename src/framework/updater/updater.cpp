#include "framework/updater/updater.h"

#include <future>

#include "framework/updater/events.h"
#include "framework/updater/package_install.h"
#include "framework/updater/update_check.h"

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
Result<void, UpdateError> restart(SystemHost& system) {
  const auto executable = system.executable_path();
  if (!executable) return fail(errors::restart_failed("its executable path cannot be read"));
  if (const auto started = system.start_process({*executable, system.arguments()}); !started) {
    return fail(errors::restart_failed(text::plain_error(started.error())));
  }
  system.exit_process(0);
  return {};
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

Result<void, UpdateError> Updater::dialog_check(const State& s) {
  const auto update = KOV_TRY(check_for_update(s.config.endpoints, s.app.version, s.limits));
  if (!update || !update->newer) {
    send_status(s.host, events::up_to_date);
    return {};
  }
  if (!ask(s.host, question_title(s.app), question_text(s.app, *update))) return {};
  KOV_TRY(download_and_install(*update, s.config, s.limits, s.host, s.system));
  // Back here only when the package held no installer.
  send_status(s.host, events::done);
  if (ask(s.host, "Ready to Restart", "The installation was successful, do you want to restart the application now?")) {
    KOV_TRY(restart(s.system));
  }
  return {};
}

void Updater::run_dialog_check() const {
  const State& s = *state_;
  if (s.config.endpoints.empty()) return;
  // Whatever went wrong reaches the pages; the user is not told. That
  // includes what the standard library and the hosts throw (memory running
  // out, a dialog dropped unanswered): this is their edge.
  try {
    if (auto checked = dialog_check(s); !checked) send_status(s.host, events::error, std::move(checked).error().text);
  } catch (const std::exception& e) {
    send_status(s.host, events::error, std::string(e.what()));
  }
}

}  // namespace kov::updater
