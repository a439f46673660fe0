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
#include "framework/gtk/handles.h"

namespace kov::framework::gtk {

struct WindowDownloads;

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
  std::shared_ptr<WindowDownloads> downloads;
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
// A save dialog that starts in `folder` with `name` filled in; an existing
// file is chosen only after the dialog's own confirmation.
void show_save_dialog(const std::string& title, const std::string& folder, const std::string& name, GtkWindow* owner,
                      FileDialogAnswer answer);

// What the user chose in the print dialog; empty when nothing is to print.
struct PrintChoice {
  GObjectPtr<GtkPrintSettings> settings;
  GObjectPtr<GtkPageSetup> page_setup;
};
using PrintAnswer = std::function<void(PrintChoice)>;
void show_print_dialog(GtkWindow* owner, PrintAnswer answer);

// Decides every download of the window's web view: the user is asked first,
// in a save dialog modal to the window, one question at a time.
std::shared_ptr<WindowDownloads> watch_downloads(GtkWindow* window, WebKitWebView* view);
// The window goes: its question closes, and its downloads still running are
// cancelled with their files removed.
void end_downloads(WindowDownloads& downloads);

// Keeps X errors from ending the process: GDK's own handler exits on any
// error no trap expects.
void trap_x_errors();

}  // namespace kov::framework::gtk
