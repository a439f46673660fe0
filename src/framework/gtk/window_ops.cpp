// The window operations of the built-in script API on GTK 3 under X11:
// changes, the state read back, and the monitors.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>

#include "framework/core/error.h"
#include "framework/gtk/handles.h"
#include "framework/gtk/native_window.h"

namespace kov::framework::gtk {

namespace {

// Each refusal in this file turns its reason into a window-change error, which the caller hands
// back as the failed result of the change.
Failure<Error> refused(std::string why) { return fail(window_change_error(std::move(why))); }

// Merges several lambdas into one callable so that change_window can give std::visit one handler
// per kind of change.
template <class... Visitors>
struct Overloaded : Visitors... {
  using Visitors::operator()...;
};
template <class... Visitors>
Overloaded(Visitors...) -> Overloaded<Visitors...>;

// Rounds to the nearest whole pixel, halves away from zero: 10.5 gives 11 and -10.5 gives -11; no
// scale factor is applied, since GTK 3 sizes and moves windows in these same units.
int pixels(double logical) { return static_cast<int>(std::lround(logical)); }

// Realizing creates the GdkWindow when it does not exist yet, so callers get one even before the
// window is first shown.
GdkWindow* realized(WebWindow& w) {
  gtk_widget_realize(w.window);
  return gtk_widget_get_window(w.window);
}

// The pointer of the display's default seat: the device that dragging and warping act on.
GdkDevice* pointer(GtkWidget* widget) {
  return gdk_seat_get_pointer(gdk_display_get_default_seat(gtk_widget_get_display(widget)));
}

// The hints are rebuilt from both stored limits on every call, so a change to one limit keeps the
// other; a limit that is unset leaves its flag out of the mask, e.g. only a minimum of 400 by 300
// sends GDK_HINT_MIN_SIZE alone.
void apply_size_limits(WebWindow& w) {
  GdkGeometry geometry{};
  int mask = 0;
  if (w.min_size) {
    geometry.min_width = pixels(w.min_size->width);
    geometry.min_height = pixels(w.min_size->height);
    mask |= GDK_HINT_MIN_SIZE;
  }
  if (w.max_size) {
    geometry.max_width = pixels(w.max_size->width);
    geometry.max_height = pixels(w.max_size->height);
    mask |= GDK_HINT_MAX_SIZE;
  }
  // With neither limit set the mask is empty, which lifts both limits at once.
  gtk_window_set_geometry_hints(GTK_WINDOW(w.window), nullptr, &geometry, static_cast<GdkWindowHints>(mask));
}

// The web view draws the page's own cursors on its own window; a cursor set
// here lasts until the page changes it.
void apply_cursor(WebWindow& w) {
  // Before the view is realized it has no GdkWindow: nothing is set now, but the wanted name and
  // visibility stay in the window's fields.
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(w.view));
  if (!gdk) return;
  GdkDisplay* display = gtk_widget_get_display(w.window);
  // The handle gives up this function's reference once the call is done; when the theme has no
  // cursor of that name the handle is empty and the window falls back to its parent's cursor.
  GObjectPtr<GdkCursor> cursor(w.cursor_visible ? gdk_cursor_new_from_name(display, w.cursor_name.c_str())
                                                : gdk_cursor_new_for_display(display, GDK_BLANK_CURSOR));
  gdk_window_set_cursor(gdk, cursor.get());
}

// The script API's cursor names and the CSS names the cursor themes use.
constexpr auto cursor_names = std::to_array<std::pair<std::string_view, const char*>>({
    {"default", "default"},
    {"crosshair", "crosshair"},
    {"hand", "pointer"},
    {"arrow", "default"},
    {"move", "move"},
    {"text", "text"},
    {"wait", "wait"},
    {"help", "help"},
    {"progress", "progress"},
    {"notAllowed", "not-allowed"},
    {"contextMenu", "context-menu"},
    {"cell", "cell"},
    {"verticalText", "vertical-text"},
    {"alias", "alias"},
    {"copy", "copy"},
    {"noDrop", "no-drop"},
    {"grab", "grab"},
    {"grabbing", "grabbing"},
    {"allScroll", "all-scroll"},
    {"zoomIn", "zoom-in"},
    {"zoomOut", "zoom-out"},
    {"eResize", "e-resize"},
    {"nResize", "n-resize"},
    {"neResize", "ne-resize"},
    {"nwResize", "nw-resize"},
    {"sResize", "s-resize"},
    {"seResize", "se-resize"},
    {"swResize", "sw-resize"},
    {"wResize", "w-resize"},
    {"ewResize", "ew-resize"},
    {"nsResize", "ns-resize"},
    {"neswResize", "nesw-resize"},
    {"nwseResize", "nwse-resize"},
    {"colResize", "col-resize"},
    {"rowResize", "row-resize"},
});

// A window icon: a PNG image of at most this many pixels a side. The size is
// read from the header before anything is decoded.
constexpr std::uint32_t max_icon_side = 1024;

// The first 16 bytes must match the table, and the width and height are then read big-endian from
// offsets 16 and 20, so the image needs at least 24 bytes.
Result<void, Error> set_icon(WebWindow& w, const std::vector<std::uint8_t>& png) {
  static constexpr std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n',
                                               0,    0,   0,   13,  'I',  'H',  'D',  'R'};
  if (png.size() < 24 || !std::equal(std::begin(signature), std::end(signature), png.begin()))
    return refused("the icon is not a PNG image");
  // Builds one 32-bit number from four bytes, most significant first: bytes 00 00 01 00 give 256.
  const auto side = [&](std::size_t at) {
    return std::uint32_t{png[at]} << 24 | std::uint32_t{png[at + 1]} << 16 | std::uint32_t{png[at + 2]} << 8 |
           png[at + 3];
  };
  // A side of 0 is refused as well, so both sides must fall in the range 1 to 1024.
  if (side(16) == 0 || side(20) == 0 || side(16) > max_icon_side || side(20) > max_icon_side)
    return refused("the icon must measure from 1 to " + std::to_string(max_icon_side) + " pixels a side");
  GError* failed = nullptr;
  // A GError may be set only once, so one variable collects the first failure of creating, writing
  // or closing.
  GObjectPtr<GdkPixbufLoader> loader(gdk_pixbuf_loader_new_with_type("png", &failed));
  bool read = loader && gdk_pixbuf_loader_write(loader.get(), png.data(), png.size(), &failed);
  // The loader is closed whenever it exists, even after a failed write; close reports its own
  // error only when the write succeeded, so an earlier error is never overwritten.
  if (loader) read = gdk_pixbuf_loader_close(loader.get(), read ? &failed : nullptr) && read;
  // Frees whichever error was set, on every return that follows.
  Handle<GError, g_error_free> error(failed);
  // The image stays valid while the loader lives, and the loader outlives the call that sets the
  // icon.
  GdkPixbuf* image = read ? gdk_pixbuf_loader_get_pixbuf(loader.get()) : nullptr;  // the loader's
  if (!image) return refused("the icon cannot be read: " + std::string(error ? error->message : "no image"));
  gtk_window_set_icon(GTK_WINDOW(w.window), image);
  return {};
}

