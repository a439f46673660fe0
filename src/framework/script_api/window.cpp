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

// label is required; width and height fall back to WindowConfig's own defaults and, when given,
// must lie in 1..max_window_extent.
Result<WindowConfig, Error> read_window_config(const Invoke& call) {
  const Args args(call);
  WindowConfig config;
  config.label = KOV_TRY(args.text("label"));
  auto url = KOV_TRY(args.text("url", "index.html"));
  // The choice rests on the prefix alone: a url beginning with "http", https ones included, is
  // External, while the default "index.html" loads from the app.
  config.url = {url.starts_with("http") ? WebviewUrl::Kind::External : WebviewUrl::Kind::App, url};
  config.title = KOV_TRY(args.text("title", ""));
  config.width = KOV_TRY(args.number("width", 1, max_window_extent, config.width));
  config.height = KOV_TRY(args.number("height", 1, max_window_extent, config.height));
  config.resizable = KOV_TRY(args.flag("resizable", true));
  return config;
}

// Resolves null once build_window succeeds; a failure in reading or in building rejects with that
// error's text.
void create_window(Invoke call) {
  auto config = read_window_config(call);
  if (!config) return call.reject(config.error().text);
  auto built = call.app().build_window(std::move(config).value());
  if (built) call.resolve_null();
  else call.reject(built.error().text);
}

json position_json(PhysicalPosition at) { return {{"x", at.x}, {"y", at.y}}; }
json size_json(PhysicalSize size) { return {{"width", size.width}, {"height", size.height}}; }
// A missing monitor is JSON null, and an empty name becomes a null name rather than an empty
// string.
json monitor_json(const std::optional<Monitor>& monitor) {
  if (!monitor) return nullptr;
  return {{"name", monitor->name.empty() ? json(nullptr) : json(monitor->name)},
          {"position", position_json(monitor->position)},
          {"size", size_json(monitor->size)},
          {"scaleFactor", monitor->scale_factor}};
}

// Pairs a manage op with a plain function pointer that turns the window's state snapshot into the
// answer; captureless lambdas convert to it, which lets the table below be constexpr.
struct Query {
  std::string_view op;
  json (*answer)(const WindowState&);
};

// Read-only ops: each answers from a single WindowState taken when the call is handled.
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

// Ops that take no value and map straight to one WindowAction.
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

// Ops that set one boolean window flag from the required boolean "value" argument.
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

// Linear search by name over a table of pairs, answering end() when absent; queries are searched
// separately because their entries have op, not first.
template <class Table>
auto find_op(const Table& table, std::string_view op) {
  return std::find_if(table.begin(), table.end(), [op](const auto& entry) { return entry.first == op; });
}

// The object a size or a position is given as, read with `read`.
template <class Value, class Read>
Result<Value, Error> read_value(const Args& args, Read read) {
  // object() answers null for an absent value, so the missing case becomes an InvalidArgs error
  // here; the nested object is then read with its own Args named "manage".
  auto* value = KOV_TRY(args.object("value"));
  if (!value) return fail(args.invalid("value", "command manage missing required key value"));
  return read(Args("manage", *value));
}

// width is read before height, so a bad width is the one reported; both must lie in
// 1..max_window_extent.
Result<LogicalSize, Error> read_size(const Args& args) {
  return read_value<LogicalSize>(args, [](const Args& size) -> Result<LogicalSize, Error> {
    auto width = KOV_TRY(size.number("width", 1, max_window_extent));
    return LogicalSize{width, KOV_TRY(size.number("height", 1, max_window_extent))};
  });
}

// Unlike sizes, coordinates may be negative, each bounded by
// -max_window_extent..max_window_extent.
Result<LogicalPosition, Error> read_position(const Args& args) {
  return read_value<LogicalPosition>(args, [](const Args& at) -> Result<LogicalPosition, Error> {
    auto x = KOV_TRY(at.number("x", -max_window_extent, max_window_extent));
    return LogicalPosition{x, KOV_TRY(at.number("y", -max_window_extent, max_window_extent))};
  });
}

