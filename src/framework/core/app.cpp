#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <iostream>
#include <random>
#include <system_error>
#include <thread>

#include "framework/bridge/bounds.h"
#include "framework/bridge/message.h"
#include "framework/core/app_core.h"
#include "framework/core/window_checks.h"
#include "framework/url/url.h"
#include "os/os.h"
#include "text/diagnostic.h"
#include "text/escape_controls.h"

namespace kov::framework {

// ---------------------------------------------------------------------------
// Errors

Error make_error(ErrorKind kind, std::string_view inner) {
  static constexpr std::string_view names[] = {
      "Runtime",     "WindowLabelAlreadyExists", "InvalidUrl", "InvalidWindowUrl", "TextTooLong",
      "InvalidSize", "InvalidPosition",          "Shell",      "WindowChange",     "InvalidArgs",
  };
  return {kind, std::string(names[static_cast<std::size_t>(kind)]) + "(" + std::string(inner) + ")"};
}

// ---------------------------------------------------------------------------
// Window

namespace {

std::shared_ptr<AppCore> owner(const WindowCore& window) {
  auto app = window.app.lock();
  if (!app) std::abort();  // the application outlives every window reference
  return app;
}

}  // namespace

const std::string& Window::label() const { return core_->label; }
App Window::app() const { return App(owner(*core_)); }
std::string Window::url() const { return core_->document().address; }
bool Window::exists() const { return core_->alive; }

void Window::show() const { owner(*core_)->post_change(core_, WindowAction::Show); }
void Window::hide() const { owner(*core_)->post_change(core_, WindowAction::Hide); }
void Window::set_focus() const { owner(*core_)->post_change(core_, WindowAction::Focus); }
void Window::unminimize() const { owner(*core_)->post_change(core_, WindowAction::Unminimize); }
Result<void, Error> Window::set_title(std::string title) const {
  if (auto checked = check_window_text("the title", title); !checked) return checked;
  owner(*core_)->post_change(core_, SetTitle{std::move(title)});
  return {};
}
void Window::set_resizable(bool resizable) const {
  owner(*core_)->post_change(core_, SetFlag{WindowFlag::Resizable, resizable});
}
void Window::set_maximizable(bool maximizable) const {
  owner(*core_)->post_change(core_, SetFlag{WindowFlag::Maximizable, maximizable});
}
Result<void, Error> Window::change(WindowChange change) const {
  if (auto checked = check_window_change(change); !checked) return checked;
  const Error gone{ErrorKind::WindowChange, "window not found"};
  auto core = core_;
  auto changed = owner(*core)->wait_on_loop<Result<void, Error>>([core, change = std::move(change), gone] {
    if (!core->alive) return Result<void, Error>(fail(gone));
    return owner(*core)->platform->change(*core, change);
  });
  if (!changed) return fail(gone);
  return std::move(*changed);
}
std::optional<WindowState> Window::state() const {
  auto core = core_;
  return owner(*core)
      ->wait_on_loop<std::optional<WindowState>>([core]() -> std::optional<WindowState> {
        if (!core->alive) return std::nullopt;
        return owner(*core)->platform->state(*core);
      })
      .value_or(std::nullopt);
}
void Window::eval(std::string script) const {
  owner(*core_)->window_op(core_, [script = std::move(script)](WindowCore& w) {
    if (w.committed) owner(w)->platform->eval(w, script);
    else w.early_scripts.push_back(script);
  });
}
void Window::close() const {
  owner(*core_)->window_op(core_, [](WindowCore& w) { owner(w)->platform->destroy(w); });
}
bool Window::request_close() const {
  auto core = core_;
  return owner(*core)->on_loop([core] {
    if (!core->alive) return;
    auto app = owner(*core);
    if (app->on_close_requested(core)) app->platform->destroy(*core);
  });
}

// ---------------------------------------------------------------------------
// Invoke

App Invoke::app() const { return window_.app(); }

void Invoke::resolve(const nlohmann::json& value) { settle(callback_, value); }
void Invoke::reject(const nlohmann::json& value) { settle(error_, value); }

void Invoke::settle(std::uint64_t id, const nlohmann::json& value) {
  if (settled_ || !reply_) return;
  settled_ = true;
  // A lost window or a document that has gone loses the answer.
  auto text = settle_text(id, error_, value);
  owner(*window_.core_)->window_op(window_.core_, [reply = std::move(reply_), text = std::move(text)](WindowCore&) {
    reply->send(text);
  });
}

std::optional<std::string> Invoke::listen_in_caller(std::string_view event) const {
  return owner(*window_.core_)->listen_page(window_.core_, document_, event);
}

void Invoke::unlisten_in_caller(std::string_view event) const {
  owner(*window_.core_)->unlisten_page(window_.core_, document_, event);
}

std::string describe_unexpected(const nlohmann::json& value) {
  using Type = nlohmann::json::value_t;
  switch (value.type()) {
    case Type::null:
      return "null";
    case Type::boolean:
      return std::string("boolean `") + (value.get<bool>() ? "true" : "false") + "`";
    case Type::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Type::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Type::number_float:
      return "floating point `" + number_text(value.get<double>()) + "`";
    case Type::string:
      return "string " + text::debug_text(value.get<std::string>());
    case Type::array:
      return "sequence";
    case Type::object:
      return "map";
    default:
      return "unknown";
  }
}

Result<std::string, Error> string_arg(const Invoke& call, std::string_view key) {
  const auto& command = call.command();
  const auto invalid = [&](const std::string& why) {
    return fail(
        Error{ErrorKind::InvalidArgs, "invalid args `" + std::string(key) + "` for command `" + command + "`: " + why});
  };
  auto it = call.args().find(key);
  if (it == call.args().end()) return invalid("command " + command + " missing required key " + std::string(key));
  if (!it->is_string()) return invalid("invalid type: " + describe_unexpected(*it) + ", expected a string");
  return it->get<std::string>();
}

// ---------------------------------------------------------------------------
// App

const Settings& App::settings() const { return core_->settings; }
std::optional<Window> App::get_window(std::string_view label) const { return core_->get_window(label); }
std::vector<Window> App::windows() const { return core_->windows(); }
Result<Window, Error> App::build_window(WindowConfig config) const { return core_->build_window(std::move(config)); }
bool App::manage_any(std::type_index type, std::any value) const { return core_->manage(type, std::move(value)); }
std::any App::state_any(std::type_index type) const { return core_->state(type); }
Result<void, Error> App::open_url(std::string_view url) const {
  // Checked here, so that no back end opens an address the pattern refuses.
  auto reason = shell_open::check(core_->settings.shell_open, url);
  if (!reason) reason = core_->platform->open_with_system(std::string(url));
  if (!reason) return {};
  return fail(make_error(ErrorKind::Shell, text::debug_text("failed to open: " + *reason)));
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
void App::emit(std::string_view event, const nlohmann::ordered_json& payload) const { core_->emit(event, payload); }
ListenerId App::listen_global(std::string event, std::function<void(const nlohmann::json&)> handler) const {
  return core_->listen(std::move(event), std::move(handler));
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

// ---------------------------------------------------------------------------
// AppCore

namespace {

// 128 random bits in hexadecimal.
std::string random_token() {
  std::random_device random;
  char text[33];
  for (int i = 0; i < 4; ++i) std::snprintf(text + 8 * i, 9, "%08x", static_cast<unsigned>(random()));
  return std::string(text, 32);
}

}  // namespace

AppCore::AppCore(Definition definition, Settings settings, std::unique_ptr<Platform> platform)
    : settings(std::move(settings)), definition(std::move(definition)), platform(std::move(platform)) {}

void AppCore::window_op(const std::shared_ptr<WindowCore>& window, std::function<void(WindowCore&)> op) {
  on_loop([window, op = std::move(op)] {
    if (window->alive) op(*window);
  });
}

void AppCore::post_change(const std::shared_ptr<WindowCore>& window, WindowChange change) {
  window_op(window, [change = std::move(change)](WindowCore& w) { (void)owner(w)->platform->change(w, change); });
}

Result<Window, Error> AppCore::build_window(WindowConfig config) {
  if (platform->on_loop_thread()) return create_window_on_loop(config);
  std::promise<Result<Window, Error>> built;
  auto future = built.get_future();
  if (!on_loop([&] { built.set_value(create_window_on_loop(config)); }))
    return fail(runtime_error("FailedToSendMessage"));
  return future.get();
}

Result<Window, Error> AppCore::create_window_on_loop(const WindowConfig& config) {
  if (!is_valid_label(config.label)) return fail(runtime_error("InvalidWindowLabel"));
  if (auto checked = check_window_config(config); !checked) return fail(checked.error());
  if (get_window(config.label))
    return fail(make_error(ErrorKind::WindowLabelAlreadyExists, text::debug_text(config.label)));
  auto address = window_address(config.url, settings.asset_host);
  if (!address) return fail(address.error());

  // The application local data folder is made for every window, also when
  // the window's own folder takes the web view's data elsewhere.
  auto base = platform->local_data_folder();
  if (!base) return fail(create_webview_error("no local data folder"));
  auto local = (std::filesystem::path(*base) / settings.identifier).string();
  std::error_code failed;
  std::filesystem::create_directories(local, failed);
  if (failed) return fail(create_webview_error(local + ": " + failed.message()));
  // A window without a folder of its own shares the one given last: the data
  // folder is a setting of the process that every later web view inherits.
  std::string user_data = !config.data_folder.empty() ? config.data_folder : last_data_folder_;
  if (user_data.empty()) user_data = local;

  auto window = std::make_shared<WindowCore>();
  window->label = config.label;
  window->app = weak_from_this();
  window->initial_url = *address;
  {
    std::lock_guard lock(mutex_);
    windows_.push_back(window);
  }
  if (auto created = platform->create_window(window, config, window->initial_url, user_data); !created) {
    window->alive = false;
    std::lock_guard lock(mutex_);
    std::erase(windows_, window);
    return fail(created.error());
  }
  if (!config.data_folder.empty()) last_data_folder_ = config.data_folder;
  return Window(window);
}

std::optional<Window> AppCore::get_window(std::string_view label) {
  std::lock_guard lock(mutex_);
  for (const auto& window : windows_)
    if (window->label == label) return Window(window);
  return std::nullopt;
}

std::vector<Window> AppCore::windows() {
  std::lock_guard lock(mutex_);
  std::vector<Window> all;
  for (const auto& window : windows_) all.emplace_back(window);
  return all;
}

bool AppCore::manage(std::type_index type, std::any value) {
  std::lock_guard lock(mutex_);
  return managed_.emplace(type, std::move(value)).second;
}

std::any AppCore::state(std::type_index type) {
  std::lock_guard lock(mutex_);
  auto it = managed_.find(type);
  return it == managed_.end() ? std::any() : it->second;
}

void AppCore::message_dialog(MessageDialog dialog, DialogAnswer answer) {
  auto self = shared_from_this();
  auto posted = on_loop([self, dialog = std::move(dialog), answer]() mutable {
    WindowCore* parent = nullptr;
    if (dialog.parent && dialog.parent->exists()) parent = dialog.parent->core_.get();
    self->platform->message_dialog(dialog, parent, [answer](bool yes) {
      // The answer runs on a thread of its own, so that it may wait for
      // locks or work without ever holding the event loop.
      std::thread([answer, yes] { answer(yes); }).detach();
    });
  });
  if (!posted) std::thread([answer] { answer(false); }).detach();
}

void AppCore::file_dialog(FileDialog dialog, FileDialogAnswer answer) {
  auto self = shared_from_this();
  auto posted = on_loop([self, dialog = std::move(dialog), answer]() mutable {
    WindowCore* parent = nullptr;
    if (dialog.parent && dialog.parent->exists()) parent = dialog.parent->core_.get();
    self->platform->file_dialog(dialog, parent, std::move(answer));
  });
  if (!posted) answer({});
}

void AppCore::emit(std::string_view event, const nlohmann::ordered_json& ordered) {
  if (auto delivery = event_delivery(event, ordered)) {
    // Decided on the loop when it is sent, against the document the window
    // holds then; addressed to that document, so that the relay of one that
    // replaced it meanwhile drops it.
    auto shared = std::make_shared<const Delivery>(std::move(*delivery));
    for (const auto& window : windows())
      window_op(window.core_, [shared, event = std::string(event)](WindowCore& w) {
        if (!w.listeners.listens(event)) return;
        owner(w)->platform->deliver(w, Delivery{w.document().nonce, shared->kind, shared->text});
      });
  } else {
    std::cerr << "page event `" << text::escape_controls(event) << "` not sent to the pages: larger than "
              << bounds::delivery_bytes << " bytes\n";
  }
  auto self = shared_from_this();
  on_loop([self, event = std::string(event), payload = nlohmann::json(ordered)] {
    std::vector<std::function<void(const nlohmann::json&)>> handlers;
    {
      std::lock_guard lock(self->mutex_);
      for (const auto& listener : self->listeners_)
        if (listener.event == event) handlers.push_back(listener.handler);
    }
    for (const auto& handler : handlers) handler(payload);
  });
}

ListenerId AppCore::listen(std::string event, std::function<void(const nlohmann::json&)> handler) {
  std::lock_guard lock(mutex_);
  auto id = next_listener_++;
  listeners_.push_back({id, std::move(event), std::move(handler)});
  return id;
}

void AppCore::unlisten(ListenerId id) {
  std::lock_guard lock(mutex_);
  std::erase_if(listeners_, [id](const Listener& listener) { return listener.id == id; });
}

std::optional<std::string> AppCore::listen_page(const std::shared_ptr<WindowCore>& window, const std::string& document,
                                                std::string_view event) {
  auto refusal = wait_on_loop<std::optional<std::string>>([&]() -> std::optional<std::string> {
    if (document.empty()) return "the call comes from no document";
    if (!window->alive || window->document().nonce != document) return "the calling document is no longer the window's";
    return window->listeners.add(event);
  });
  return refusal ? *refusal : "the event loop has ended";
}

void AppCore::unlisten_page(const std::shared_ptr<WindowCore>& window, const std::string& document,
                            std::string_view event) {
  window_op(window, [document, event = std::string(event)](WindowCore& w) {
    if (!document.empty() && w.document().nonce == document) w.listeners.remove(event);
  });
}

void AppCore::on_document_committed(const std::shared_ptr<WindowCore>& window, std::string address) {
  window->listeners.clear();
  Document document{std::move(address), random_token()};
  window->set_document(document);
  platform->deliver(*window, begin_delivery(document.nonce));
  window->committed = true;
  for (const auto& script : std::exchange(window->early_scripts, {})) platform->eval(*window, script);
}

namespace {

// Scheme, host and port: what every access decision reads of an address.
bool same_origin(std::string_view a, std::string_view b) {
  auto first = url::Url::parse(a), second = url::Url::parse(b);
  if (!first || !second) return a == b;
  return first->scheme() == second->scheme() && first->host() == second->host() && first->port() == second->port();
}

}  // namespace

void AppCore::on_address_changed(const std::shared_ptr<WindowCore>& window, std::string address) {
  // A document cannot move itself to another origin, so an address of
  // another origin belongs to a load that has not committed. One of the
  // document's own origin gets the same decisions, so taking it early
  // changes no right.
  auto document = window->document();
  if (document.nonce.empty() || !same_origin(document.address, address)) return;
  document.address = std::move(address);
  window->set_document(std::move(document));
}

void AppCore::on_page_message(const std::shared_ptr<WindowCore>& window, std::string_view text,
                              std::shared_ptr<Reply> reply) {
  const auto document = window->document();
  auto message = parse_page_message(text, document.nonce);
  if (auto* dropped = std::get_if<DroppedMessage>(&message)) {
    std::cerr << "page message of window `" << text::escape_controls(window->label) << "` dropped: " << dropped->reason
              << "\n";
  } else if (std::holds_alternative<LoadReport>(message)) {
    definition.page_load_(Window(window), PageLoad{document.address});
  } else if (auto* rejected = std::get_if<RejectedCall>(&message)) {
    Invoke(Window(window), {}, nlohmann::json::object(), rejected->callback, rejected->error, std::move(reply))
        .reject(rejected->reason);
  } else {
    route_call(*this, window, document, std::move(std::get<CallMessage>(message)), std::move(reply));
  }
}

void AppCore::window_event(const std::shared_ptr<WindowCore>& window, WindowEventKind kind, bool* prevented) {
  WindowEvent event(Window(window), kind);
  for (const auto& hook : definition.window_events_) hook(event);
  if (prevented) *prevented = event.close_prevented();
}

bool AppCore::on_close_requested(const std::shared_ptr<WindowCore>& window) {
  bool prevented = false;
  window_event(window, WindowEventKind::CloseRequested, &prevented);
  return !prevented;
}

void AppCore::on_destroyed(const std::shared_ptr<WindowCore>& window) {
  window->alive = false;
  bool none_left;
  {
    std::lock_guard lock(mutex_);
    std::erase(windows_, window);
    none_left = windows_.empty();
  }
  window_event(window, WindowEventKind::Destroyed);
  // The exit rule: the loop ends when a window has gone and none is left;
  // a hidden window still counts.
  if (none_left) platform->quit_loop();
}

void AppCore::on_focus_changed(const std::shared_ptr<WindowCore>& window, bool focused) {
  window_event(window, focused ? WindowEventKind::Focused : WindowEventKind::Unfocused);
}

// ---------------------------------------------------------------------------
// Definition

Definition::Definition()
    : page_load_([](const Window&, const PageLoad&) {}),
      setup_([](App) -> Result<void, Error> { return {}; }),
      dispatcher_([](Invoke) {}) {}

}  // namespace kov::framework
