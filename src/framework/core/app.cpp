#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "framework/bridge/message.h"
#include "framework/core/app_core.h"
#include "framework/shell_open/shell_open.h"
#include "os/os.h"
#include "text/escape_controls.h"

namespace kov::framework {

const Settings& App::settings() const { return core_->settings; }
std::optional<Window> App::get_window(std::string_view label) const { return core_->get_window(label); }
std::vector<Window> App::windows() const { return core_->windows(); }
Result<Window, Error> App::build_window(WindowConfig config) const { return core_->build_window(std::move(config)); }
bool App::manage_any(std::type_index type, std::any value) const { return core_->manage(type, std::move(value)); }
std::any App::state_any(std::type_index type) const { return core_->state(type); }
Result<void, Error> App::open_url(std::string_view url) const {
  // Checked here, so that no back end opens an address the pattern refuses.
  if (auto checked = shell_open::check(core_->settings.shell_open, url); !checked)
    return fail(shell_error(checked.error().text));
  return core_->platform->open_with_system(std::string(url));
}

void App::spawn(std::function<void()> task) const { core_->spawn(std::move(task)); }
void App::message_dialog(MessageDialog dialog, DialogAnswer answer) const {
  core_->message_dialog(std::move(dialog), std::move(answer));
}
void App::file_dialog(FileDialog dialog, FileDialogAnswer answer) const {
  core_->file_dialog(std::move(dialog), std::move(answer));
}
Monitors App::monitors() const {
  auto core = core_;
  return core->wait_on_loop<Monitors>([core] { return core->platform->monitors(); }).value_or(Monitors{});
}
void App::emit(std::string_view event, std::string_view payload_json) const {
  auto payload = nlohmann::ordered_json::parse(payload_json, nullptr, false);
  if (payload.is_discarded()) {
    std::cerr << "page event `" << text::escape_controls(event) << "` not sent: its payload is no JSON text\n";
    return;
  }
  core_->emit(event, payload);
}
ListenerId App::listen_global(std::string event, std::function<void(const std::string& payload_json)> handler) const {
  return core_->listen(std::move(event),
                       [handler = std::move(handler)](const nlohmann::json& payload) { handler(json_text(payload)); });
}
void App::unlisten(ListenerId id) const { core_->unlisten(id); }

void App::exit(int code) const {
  // Worker threads may still run: no destructors, no atexit handlers.
  std::fflush(nullptr);
  std::_Exit(code);
}

void App::restart() const {
  // The program again, with this process's arguments after its own path.
  if (auto program = os::executable_path()) {
    os::Command command{program.value()};
    auto args = os::arguments();
    for (std::size_t i = 1; i < args.size(); ++i) command.args.push_back(os::from_text(args[i]));
    (void)os::start_detached(command);
  }
  exit(0);
}

}  // namespace kov::framework