// The change an op of "manage" asks for; nothing for an op that is not one.
Result<std::optional<WindowChange>, Error> read_change(std::string_view op, const Args& args) {
  // Actions are tried first, then flags, then the named ops; an op matching none of them yields an
  // empty optional, which manage rejects as an unsupported window operation.
  if (auto action = find_op(actions, op); action != actions.end()) return WindowChange(action->second);
  if (auto flag = find_op(flags, op); flag != flags.end())
    return WindowChange(SetFlag{flag->second, KOV_TRY(args.flag("value"))});
  if (op == "setTitle") return WindowChange(SetTitle{KOV_TRY(args.text("value"))});
  if (op == "setSize") return WindowChange(SetSize{SetSize::Which::Inner, KOV_TRY(read_size(args))});
  if (op == "setMinSize" || op == "setMaxSize") {
    auto which = op == "setMinSize" ? SetSize::Which::Min : SetSize::Which::Max;
    // setMinSize and setMaxSize without a value clear that bound (nullopt), whereas setSize always
    // needs one.
    if (!args.has("value")) return WindowChange(SetSize{which, std::nullopt});
    return WindowChange(SetSize{which, KOV_TRY(read_size(args))});
  }
  if (op == "setPosition") return WindowChange(SetPosition{KOV_TRY(read_position(args))});
  if (op == "setCursorPosition") return WindowChange(SetCursorPosition{KOV_TRY(read_position(args))});
  if (op == "setCursorIcon") return WindowChange(SetCursorIcon{KOV_TRY(args.text("value", std::nullopt, 64))});
  // value is an array of at most max_icon_bytes (1024 × 1024 = 1048576) entries, each 0 to 255.
  if (op == "setIcon") return WindowChange(SetIcon{KOV_TRY(args.bytes("value", max_icon_bytes))});
  if (op == "requestUserAttention") {
    auto kind = KOV_TRY(args.text("value", ""));
    // An absent or empty value asks for attention with no kind; only "critical" and
    // "informational" choose one, and any other text fails.
    if (kind.empty()) return WindowChange(RequestAttention{std::nullopt});
    if (kind == "critical") return WindowChange(RequestAttention{RequestAttention::Kind::Critical});
    if (kind == "informational") return WindowChange(RequestAttention{RequestAttention::Kind::Informational});
    return fail(args.invalid("value", "unknown variant `" + kind + "`, expected `critical` or `informational`"));
  }
  return std::optional<WindowChange>();
}

// The operation a "manage" call asks for, and the label of its window.
struct Target {
  std::string op;
  std::string label;
};

// op is required and capped at 64 bytes; label falls back to the calling window's label, so a
// manage call without one acts on the caller.
Result<Target, Error> read_target(const Invoke& call, const Args& args) {
  auto op = KOV_TRY(args.text("op", std::nullopt, 64));
  // The window the call names, else the calling window.
  auto label = KOV_TRY(args.text("label", call.window().label()));
  return Target{std::move(op), std::move(label)};
}

void manage(Invoke call) {
  const Args args(call);
  auto target = read_target(call, args);
  if (!target) return call.reject(target.error().text);
  const auto& op = target->op;
  // The window is looked up before the op is examined, so even the monitor ops reject with "window
  // not found" for an unknown label.
  auto window = call.app().get_window(target->label);
  if (!window) return call.reject("window not found");

  if (op == "close") {
    window->close();
    return call.resolve_null();
  }
  // Monitor ops answer from the app's monitor list rather than from the window, though the window
  // must still exist.
  if (op == "primaryMonitor") return resolve_value(call, monitor_json(call.app().monitors().primary));
  if (op == "availableMonitors") {
    auto list = json::array();
    for (const auto& monitor : call.app().monitors().all) list.push_back(monitor_json(monitor));
    return resolve_value(call, list);
  }
  if (auto query = std::find_if(queries.begin(), queries.end(), [&](const Query& q) { return q.op == op; });
      query != queries.end()) {
    // A state() that answers nothing is reported as "window not found", the same text as a failed
    // lookup.
    auto state = window->state();
    if (!state) return call.reject("window not found");
    return resolve_value(call, query->answer(*state));
  }
  // Only ops that are not close, monitor or query ops get here; a read error rejects with its
  // InvalidArgs text.
  auto change = read_change(op, args);
  if (!change) return call.reject(change.error().text);
  if (!*change) return call.reject("unsupported window operation `" + op + "`");
  // The change is moved into the window; a failure's text is passed to the page unchanged.
  if (auto changed = window->change(std::move(**change)); !changed) call.reject(changed.error().text);
  else call.resolve_null();
}

}  // namespace

// Only createWebview and manage exist; any other command rejects with the shared unsupported text.
void window_module(Invoke call) {
  if (call.command() == "createWebview") create_window(std::move(call));
  else if (call.command() == "manage") manage(std::move(call));
  else call.reject(unsupported("Window", call.command()));
}

}  // namespace kov::framework::script_api
