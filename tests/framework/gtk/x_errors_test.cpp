// X errors from the window system's requests never end the process.

#include <gtest/gtest.h>

#include <string>

#include "framework/gtk/native_window.h"

// After our own headers: Xlib's macros clash with them.
#include <gdk/gdkx.h>

namespace kov::framework::gtk {
namespace {

TEST(XErrors, ARefusedRequestLeavesTheProcessRunningAndGdkTrapsStillSeeTheirOwn) {
  if (!gtk_init_check(nullptr, nullptr)) GTEST_SKIP() << "no display";
  GdkDisplay* display = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(display)) GTEST_SKIP() << "not X11";
  trap_x_errors();

  // A title longer than the X server takes in one request: it answers
  // BadLength, which GDK's own handler would end the process for.
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_realize(window);
  gtk_window_set_title(GTK_WINDOW(window), std::string(17 << 20, 't').c_str());
  gdk_display_sync(display);
  // A request for a window that does not exist: BadWindow.
  XMapWindow(GDK_DISPLAY_XDISPLAY(display), 0);
  gdk_display_sync(display);

  gdk_x11_display_error_trap_push(display);
  XMapWindow(GDK_DISPLAY_XDISPLAY(display), 0);
  EXPECT_EQ(gdk_x11_display_error_trap_pop(display), BadWindow);
  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace kov::framework::gtk
