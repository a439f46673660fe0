// The Window module: creating windows, and the window operations on a
// window named by its label or on the calling one.
//
// Wire form: "createWebview" {label, url?, title?, width?, height?,
// resizable?}; "manage" {op, label?, value?}, where op names one of the
// operations below and value holds its argument.

#include <algorithm>
#include <array>
#include <functional>

#include "framework/script_api/args.h"
#include "framework/script_api/script_api.h"

namespace kov::framework::script_api {

namespace {

using json = nlohmann::json;

void create_window(Invoke call) {
  Args args(call);
  WindowConfig config;
  config.label = args.text("label");
  auto url = args.text("url", "index.html");
  config.url = {url.starts_with("http") ? WebviewUrl::Kind::External : WebviewUrl::Kind::App, url};
  config.title = args.text("title", "");
  config.width = args.number("width", 1, max_window_extent, config.width);
  config.height = args.number("height", 1, max_window_extent, config.height);
  config.resizable = args.flag("resizable", true);
  if (!args.ok()) return call.reject(args.error());
  auto built = call.app().build_window(std::move(config));
  if (built) call.resolve_null();
  else call.reject(built.error().text);
}

json position_json(PhysicalPosition at) { return {{"x", at.x}, {"y", at.y}}; }
json size_json(PhysicalSize size) { return {{"width", size.width}, {"height", size.height}}; }
json monitor_json(const std::optional<Monitor>& monitor) {
  if (!monitor) return nullptr;
  return {{"name", monitor->name.empty() ? json(nullptr) : json(monitor->name)},
          {"position", position_json(monitor->position)},
          {"size", size_json(monitor->size)},
          {"scaleFactor", monitor->scale_factor}};
}

struct Query {
  std::string_view op;
  json (*answer)(const WindowState&);
};

constexpr auto queries = std::to_array<Query>({
    {"scaleFactor", [](const WindowState& s) -> json { return s.scale_factor; }},
    {"innerPosition", [](const WindowState& s) { return position_json(s.inner_position); }},
    {"outerPosition", [](const WindowState& s) { return position_json(s.outer_position); }},
    {"innerSize", [](const WindowState& s) { return size_json(s.inner_size); }},
    {"outerSize", [](const WindowState& s) { return size_json(s.outer_size); }},
    {"isFullscreen", [](const WindowState& s) -> json { return s.fullscreen; }},
    {"isMinimized", [](const WindowState& s) -> json { return s.minimized; }},
    {"isMaximized", [](const WindowState& s) -> json { return s.maximized; }},
    {"isFocused", [](const WindowState& s) -> json { return s.focused; }},
    {"isDecorated", [](const WindowState& s) -> json { return s.decorated; }},
    {"isResizable", [](const WindowState& s) -> json { return s.resizable; }},
    {"isMaximizable", [](const WindowState& s) -> json { return s.maximizable; }},
    {"isMinimizable", [](const WindowState& s) -> json { return s.minimizable; }},
    {"isClosable", [](const WindowState& s) -> json { return s.closable; }},
    {"isVisible", [](const WindowState& s) -> json { return s.visible; }},
    {"title", [](const WindowState& s) -> json { return s.title; }},
    {"currentMonitor", [](const WindowState& s) { return monitor_json(s.current_monitor); }},
    {"theme", [](const WindowState& s) -> json { return s.dark ? "dark" : "light"; }},
});

constexpr auto actions = std::to_array<std::pair<std::string_view, WindowAction>>({
    {"center", WindowAction::Center},
    {"maximize", WindowAction::Maximize},
    {"unmaximize", WindowAction::Unmaximize},
    {"toggleMaximize", WindowAction::ToggleMaximize},
    {"internalToggleMaximize", WindowAction::InternalToggleMaximize},
    {"minimize", WindowAction::Minimize},
    {"unminimize", WindowAction::Unminimize},
    {"show", WindowAction::Show},
    {"hide", WindowAction::Hide},
    {"setFocus", WindowAction::Focus},
    {"startDragging", WindowAction::StartDragging},
    {"print", WindowAction::Print},
});

constexpr auto flags = std::to_array<std::pair<std::string_view, WindowFlag>>({
    {"setResizable", WindowFlag::Resizable},
    {"setMaximizable", WindowFlag::Maximizable},
    {"setMinimizable", WindowFlag::Minimizable},
    {"setClosable", WindowFlag::Closable},
    {"setDecorations", WindowFlag::Decorations},
    {"setAlwaysOnTop", WindowFlag::AlwaysOnTop},
    {"setContentProtected", WindowFlag::ContentProtected},
    {"setFullscreen", WindowFlag::Fullscreen},
    {"setSkipTaskbar", WindowFlag::SkipTaskbar},
    {"setCursorGrab", WindowFlag::CursorGrab},
    {"setCursorVisible", WindowFlag::CursorVisible},
    {"setIgnoreCursorEvents", WindowFlag::IgnoreCursorEvents},
});

// A window icon is a PNG file of at most this many bytes.
constexpr std::size_t max_icon_bytes = 1024 * 1024;

template <class Table>
auto find_op(const Table& table, std::string_view op) {
  return std::find_if(table.begin(), table.end(), [op](const auto& entry) { return entry.first == op; });
}

// The object a size or a position is given as, read with `read`.
template <class Value, class Read>
Value read_value(Args& args, Read read) {
  auto* value = args.object("value");
  if (!value) {
    args.fail("value", "command manage missing required key value");
    return {};
  }
  Args fields("manage", *value);
  Value read_value = read(fields);
  args.take_error(fields);
  return read_value;
}

LogicalSize read_size(Args& args) {
  return read_value<LogicalSize>(args, [](Args& size) {
    return LogicalSize{size.number("width", 1, max_window_extent), size.number("height", 1, max_window_extent)};
  });
}

LogicalPosition read_position(Args& args) {
  return read_value<LogicalPosition>(args, [](Args& at) {
    return LogicalPosition{at.number("x", -max_window_extent, max_window_extent),
                           at.number("y", -max_window_extent, max_window_extent)};
  });
}

// The change an op of "manage" asks for; nothing for an op that is not one.
std::optional<WindowChange> read_change(std::string_view op, Args& args) {
  if (auto action = find_op(actions, op); action != actions.end()) return action->second;
  if (auto flag = find_op(flags, op); flag != flags.end()) return SetFlag{flag->second, args.flag("value")};
  if (op == "setTitle") return SetTitle{args.text("value")};
  if (op == "setSize") return SetSize{SetSize::Which::Inner, read_size(args)};
  if (op == "setMinSize" || op == "setMaxSize") {
    auto which = op == "setMinSize" ? SetSize::Which::Min : SetSize::Which::Max;
    if (!args.has("value")) return SetSize{which, std::nullopt};
    return SetSize{which, read_size(args)};
  }
  if (op == "setPosition") return SetPosition{read_position(args)};
  if (op == "setCursorPosition") return SetCursorPosition{read_position(args)};
  if (op == "setCursorIcon") return SetCursorIcon{args.text("value", std::nullopt, 64)};
  if (op == "setIcon") return SetIcon{args.bytes("value", max_icon_bytes)};
  if (op == "requestUserAttention") {
    auto kind = args.text("value", "");
    if (kind.empty()) return RequestAttention{std::nullopt};
    if (kind == "critical") return RequestAttention{RequestAttention::Kind::Critical};
    if (kind == "informational") return RequestAttention{RequestAttention::Kind::Informational};
    args.fail("value", "unknown variant `" + kind + "`, expected `critical` or `informational`");
    return RequestAttention{std::nullopt};
  }
  return std::nullopt;
}

void manage(Invoke call) {
  Args args(call);
  auto op = args.text("op", std::nullopt, 64);
  // The window the call names, else the calling window.
  auto label = args.text("label", call.window().label());
  if (!args.ok()) return call.reject(args.error());
  auto window = call.app().get_window(label);
  if (!window) return call.reject("window not found");

  if (op == "close") {
    window->close();
    return call.resolve_null();
  }
  if (op == "primaryMonitor") return resolve_value(call, monitor_json(call.app().monitors().primary));
  if (op == "availableMonitors") {
    auto list = json::array();
    for (const auto& monitor : call.app().monitors().all) list.push_back(monitor_json(monitor));
    return resolve_value(call, list);
  }
  if (auto query = std::find_if(queries.begin(), queries.end(), [&](const Query& q) { return q.op == op; });
      query != queries.end()) {
    auto state = window->state();
    if (!state) return call.reject("window not found");
    return resolve_value(call, query->answer(*state));
  }
  auto change = read_change(op, args);
  if (!args.ok()) return call.reject(args.error());
  if (!change) return call.reject("unsupported window operation `" + op + "`");
  if (auto changed = window->change(std::move(*change)); !changed) call.reject(changed.error().text);
  else call.resolve_null();
}

}  // namespace

void window_module(Invoke call) {
  if (call.command() == "createWebview") create_window(std::move(call));
  else if (call.command() == "manage") manage(std::move(call));
  else call.reject(unsupported("Window", call.command()));
}

}  // namespace kov::framework::script_api
