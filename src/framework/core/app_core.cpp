#include <cstdio>
#include <filesystem>
#include <future>
#include <iostream>
#include <random>
#include <system_error>
#include <thread>

#include "framework/bridge/bounds.h"
#include "framework/bridge/message.h"
#include "framework/core/app_core.h"
#include "framework/core/invoke_json.h"
#include "framework/core/window_checks.h"
#include "framework/url/url.h"
#include "text/escape_controls.h"

namespace kov::framework {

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
    return fail(runtime_failure("FailedToSendMessage"));
  return future.get();
}

Result<Window, Error> AppCore::create_window_on_loop(const WindowConfig& config) {
  if (!is_valid_label(config.label)) return fail(invalid_label_error());
  KOV_TRY(check_window_config(config));
  if (get_window(config.label)) return fail(label_taken_error(config.label));
  auto address = KOV_TRY(window_address(config.url, settings.asset_host));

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
  window->initial_url = std::move(address);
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

Result<void, Error> AppCore::listen_page(const std::shared_ptr<WindowCore>& window, const std::string& document,
                                         std::string_view event) {
  auto listened = wait_on_loop<Result<void, Error>>([&]() -> Result<void, Error> {
    if (document.empty()) return fail(listen_refused_error("the call comes from no document"));
    if (!window->alive || window->document().nonce != document)
      return fail(listen_refused_error("the calling document is no longer the window's"));
    return window->listeners.add(event);
  });
  if (!listened) return fail(listen_refused_error("the event loop has ended"));
  return *listened;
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
    make_invoke(Window(window), {}, nlohmann::json::object(), rejected->callback, rejected->error, std::move(reply))
        .reject(rejected->reason);
  } else {
    route_call(*this, window, document, std::move(std::get<CallMessage>(message)), std::move(reply));
  }
}

WindowEvent AppCore::window_event(const std::shared_ptr<WindowCore>& window, WindowEventKind kind) {
  WindowEvent event(Window(window), kind);
  for (const auto& hook : definition.window_events_) hook(event);
  return event;
}

bool AppCore::on_close_requested(const std::shared_ptr<WindowCore>& window) {
  return !window_event(window, WindowEventKind::CloseRequested).close_prevented();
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

}  // namespace kov::framework
