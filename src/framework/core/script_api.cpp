/*
 * Routes the calls that pages make into the built-in API to native actions: run_script_api picks a
 * handler by module name, and each handler reads its JSON arguments through small helpers and
 * answers the Invoke with resolve or reject. Missing or wrongly typed arguments mostly fall back
 * to defaults instead of failing. Dialog answers come later, from the dialog's callback, so the
 * Invoke is kept alive on the heap until then. Unknown modules, commands and window operations are
 * rejected with a message that names them.
 */
#include "framework/core/script_api.h"

#include <map>
#include <memory>

namespace kov::framework {

namespace {

// Returns the string at `key`, or `fallback` when the key is absent or holds a number, boolean or
// anything else that is not a string.
std::string text_field(const nlohmann::json& args, const char* key, std::string fallback = {}) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : fallback;
}

// The window a Window call names: its "label", else the calling window.
std::optional<Window> target_window(const Invoke& call) {
  // A "label" that is missing or not a string falls back to the calling window; a string label
  // that names no window gives an empty result.
  auto it = call.args().find("label");
  if (it == call.args().end() || !it->is_string()) return call.window();
  return call.app().get_window(it->get<std::string>());
}

// Only arguments of the right JSON type override the WindowConfig defaults; a "width" given as a
// string, for example, leaves the default of 800.
void create_window(Invoke call) {
  const auto& args = call.args();
  WindowConfig config;
  config.label = text_field(args, "label");
  auto url = text_field(args, "url", "index.html");
  config.url = {url.starts_with("http") ? WebviewUrl::Kind::External : WebviewUrl::Kind::App, url};
  config.title = text_field(args, "title");
  if (auto it = args.find("width"); it != args.end() && it->is_number()) config.width = it->get<double>();
  if (auto it = args.find("height"); it != args.end() && it->is_number()) config.height = it->get<double>();
  if (auto it = args.find("resizable"); it != args.end() && it->is_boolean()) config.resizable = it->get<bool>();
  auto built = call.app().build_window(std::move(config));
  // A failed build rejects with the error's debug text; a built window resolves with null.
  if (built.error) call.reject(built.error->debug);
  else call.resolve(nullptr);
}

void window_call(Invoke call) {
  // Creating a window is handled before the target lookup, because the window it names does not
  // exist yet.
  if (call.command() == "createWebview") {
    create_window(std::move(call));
    return;
  }
  // The target is looked up before the command is checked, so a call to a missing window is
  // rejected with "window not found" whatever its command.
  auto window = target_window(call);
  if (!window) {
    call.reject("window not found");
    return;
  }
  auto op = text_field(call.args(), "op");
  if (call.command() != "manage") {
    call.reject("unsupported command `" + call.command() + "` of module `Window`");
    return;
  }
  if (op == "close") window->close();
  else if (op == "hide") window->hide();
  else if (op == "show") window->show();
  else if (op == "setTitle") window->set_title(text_field(call.args(), "value"));
  else {
    // An unknown op is rejected before the resolve below, so the page never sees success for it.
    call.reject("unsupported window operation `" + op + "`");
    return;
  }
  call.resolve(nullptr);
}

// "warning" and "error" pick their kinds; a missing kind and any other text both give Info.
DialogKind dialog_kind(const nlohmann::json& args) {
  auto kind = text_field(args, "kind", "info");
  if (kind == "warning") return DialogKind::Warning;
  if (kind == "error") return DialogKind::Error;
  return DialogKind::Info;
}

void dialog_call(Invoke call) {
  const auto& cmd = call.command();
  DialogButtons buttons;
  if (cmd == "messageDialog") buttons = DialogButtons::Ok;
  else if (cmd == "askDialog") buttons = DialogButtons::YesNo;
  else if (cmd == "confirmDialog") buttons = DialogButtons::OkCancel;
  else {
    call.reject("unsupported command `" + cmd + "` of module `Dialog`");
    return;
  }
  // The title defaults to the product name when the page gives none.
  MessageDialog dialog{call.window(), text_field(call.args(), "title", call.app().settings().product_name),
                       text_field(call.args(), "text"), dialog_kind(call.args()), buttons};
  // The Invoke is moved onto the heap because the dialog answers after this function returns; the
  // callback shares it until then.
  auto pending = std::make_shared<Invoke>(std::move(call));
  pending->app().message_dialog(std::move(dialog), [pending, buttons](bool yes) {
    // An Ok-only message has nothing to choose, so it resolves with null; yes/no and ok/cancel
    // dialogs resolve with the choice as a boolean.
    if (buttons == DialogButtons::Ok) pending->resolve(nullptr);
    else pending->resolve(yes);
  });
}

void event_call(Invoke call) {
  const auto& cmd = call.command();
  if (cmd == "emit") {
    // A missing "payload" is sent as JSON null.
    auto payload = call.args().contains("payload") ? call.args()["payload"] : nlohmann::json();
    call.app().emit(text_field(call.args(), "event"), payload);
  } else if (cmd != "listen" && cmd != "unlisten") {
    // Listening needs no native state: events reach every page, and the page
    // script hands them to its own listeners.
    call.reject("unsupported command `" + cmd + "` of module `Event`");
    return;
  }
  // Reached by "emit", "listen" and "unlisten"; every other command returned above.
  call.resolve(nullptr);
}

void app_call(Invoke call) {
  const auto& cmd = call.command();
  const auto& settings = call.app().settings();
  if (cmd == "getAppName") call.resolve(settings.product_name);
  else if (cmd == "getAppVersion") call.resolve(settings.version);
  else if (cmd == "getFrameworkVersion") call.resolve(framework_version);
  else call.reject("unsupported command `" + cmd + "` of module `App`");
}

void process_call(Invoke call) {
  const auto& cmd = call.command();
  if (cmd == "exit") {
    // An exit code that is missing or not an integer becomes 0.
    auto code = call.args().find("code");
    call.app().exit(code != call.args().end() && code->is_number_integer() ? code->get<int>() : 0);
  }
  if (cmd == "relaunch") call.app().restart();
  call.reject("unsupported command `" + cmd + "` of module `Process`");
}

void shell_call(Invoke call) {
  if (call.command() != "open") {
    // Nothing can be started, so nothing can be written to or stopped.
    call.reject("no program was started through the shell");
    return;
  }
  // A "path" that is missing or not a string is rejected with the text string_arg gives for that
  // argument.
  auto path = call.args().find("path");
  if (path == call.args().end() || !path->is_string()) {
    call.reject(string_arg(call, "path").error);
    return;
  }
  // open_url returns an error only on failure; its debug text is what the page receives.
  if (auto error = call.app().open_url(path->get<std::string>())) call.reject(error->debug);
  else call.resolve(nullptr);
}

void notification_call(Invoke call) {
  // Showing notifications is refused before it gets here.
  if (call.command() == "isPermissionGranted") call.resolve(false);
  else call.resolve("denied");
}

}  // namespace

// The table is built on the first call and reused; a module name that is not in it is rejected
// before any handler runs.
void run_script_api(std::string_view module, Invoke call) {
  static const std::map<std::string_view, void (*)(Invoke)> modules = {
      {"Window", window_call}, {"Dialog", dialog_call}, {"Event", event_call},
      {"App", app_call},       {"Process", process_call}, {"Shell", shell_call},
      {"Notification", notification_call},
  };
  auto it = modules.find(module);
  if (it == modules.end()) {
    call.reject("the `" + std::string(module) + "` module is not available on this platform");
    return;
  }
  it->second(std::move(call));
}

}  // namespace kov::framework