// Centers the outer frame, decorations included, in the monitor's work area: an area of 0,0
// 1920x1040 and a frame of 800x600 give the position 560,220. A window on no monitor stays where
// it is.
void center(WebWindow& w) {
  GdkWindow* gdk = realized(w);
  GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(w.window), gdk);
  if (!monitor) return;
  GdkRectangle area;
  gdk_monitor_get_workarea(monitor, &area);
  GdkRectangle frame;
  gdk_window_get_frame_extents(gdk, &frame);
  gtk_window_move(GTK_WINDOW(w.window), area.x + (area.width - frame.width) / 2,
                  area.y + (area.height - frame.height) / 2);
}

// Starts a move with button 1 at the pointer's current position on the screen, so the window
// manager drags it from wherever the pointer is.
void start_dragging(WebWindow& w) {
  int x = 0, y = 0;
  gdk_device_get_position(pointer(w.window), nullptr, &x, &y);
  gtk_window_begin_move_drag(GTK_WINDOW(w.window), 1, x, y, GDK_CURRENT_TIME);
}

// The system's print dialog, modal to the window alone and gone with it; the
// page prints once the user has chosen.
void print(WebWindow& w) {
  // The answer holds the view until then.
  std::shared_ptr<WebKitWebView> view(WEBKIT_WEB_VIEW(g_object_ref(w.view)), g_object_unref);
  // The lambda holds its own reference to the view, so the view is still there when the answer
  // comes even if the window went meanwhile; empty settings mean nothing is to print.
  show_print_dialog(GTK_WINDOW(w.window), [view](PrintChoice choice) {
    if (!choice.settings) return;
    GObjectPtr<WebKitPrintOperation> operation(webkit_print_operation_new(view.get()));
    webkit_print_operation_set_print_settings(operation.get(), choice.settings.get());
    webkit_print_operation_set_page_setup(operation.get(), choice.page_setup.get());
    webkit_print_operation_print(operation.get());
  });
}

