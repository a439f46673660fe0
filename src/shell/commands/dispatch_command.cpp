#include "shell/commands/dispatch_command.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>

#include "os/os.h"
#include "shell/browser/open_default_browser.h"
#include "shell/console_windows/open_window.h"
#include "shell/current_profile/current_profile.h"
#include "shell/instances/spawn_new_instance.h"
#include "shell/page_key/page_key.h"

namespace kov::shell {

namespace {

// The call's text arguments in the order given; at the first one missing or
// not a text the call is rejected and the rest are not read.
std::optional<std::vector<std::string>> read_args(framework::Invoke& call,
                                                  std::initializer_list<std::string_view> keys) {
  std::vector<std::string> values;
  for (auto key : keys) {
    auto arg = framework::string_arg(call, key);
    if (!arg) {
      call.reject(arg.error().text);
      return std::nullopt;
    }
    values.push_back(std::move(arg).value());
  }
  return values;
}

// A body without a success value answers null; a failure, its text.
template <class E>
void settle(framework::Invoke& call, const Result<void, E>& result) {
  if (result) call.resolve_null();
  else call.reject(result.error().text);
}

void open_window_task(framework::Invoke& call) {
  auto app = call.app();
  auto args = read_args(call, {"label", "url", "title"});
  if (!args) return;
  auto outcome = open_window(app, (*args)[0], (*args)[1], (*args)[2]);
  if (outcome) call.resolve_text(result_text(*outcome));
  else call.reject(outcome.error().text);
}

void open_default_browser_task(framework::Invoke& call) {
  auto app = call.app();
  if (auto args = read_args(call, {"url"})) settle(call, open_default_browser(app, (*args)[0]));
}

void spawn_new_instance_task(framework::Invoke& call) {
  if (auto args = read_args(call, {"profile"})) settle(call, spawn_new_instance((*args)[0]));
}

// Moves the call into a detached task on the async runtime.
void start_task(framework::Invoke call, void (*task)(framework::Invoke&)) {
  auto app = call.app();
  auto owned = std::make_shared<framework::Invoke>(std::move(call));
  app.spawn([owned, task] { task(*owned); });
}

}  // namespace

void dispatch_command(framework::Invoke call) {
  const auto& name = call.command();
  if (name == "open_window") {
    start_task(std::move(call), open_window_task);
  } else if (name == "open_default_brower") {
    start_task(std::move(call), open_default_browser_task);
  } else if (name == "get_tauri_key") {
    call.resolve_text(page_key());
  } else if (name == "spawn_new_instance") {
    start_task(std::move(call), spawn_new_instance_task);
  } else if (name == "get_args") {
    call.resolve_texts(os::arguments());
  } else if (name == "get_current_profile") {
    call.resolve_text(current_profile());
  } else {
    call.reject("command " + name + " not found");
  }
}

}  // namespace kov::shell
