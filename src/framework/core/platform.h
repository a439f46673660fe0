#pragma once

// What a back end does for the framework core: the event loop, native windows
// with their web views, dialogs, the system handler. It names no engine: each
// back end maps these calls onto its own. Every call except init, post,
// on_loop_thread and open_with_system is made on the event loop's thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "framework/bridge/message.h"
#include "framework/core/app.h"

namespace kov::framework {

class Platform {
 public:
  virtual ~Platform() = default;

  // Creates the event loop and the web-view runtime on the calling thread.
  virtual Result<void, Error> init() = 0;
  virtual bool on_loop_thread() const = 0;
  // Runs the work on the event loop: at once when called there. False when
  // the loop has ended and the work was dropped.
  virtual bool post(std::function<void()> work) = 0;
  virtual void run_loop() = 0;
  virtual void quit_loop() = 0;

  // Builds the native window and its web view under `user_data_folder`, and
  // starts loading `url`.
  virtual Result<void, Error> create_window(const std::shared_ptr<WindowCore>& window, const WindowConfig& config,
                                            const std::string& url, const std::string& user_data_folder) = 0;
  virtual void destroy(WindowCore& window) = 0;
  // Carries out the change; a WindowChange error saying why not, when this
  // platform cannot. Its arguments are within the bounds of window_checks.h.
  virtual Result<void, Error> change(WindowCore& window, const WindowChange& change) = 0;
  virtual WindowState state(WindowCore& window) = 0;
  virtual Monitors monitors() = 0;
  // Runs the script in the page's world of the current top-level document.
  virtual void eval(WindowCore& window, const std::string& script) = 0;
  // Hands the delivery to the bridge's relay in the current top-level
  // document: receive(document, kind, text) in the bridge's world.
  virtual void deliver(WindowCore& window, const Delivery& delivery) = 0;

  // Show the dialog and return at once; `answer` runs on the event loop
  // when the dialog has ended. A dialog with a parent is modal to that
  // window alone.
  virtual void message_dialog(const MessageDialog& dialog, WindowCore* parent, std::function<void(bool)> answer) = 0;
  virtual void file_dialog(const FileDialog& dialog, WindowCore* parent, FileDialogAnswer answer) = 0;

  // Makes this process and the children it starts use the copy of the web
  // engine shipped in `relative` (to the executable's folder), for engines
  // that can run from such a copy; nothing for the others, and nothing when
  // the executable's folder is unknown.
  virtual void use_bundled_runtime(const std::string& relative) = 0;

  // Opens an address that has passed the core's checks with the system's
  // handler; the Shell error (core/error.h) when it cannot be opened.
  virtual Result<void, Error> open_with_system(const std::string& url) = 0;

  // The folder for per-user application data of this platform.
  virtual std::optional<std::string> local_data_folder() = 0;
};

// Defined by the back end that the executable links, the one the build chose
// (KOV_WEBVIEW_BACKEND).
std::unique_ptr<Platform> make_platform();

}  // namespace kov::framework
