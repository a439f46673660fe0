// X errors. GDK ends the process on any X error that no trap of its own
// expects, as when the X server refuses a request. One trap that is never
// popped expects them all; GDK's inner traps still see their own errors.

#include "framework/gtk/native_window.h"

// After our own headers: Xlib's macros (None, Status, ...) clash with them.
#include <gdk/gdkx.h>

namespace kov::framework::gtk {

void trap_x_errors() {
  GdkDisplay* display = gdk_display_get_default();
  if (GDK_IS_X11_DISPLAY(display)) gdk_x11_display_error_trap_push(display);
}

}  // namespace kov::framework::gtk
