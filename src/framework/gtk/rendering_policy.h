#pragma once

// How web views composite their layers on this machine. Accelerated
// compositing through a software GL (llvmpipe, softpipe) costs far more CPU
// and start time than painting without it, so it is turned off where GL
// cannot reach a GPU; elsewhere the engine keeps its own default.

#include <webkit2/webkit2.h>

#include <functional>

namespace kov::framework {

// Set to "0"/"off" or "1"/"on" to force accelerated compositing off, or to
// leave it to the engine; unset or "auto" lets the machine decide.
inline constexpr const char* compositing_override_variable = "KOV_ACCELERATED_COMPOSITING";

enum class Compositing { engine_default, off };

// What the choice looks at. The two checks on the machine run only when the
// environment leaves the choice open.
struct GraphicsFacts {
  const char* override_value = nullptr;         // compositing_override_variable
  const char* libgl_always_software = nullptr;  // Mesa's switch to its software rasterizer
  std::function<bool()> has_render_node;        // a GPU render node under /dev/dri
  std::function<bool()> display_reaches_gpu;    // the display server offers direct rendering
};

Compositing choose_compositing(const GraphicsFacts& facts);

// This process's choice, made on the first call from its environment and
// its display (GTK must be initialised), the same for every later call.
Compositing process_compositing();

// Gives a newly made web view this process's choice.
void apply_rendering_policy(WebKitWebView* view);

}  // namespace kov::framework
