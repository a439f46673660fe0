#pragma once

// What can be asked of a native window beyond building and destroying it:
// the changes a back end carries out and the state it reads back. Sizes and
// positions that pages give are logical pixels; those read back are physical.

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace kov::framework {

enum class WindowAction {
  Center,
  Maximize,
  Unmaximize,
  ToggleMaximize,
  // The title bar's own toggle: does nothing unless the window may be
  // resized and maximized.
  InternalToggleMaximize,
  Minimize,
  Unminimize,
  Show,
  Hide,
  Focus,
  StartDragging,
  Print,
};

enum class WindowFlag {
  Resizable,
  Maximizable,
  Minimizable,
  Closable,
  Decorations,
  AlwaysOnTop,
  ContentProtected,
  Fullscreen,
  SkipTaskbar,
  CursorGrab,
  CursorVisible,
  IgnoreCursorEvents,
};

struct LogicalSize {
  double width = 0;
  double height = 0;
};

struct LogicalPosition {
  double x = 0;
  double y = 0;
};

struct SetFlag {
  WindowFlag flag;
  bool value;
};
struct SetTitle {
  std::string title;
};
// The inside's size, or its least or greatest size (none: no limit).
struct SetSize {
  enum class Which { Inner, Min, Max };
  Which which;
  std::optional<LogicalSize> size;
};
// The window's outer top-left corner on the screen.
struct SetPosition {
  LogicalPosition position;
};
// The pointer, relative to the window's inside.
struct SetCursorPosition {
  LogicalPosition position;
};
// A CSS cursor name.
struct SetCursorIcon {
  std::string name;
};
// A PNG image.
struct SetIcon {
  std::vector<std::uint8_t> png;
};
// Critical keeps asking until the window has the focus; none stops asking.
struct RequestAttention {
  enum class Kind { Critical, Informational };
  std::optional<Kind> kind;
};

using WindowChange = std::variant<WindowAction, SetFlag, SetTitle, SetSize, SetPosition, SetCursorPosition,
                                  SetCursorIcon, SetIcon, RequestAttention>;

struct PhysicalPosition {
  int x = 0;
  int y = 0;
};
struct PhysicalSize {
  int width = 0;
  int height = 0;
};

struct Monitor {
  std::string name;  // empty when the system gives none
  PhysicalPosition position;
  PhysicalSize size;
  double scale_factor = 1;
};

struct WindowState {
  double scale_factor = 1;
  PhysicalPosition inner_position;
  PhysicalPosition outer_position;
  PhysicalSize inner_size;
  PhysicalSize outer_size;
  bool fullscreen = false;
  bool minimized = false;
  bool maximized = false;
  bool focused = false;
  bool decorated = true;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool visible = true;
  std::string title;
  bool dark = false;  // the theme the window is drawn in
  std::optional<Monitor> current_monitor;
};

struct Monitors {
  std::vector<Monitor> all;
  std::optional<Monitor> primary;
};

}  // namespace kov::framework