// Reads GTK's maximized state and asks for the opposite.
void toggle_maximize(WebWindow& w) {
  if (gtk_window_is_maximized(GTK_WINDOW(w.window))) gtk_window_unmaximize(GTK_WINDOW(w.window));
  else gtk_window_maximize(GTK_WINDOW(w.window));
}

void act(WebWindow& w, WindowAction action) {
  GtkWindow* window = GTK_WINDOW(w.window);
  switch (action) {
    case WindowAction::Center:
      return center(w);
    case WindowAction::Maximize:
      return gtk_window_maximize(window);
    case WindowAction::Unmaximize:
      return gtk_window_unmaximize(window);
    case WindowAction::ToggleMaximize:
      return toggle_maximize(w);
    // Unlike ToggleMaximize, this toggles only when the window is both resizable and maximizable,
    // the same condition under which apply_functions offers the maximize function.
    case WindowAction::InternalToggleMaximize:
      if (w.resizable && w.maximizable) toggle_maximize(w);
      return;
    case WindowAction::Minimize:
      return gtk_window_iconify(window);
    case WindowAction::Unminimize:
      return gtk_window_deiconify(window);
    case WindowAction::Show:
      return gtk_widget_show(w.window);
    case WindowAction::Hide:
      return gtk_widget_hide(w.window);
    case WindowAction::Focus:
      return gtk_window_present(window);
    case WindowAction::StartDragging:
      return start_dragging(w);
    case WindowAction::Print:
      return print(w);
  }
}

// Each flag is stored in the window's fields before apply_functions runs, since that function
// builds its mask from those fields.
Result<void, Error> set_flag(WebWindow& w, WindowFlag flag, bool value) {
  GtkWindow* window = GTK_WINDOW(w.window);
  switch (flag) {
    case WindowFlag::Resizable:
      w.resizable = value;
      // Clears the size request that a fixed-size window gets when its inner size is set, so a
      // window made resizable again can shrink below that size.
      if (value) gtk_widget_set_size_request(GTK_WIDGET(w.view), -1, -1);
      gtk_window_set_resizable(window, value);
      apply_functions(w);
      break;
    case WindowFlag::Maximizable:
      w.maximizable = value;
      apply_functions(w);
      break;
    case WindowFlag::Minimizable:
      w.minimizable = value;
      apply_functions(w);
      break;
    case WindowFlag::Closable:
      w.closable = value;
      gtk_window_set_deletable(window, value);
      apply_functions(w);
      break;
    case WindowFlag::Decorations:
      gtk_window_set_decorated(window, value);
      break;
    case WindowFlag::AlwaysOnTop:
      gtk_window_set_keep_above(window, value);
      break;
    case WindowFlag::ContentProtected:
      // Any X11 client may read the whole screen: nothing can be protected,
      // and saying it is would mislead.
      if (value) return refused("content protection is not available on X11");
      break;
    case WindowFlag::Fullscreen:
      if (value) gtk_window_fullscreen(window);
      else gtk_window_unfullscreen(window);
      break;
    case WindowFlag::SkipTaskbar:
      gtk_window_set_skip_taskbar_hint(window, value);
      break;
    // Releasing is done whatever the state; grabbing needs a realized window and reports the grab
    // failing rather than keeping the flag.
    case WindowFlag::CursorGrab: {
      GdkSeat* seat = gdk_display_get_default_seat(gtk_widget_get_display(w.window));
      if (!value) {
        gdk_seat_ungrab(seat);
        break;
      }
      auto status =
          gdk_seat_grab(seat, realized(w), GDK_SEAT_CAPABILITY_POINTER, TRUE, nullptr, nullptr, nullptr, nullptr);
      if (status != GDK_GRAB_SUCCESS) return refused("the pointer cannot be grabbed now");
      break;
    }
    case WindowFlag::CursorVisible:
      w.cursor_visible = value;
      apply_cursor(w);
      break;
    case WindowFlag::IgnoreCursorEvents: {
      // An empty input shape lets every click through to what lies below.
      cairo_region_t* none = value ? cairo_region_create() : nullptr;
      gdk_window_input_shape_combine_region(realized(w), none, 0, 0);
      if (none) cairo_region_destroy(none);
      break;
    }
  }
  return {};
}

