#pragma once

// The framework core shared by the application and window references: the
// window table, managed values, page-event listeners, the async runtime, and
// the routing of page messages. Platform-neutral.

#include <atomic>
#include <future>
#include <map>
#include <mutex>
#include <vector>

#include "framework/core/app.h"
#include "framework/core/page_listeners.h"
#include "framework/core/platform.h"
#include "framework/runtime/thread_pool.h"

namespace kov::framework {

// The window's current top-level document, as the engine itself reports it:
// never taken from a page message.
struct Document {
  // The address the document committed with, then moved by navigations
  // within the document.
  std::string address;
  // Handed to the document's relay after it committed; a page message must
  // carry it. Empty before the first document has committed.
  std::string nonce;
};

// A back end's state of one window: each back end derives its own. Made and
// dropped on the event loop.
struct NativeWindow {
  virtual ~NativeWindow() = default;
};

struct WindowCore {
  std::string label;
  std::weak_ptr<AppCore> app;
  std::atomic<bool> alive{true};
  // The address the window was created with; answers carry its origin.
  std::string initial_url;
  // The back end's state of the window; none before the native window is
  // built and after it is gone. Event loop only.
  std::unique_ptr<NativeWindow> native;

  Document document() const {
    std::lock_guard lock(document_mutex);
    return current;
  }
  void set_document(Document document) {
    std::lock_guard lock(document_mutex);
    current = std::move(document);
  }

  // Scripts for the page's world made before the first document committed:
  // they run in that document, not in the empty one a new web view starts
  // with. Event loop only.
  bool committed = false;
  std::vector<std::string> early_scripts;
  // The page events the current document listens to through accepted
  // calls of the Event module; a new document starts with none. Event loop
  // only.
  PageListeners listeners;

 private:
  mutable std::mutex document_mutex;
  Document current;
};

class AppCore : public std::enable_shared_from_this<AppCore> {
 public:
  AppCore(Definition definition, Settings settings, std::unique_ptr<Platform> platform);

  const Settings settings;
  const Definition definition;
  const std::unique_ptr<Platform> platform;

  // Runs `work` on the event loop; false when the loop has ended.
  bool on_loop(std::function<void()> work) { return platform->post(std::move(work)); }
  // Runs `work` on the event loop and gives its result; none when the loop
  // has ended. Waits when called off the loop.
  template <class T>
  std::optional<T> wait_on_loop(std::function<T()> work) {
    if (platform->on_loop_thread()) return work();
    auto done = std::make_shared<std::promise<T>>();
    auto future = done->get_future();
    if (!on_loop([done, work = std::move(work)] { done->set_value(work()); })) return std::nullopt;
    return future.get();
  }
  // Runs the window operation on the event loop while the window exists.
  void window_op(const std::shared_ptr<WindowCore>& window, std::function<void(WindowCore&)> op);
  // Carries out the change later on the event loop; its result is dropped.
  void post_change(const std::shared_ptr<WindowCore>& window, WindowChange change);

  Result<Window, Error> build_window(WindowConfig config);
  std::optional<Window> get_window(std::string_view label);
  std::vector<Window> windows();

  bool manage(std::type_index type, std::any value);
  std::any state(std::type_index type);

  void spawn(std::function<void()> task) { pool_.spawn(std::move(task)); }
  void message_dialog(MessageDialog dialog, DialogAnswer answer);
  void file_dialog(FileDialog dialog, FileDialogAnswer answer);

  // Delivers the event to the documents that listen to it, then to the
  // native listeners.
  void emit(std::string_view event, const nlohmann::ordered_json& payload);
  // The Event module's listen and unlisten for the window's document
  // `document` (its nonce). Nothing is registered for a document that is no
  // longer the window's current one; the refusal text says why.
  Result<void, Error> listen_page(const std::shared_ptr<WindowCore>& window, const std::string& document,
                                  std::string_view event);
  void unlisten_page(const std::shared_ptr<WindowCore>& window, const std::string& document, std::string_view event);
  ListenerId listen(std::string event, std::function<void(const nlohmann::json&)> handler);
  void unlisten(ListenerId id);

  void dispatch(Invoke call) { definition.dispatcher_(std::move(call)); }
  // Hands the call to the script API's module; a module the application was
  // not assembled with rejects it.
  void run_script_module(std::string_view module, Invoke call);

  // Called by the back end on the event loop.
  // The engine committed a new top-level document at `address`.
  void on_document_committed(const std::shared_ptr<WindowCore>& window, std::string address);
  // The engine's address of the window changed without a commit: a
  // navigation within the document, or the start of a load that has not
  // committed yet (ignored unless its origin is the document's own).
  void on_address_changed(const std::shared_ptr<WindowCore>& window, std::string address);
  // A message from the bridge's relay in the window's top-level document;
  // `reply` answers it.
  void on_page_message(const std::shared_ptr<WindowCore>& window, std::string_view text, std::shared_ptr<Reply> reply);
  // True when the window may close (no hook blocked the request).
  bool on_close_requested(const std::shared_ptr<WindowCore>& window);
  void on_destroyed(const std::shared_ptr<WindowCore>& window);
  void on_focus_changed(const std::shared_ptr<WindowCore>& window, bool focused);

 private:
  Result<Window, Error> create_window_on_loop(const WindowConfig& config);
  // Hands the event to every window-event hook; the event as they left it.
  WindowEvent window_event(const std::shared_ptr<WindowCore>& window, WindowEventKind kind);

  std::mutex mutex_;
  std::vector<std::shared_ptr<WindowCore>> windows_;
  std::map<std::type_index, std::any> managed_;
  struct Listener {
    ListenerId id;
    std::string event;
    std::function<void(const nlohmann::json&)> handler;
  };
  std::vector<Listener> listeners_;
  ListenerId next_listener_ = 1;
  // The data folder of the last window built with one. Event loop only.
  std::string last_data_folder_;
  ThreadPool pool_;
};

// The application that owns the window: it outlives every window reference,
// so its absence ends the process.
std::shared_ptr<AppCore> owner(const WindowCore& window);

// Routes one command call from a page: the access decision, the built-in
// script API, the plugin prefix, then the application's dispatcher.
// `document` is the calling document, the window's current one; `reply`
// answers the call's message.
void route_call(AppCore& app, const std::shared_ptr<WindowCore>& window, const Document& document,
                struct CallMessage call, std::shared_ptr<Reply> reply);

}  // namespace kov::framework
