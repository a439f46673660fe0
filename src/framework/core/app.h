#pragma once

// The framework's application interface: the application definition with its
// hooks, the application and window references handed to them, command calls,
// dialogs, page events and the async runtime. Platform-neutral; one back end
// per platform carries it out (gtk/ on Linux).
//
// Threads: the event loop runs on the thread that called Definition::run. The
// hooks and the command dispatcher are called there. Every operation on App
// and Window may be called from any thread: off the loop it is posted to the
// loop; on the loop it is carried out at once.
//
// Failures: a Result (base/result.h) whose Error (core/error.h) names its
// kind and carries its diagnostic text form; nothing is thrown out of the
// framework.

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "base/result.h"
#include "framework/core/error.h"
#include "framework/core/settings.h"
#include "framework/core/window_ops.h"

namespace kov::framework {

class AppCore;
struct WindowCore;
class App;

// Reference to a window. It stays valid after the window is destroyed; the
// operations then do nothing.
class Window {
 public:
  explicit Window(std::shared_ptr<WindowCore> core) : core_(std::move(core)) {}

  const std::string& label() const;
  App app() const;
  // The address of the window's current top-level document, as the engine
  // reports it; empty before its first document has committed.
  std::string url() const;
  bool exists() const;

  void show() const;
  void hide() const;
  void set_focus() const;
  void unminimize() const;
  // A title past the bound is not set: its error.
  Result<void, Error> set_title(std::string title) const;
  void set_resizable(bool resizable) const;
  void set_maximizable(bool maximizable) const;
  // Carries out the change and waits for it; why it could not be done (also
  // when the window has gone).
  Result<void, Error> change(WindowChange change) const;
  // The window's state as the window system has it; none once it has gone.
  std::optional<WindowState> state() const;
  // Runs the script in the current document; nothing waits for its result.
  void eval(std::string script) const;
  // Destroys the window at once, without a close request.
  void close() const;
  // Closes the window the way the user's close does: the window-event hooks
  // see a close request first and may block it. Fails (false) only when the
  // event loop no longer runs.
  bool request_close() const;

  bool operator==(const Window& other) const { return core_ == other.core_; }

 private:
  friend class AppCore;
  friend struct InvokeAccess;
  std::shared_ptr<WindowCore> core_;
};

struct PageLoad {
  std::string url;
};

enum class WindowEventKind { CloseRequested, Destroyed, Focused, Unfocused };

class WindowEvent {
 public:
  WindowEvent(Window window, WindowEventKind kind) : window_(std::move(window)), kind_(kind) {}
  const Window& window() const { return window_; }
  WindowEventKind kind() const { return kind_; }
  // On a close request, called while the hook runs: keeps the window open.
  void prevent_close() const { prevented_ = true; }
  bool close_prevented() const { return prevented_; }

 private:
  Window window_;
  WindowEventKind kind_;
  mutable bool prevented_ = false;
};

class Reply;
// A call's arguments as the page sent them; read through the typed readers
// below (the framework itself reads them through core/invoke_json.h).
struct CallArgs;

// One command call from a page, owned by whoever settles it. It is settled
// once, by a resolve or reject; later attempts are ignored. The answer goes
// back through the engine's reply to the call's message, and so reaches the
// calling document only, never a later one. Made by the framework
// (core/invoke_json.h).
class Invoke {
 public:
  Invoke(Invoke&&) = default;
  Invoke& operator=(Invoke&&) = default;

  const Window& window() const { return window_; }
  App app() const;
  const std::string& command() const { return command_; }

  void resolve_null();
  void resolve_text(std::string_view text);
  void resolve_texts(const std::vector<std::string>& texts);
  void reject(std::string_view reason);

 private:
  friend struct InvokeAccess;
  // `document` is the nonce of the calling document; none for a call that
  // names no document.
  Invoke(Window window, std::string command, std::shared_ptr<const CallArgs> args, std::uint64_t callback,
         std::uint64_t error, std::shared_ptr<Reply> reply, std::string document);