// Inner sizes apply at once and leave the limits alone; Min and Max store the new limit and then
// rebuild the hints from both.
void set_size(WebWindow& w, const SetSize& size) {
  switch (size.which) {
    case SetSize::Which::Inner: {
      // An inner size must carry a value; for Min and Max an empty size clears that limit.
      int width = pixels(size.size->width), height = pixels(size.size->height);
      // A window that cannot be resized takes its content's size request.
      if (!w.resizable) gtk_widget_set_size_request(GTK_WIDGET(w.view), width, height);
      gtk_window_resize(GTK_WINDOW(w.window), width, height);
      return;
    }
    case SetSize::Which::Min:
      w.min_size = size.size;
      break;
    case SetSize::Which::Max:
      w.max_size = size.size;
      break;
  }
  apply_size_limits(w);
}

// Looks the name up in the table in order; an unknown name is refused and the current cursor
// stays. E.g. "hand" sets the theme's "pointer" cursor.
Result<void, Error> set_cursor_icon(WebWindow& w, const std::string& name) {
  auto found = std::find_if(cursor_names.begin(), cursor_names.end(), [&](const auto& c) { return c.first == name; });
  if (found == cursor_names.end()) return refused("unknown cursor icon `" + name + "`");
  w.cursor_name = found->second;
  apply_cursor(w);
  return {};
}

// Adds the rounded position to the window's origin on the screen: an origin of 100,50 and a
// position of 10.4,20.6 warp the pointer to 110,71.
void set_cursor_position(WebWindow& w, LogicalPosition at) {
  int x = 0, y = 0;
  gdk_window_get_origin(realized(w), &x, &y);
  gdk_device_warp(pointer(w.window), gtk_widget_get_screen(w.window), x + pixels(at.x), y + pixels(at.y));
}

// GDK gives monitor geometry in logical pixels; multiplying by the integer scale gives device
// pixels, e.g. 1920x1080 at scale 2 becomes 3840x2160. A monitor without a model gets an empty
// name.
Monitor monitor_of(GdkMonitor* monitor) {
  GdkRectangle area;
  gdk_monitor_get_geometry(monitor, &area);
  int scale = gdk_monitor_get_scale_factor(monitor);
  const char* model = gdk_monitor_get_model(monitor);
  return {model ? model : "",
          {area.x * scale, area.y * scale},
          {area.width * scale, area.height * scale},
          static_cast<double>(scale)};
}

// Dark when the settings prefer a dark theme, or when the theme's name ends in "-dark" or ":dark";
// the name returned by g_object_get is freed here.
bool dark_theme(GtkWidget* widget) {
  GtkSettings* settings = gtk_widget_get_settings(widget);
  gboolean prefer_dark = FALSE;
  gchar* theme = nullptr;
  g_object_get(settings, "gtk-application-prefer-dark-theme", &prefer_dark, "gtk-theme-name", &theme, nullptr);
  bool dark = prefer_dark || (theme && (g_str_has_suffix(theme, "-dark") || g_str_has_suffix(theme, ":dark")));
  g_free(theme);
  return dark;
}

}  // namespace

// Does nothing before the window is realized; moving is always offered, and maximizing only when
// the window is both resizable and maximizable.
void apply_functions(WebWindow& w) {
  GdkWindow* gdk = gtk_widget_get_window(w.window);
  if (!gdk) return;
  int functions = GDK_FUNC_MOVE;
  if (w.minimizable) functions |= GDK_FUNC_MINIMIZE;
  if (w.closable) functions |= GDK_FUNC_CLOSE;
  if (w.resizable) functions |= GDK_FUNC_RESIZE;
  if (w.resizable && w.maximizable) functions |= GDK_FUNC_MAXIMIZE;
  gdk_window_set_functions(gdk, static_cast<GdkWMFunction>(functions));
}

