#pragma once

// A window of the WebKitGTK back end: the GTK window, its web view, and what
// GTK does not keep for us. The window core owns it; it goes when GTK
// destroys the window.

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <memory>
#include <optional>
#include <string>

#include "framework/core/app_core.h"

namespace kov::framework::gtk {

struct WebWindow final : NativeWindow {
  std::shared_ptr<WindowCore> core;
  std::shared_ptr<AppCore> app;
  // GTK's own: the toplevel lives until destroyed, the view inside it.
  GtkWidget* window = nullptr;
  WebKitWebView* view = nullptr;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  std::optional<LogicalSize> min_size;
  std::optional<LogicalSize> max_size;
  bool cursor_visible = true;
  std::string cursor_name = "default";
};

// The state of a window of this back end, the only one in the program.
inline WebWindow& web_window(WindowCore& window) { return static_cast<WebWindow&>(*window.native); }

// Tells the window manager which functions the window offers: without them
// a window that is not maximizable would still offer its maximize button.
void apply_functions(WebWindow& w);

// Puts the window in a window group of its own, so that a dialog modal to it
// leaves every other window working.
void give_own_group(GtkWindow* window);

// Carries out a change of the built-in script API; why not, when X11 and
// GTK have no such thing.
Result<void, Error> change_window(WebWindow& w, const WindowChange& change);
WindowState window_state(WebWindow& w);
Monitors all_monitors();

void show_message_dialog(const MessageDialog& dialog, GtkWindow* owner, std::function<void(bool)> answer);
void show_file_dialog(const FileDialog& dialog, GtkWindow* owner, FileDialogAnswer answer);

// Keeps X errors from ending the process: GDK's own handler exits on any
// error no trap expects.
void trap_x_errors();

}  // namespace kov::framework::gtk