  Window window_;
  std::string command_;
  std::shared_ptr<const CallArgs> args_;  // never null
  std::uint64_t callback_;
  std::uint64_t error_;
  std::shared_ptr<Reply> reply_;
  std::string document_;
  bool settled_ = false;
};

// A string argument of a command call, or the InvalidArgs error whose text
// the call is rejected with.
Result<std::string, Error> string_arg(const Invoke& call, std::string_view key);

enum class DialogKind { Info, Warning, Error };
enum class DialogButtons { Ok, OkCancel, YesNo };

struct MessageDialog {
  std::optional<Window> parent;
  std::string title;
  std::string text;
  DialogKind kind = DialogKind::Info;
  DialogButtons buttons = DialogButtons::Ok;
};

// Called once the dialog has ended, on a thread of its own (never the event
// loop), with true for Yes or Ok; any other end gives false.
using DialogAnswer = std::function<void(bool)>;

struct FileFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct FileDialog {
  enum class Mode { Open, Save };
  Mode mode = Mode::Open;
  std::optional<Window> parent;
  std::string title;
  // A folder to start in, or (saving) a file name or path to propose.
  std::string default_path;
  std::vector<FileFilter> filters;
  bool multiple = false;   // opening several files
  bool directory = false;  // opening folders instead of files
};

// Called once the dialog has ended, on the event loop, with the paths chosen;
// none when it was cancelled.
using FileDialogAnswer = std::function<void(std::vector<std::string>)>;

using ListenerId = std::uint64_t;

// Reference to the running application.
class App {
 public:
  explicit App(std::shared_ptr<AppCore> core) : core_(std::move(core)) {}

  const Settings& settings() const;

  std::optional<Window> get_window(std::string_view label) const;
  // The window table, in the order the windows were created.
  std::vector<Window> windows() const;
  // Builds a window and its web view. From a worker thread this waits for
  // the event loop to do it.
  Result<Window, Error> build_window(WindowConfig config) const;

  // Managed values, one per type. Returns false when one of that type exists.
  template <class T>
  bool manage(std::shared_ptr<T> value) const {
    return manage_any(typeid(T), std::move(value));
  }
  template <class T>
  std::shared_ptr<T> state() const {
    auto value = state_any(typeid(T));
    return value.has_value() ? std::any_cast<std::shared_ptr<T>>(value) : nullptr;
  }

  // Opens the address with the system handler once it has passed the
  // shell-open check; the framework's shell error otherwise. Any thread.
  Result<void, Error> open_url(std::string_view url) const;

  // Starts a detached task on the async runtime.
  void spawn(std::function<void()> task) const;

  // Shows a dialog without blocking the event loop.
  void message_dialog(MessageDialog dialog, DialogAnswer answer) const;
  void file_dialog(FileDialog dialog, FileDialogAnswer answer) const;
  // The monitors as the window system has them.
  Monitors monitors() const;

  // Sends a page event to the documents that listen to it (through the
  // Event module) and to the global listeners.
  // `payload_json` is a JSON value the caller wrote; its keys reach the pages
  // in the order written. One that does not parse is not sent (a diagnostic
  // on the standard error says why).
  void emit(std::string_view event, std::string_view payload_json) const;
  // Native listener for a page event, called on the event loop with the
  // payload as a JSON text.
  ListenerId listen_global(std::string event, std::function<void(const std::string& payload_json)> handler) const;
  void unlisten(ListenerId id) const;

  // Ends the process with the exit code; nothing of the system runs after.
  [[noreturn]] void exit(int code) const;
  // Starts the program again with this process's arguments, then exits with 0.
  [[noreturn]] void restart() const;

 private:
  bool manage_any(std::type_index type, std::any value) const;
  std::any state_any(std::type_index type) const;
  std::shared_ptr<AppCore> core_;
};

using PageLoadHook = std::function<void(const Window&, const PageLoad&)>;
using WindowEventHook = std::function<void(const WindowEvent&)>;
using SetupHook = std::function<Result<void, Error>(App)>;
using CommandDispatcher = std::function<void(Invoke)>;
// A module of the built-in script API: carries out the calls that access lets
// through to it.
using ScriptModule = std::function<void(Invoke)>;
// The built-in script API's modules by the name pages call them with.
using ScriptModules = std::map<std::string, ScriptModule, std::less<>>;

// The application under construction.
class Definition {
 public:
  // A page-load hook and a setup hook that do nothing, a dispatcher that
  // ignores every call and no window-event hooks.
  Definition();

  void on_page_load(PageLoadHook hook) { page_load_ = std::move(hook); }
  void on_window_event(WindowEventHook hook) { window_events_.push_back(std::move(hook)); }
  void setup(SetupHook hook) { setup_ = std::move(hook); }
  void invoke_handler(CommandDispatcher dispatcher) { dispatcher_ = std::move(dispatcher); }
  // The script API's modules the call router hands calls to, set by whoever
  // assembles the application (framework/script_api has them all), so that
  // the core names none. Without them every script-API call is rejected.
  void script_api_modules(ScriptModules modules) { script_modules_ = std::move(modules); }

  // Assembles the application on this thread: sets the bundled-runtime folder,
  // creates the configured windows, calls the setup hook, starts the updater,
  // then runs the event loop. When the last window is gone the process exits
  // with 0, so this returns only an assembly error.
  Error run(Settings settings);

 private:
  friend class AppCore;
  PageLoadHook page_load_;
  std::vector<WindowEventHook> window_events_;
  SetupHook setup_;
  CommandDispatcher dispatcher_;
  ScriptModules script_modules_;
};

}  // namespace kov::framework