void give_own_group(GtkWindow* window) {
  // The handle drops the creating reference when the function ends; the group lives on while the
  // window belongs to it.
  GObjectPtr<GtkWindowGroup> group(gtk_window_group_new());
  gtk_window_group_add_window(group.get(), window);  // the window holds it from here
}

// Each kind of change goes to its own handler; only flags, cursor icons and window icons can be
// refused, and every other change always succeeds.
Result<void, Error> change_window(WebWindow& w, const WindowChange& change) {
  return std::visit(Overloaded{
                        [&](WindowAction action) -> Result<void, Error> {
                          act(w, action);
                          return {};
                        },
                        [&](const SetFlag& flag) { return set_flag(w, flag.flag, flag.value); },
                        [&](const SetTitle& title) -> Result<void, Error> {
                          gtk_window_set_title(GTK_WINDOW(w.window), title.title.c_str());
                          return {};
                        },
                        [&](const SetSize& size) -> Result<void, Error> {
                          set_size(w, size);
                          return {};
                        },
                        [&](const SetPosition& at) -> Result<void, Error> {
                          gtk_window_move(GTK_WINDOW(w.window), pixels(at.position.x), pixels(at.position.y));
                          return {};
                        },
                        [&](const SetCursorPosition& at) -> Result<void, Error> {
                          set_cursor_position(w, at.position);
                          return {};
                        },
                        [&](const SetCursorIcon& cursor) { return set_cursor_icon(w, cursor.name); },
                        [&](const SetIcon& icon) { return set_icon(w, icon.png); },
                        [&](const RequestAttention& attention) -> Result<void, Error> {
                          // X11 knows one kind of request: the urgency hint.
                          gtk_window_set_urgency_hint(GTK_WINDOW(w.window), attention.kind.has_value());
                          return {};
                        },
                    },
                    change);
}

// GDK's positions and sizes are multiplied by the widget's scale factor: an origin of 100,50 at
// scale 2 gives 200,100. Before the window is realized, positions, sizes, fullscreen, minimized,
// maximized and monitor keep their defaults.
WindowState window_state(WebWindow& w) {
  GtkWindow* window = GTK_WINDOW(w.window);
  WindowState state;
  const int scale = gtk_widget_get_scale_factor(w.window);
  state.scale_factor = scale;
  if (GdkWindow* gdk = gtk_widget_get_window(w.window)) {
    int x = 0, y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    state.inner_position = {x * scale, y * scale};
    state.inner_size = {gdk_window_get_width(gdk) * scale, gdk_window_get_height(gdk) * scale};
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk, &frame);
    state.outer_position = {frame.x * scale, frame.y * scale};
    state.outer_size = {frame.width * scale, frame.height * scale};
    auto flags = gdk_window_get_state(gdk);
    state.fullscreen = flags & GDK_WINDOW_STATE_FULLSCREEN;
    state.minimized = flags & GDK_WINDOW_STATE_ICONIFIED;
    state.maximized = flags & GDK_WINDOW_STATE_MAXIMIZED;
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(gtk_widget_get_display(w.window), gdk))
      state.current_monitor = monitor_of(monitor);
  }
  state.focused = gtk_window_is_active(window);
  state.decorated = gtk_window_get_decorated(window);
  state.resizable = gtk_window_get_resizable(window);
  // GTK has no maximizable or minimizable property, so these two come from the window's fields,
  // while resizable and closable are read back from GTK.
  state.maximizable = w.maximizable;
  state.minimizable = w.minimizable;
  state.closable = gtk_window_get_deletable(window);
  state.visible = gtk_widget_get_visible(w.window);
  const char* title = gtk_window_get_title(window);
  state.title = title ? title : "";
  state.dark = dark_theme(w.window);
  return state;
}

// Lists every monitor of the default display in GDK's order; the primary one stays empty when the
// display names none.
Monitors all_monitors() {
  Monitors monitors;
  GdkDisplay* display = gdk_display_get_default();
  for (int i = 0, n = gdk_display_get_n_monitors(display); i < n; ++i)
    monitors.all.push_back(monitor_of(gdk_display_get_monitor(display, i)));
  if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) monitors.primary = monitor_of(primary);
  return monitors;
}

}  // namespace kov::framework::gtk
