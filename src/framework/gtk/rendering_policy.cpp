#include "framework/gtk/rendering_policy.h"

#include <X11/Xlib.h>
#include <gdk/gdkx.h>

#include <filesystem>
#include <iostream>
#include <string_view>

#include "os/os.h"

namespace kov::framework {

namespace {

bool one_of(std::string_view value, std::initializer_list<std::string_view> words) {
  for (auto word : words)
    if (value == word) return true;
  return false;
}

// Mesa reads any value but these as "on".
bool mesa_flag_set(const char* value) {
  return value && !one_of(value, {"", "0", "n", "no", "f", "false", "N", "NO", "F", "FALSE"});
}

bool has_render_node() {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error))
    if (entry.path().filename().string().starts_with("renderD")) return true;
  return false;
}

// An X server without DRI (Xvfb, Xvnc, a remote display) leaves GL to Mesa's
// software rasterizer whatever GPU the machine has; NVIDIA's driver brings its
// own GL without DRI. Other display servers (Wayland) share GPU buffers.
bool display_reaches_gpu() {
  GdkDisplay* display = gdk_display_get_default();
  if (!display || !GDK_IS_X11_DISPLAY(display)) return true;
  Display* x = gdk_x11_display_get_xdisplay(display);
  for (const char* extension : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, error = 0;
    if (XQueryExtension(x, extension, &opcode, &event, &error)) return true;
  }
  return false;
}

}  // namespace

Compositing choose_compositing(const GraphicsFacts& facts) {
  if (facts.override_value && *facts.override_value) {
    std::string_view value = facts.override_value;
    if (one_of(value, {"0", "off"})) return Compositing::off;
    if (one_of(value, {"1", "on"})) return Compositing::engine_default;
    if (value != "auto")
      std::cerr << compositing_override_variable << ": '" << value
                << "' is none of 0, off, 1, on, auto; deciding by the machine\n";
  }
  if (mesa_flag_set(facts.libgl_always_software)) return Compositing::off;
  if (!facts.has_render_node()) return Compositing::off;
  return facts.display_reaches_gpu() ? Compositing::engine_default : Compositing::off;
}

Compositing process_compositing() {
  static const Compositing chosen = [] {
    // Through the OS layer, which serialises the environment with the
    // threads that set variables; the values as Mesa sees them, any bytes.
    const auto override_value = os::env(compositing_override_variable);
    const auto libgl_always_software = os::env("LIBGL_ALWAYS_SOFTWARE");
    return choose_compositing({
        .override_value = override_value ? override_value->c_str() : nullptr,
        .libgl_always_software = libgl_always_software ? libgl_always_software->c_str() : nullptr,
        .has_render_node = has_render_node,
        .display_reaches_gpu = display_reaches_gpu,
    });
  }();
  return chosen;
}

void apply_rendering_policy(WebKitWebView* view) {
  if (process_compositing() == Compositing::off)
    webkit_settings_set_hardware_acceleration_policy(webkit_web_view_get_settings(view),
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
}

}  // namespace kov::framework
