/*
 * Tests how the compositing choice is made. The override variable is read first, then Mesa's
 * software switch, then two machine probes, and a counter records whether any probe was called. A
 * second test runs the real policy on a web view under an X display and expects hardware
 * acceleration to be set to never.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "framework/gtk/rendering_policy.h"

namespace kov::framework {
namespace {

// One row holds the inputs to choose_compositing, the expected outcome, and whether any machine
// probe should have been consulted.
struct Case {
  const char* name;
  const char* override_value;
  const char* libgl_always_software;
  bool render_node;
  bool display_gpu;
  Compositing expected;
  bool probes_machine;
};

TEST(RenderingPolicy, ChoosesByOverrideThenMesaThenMachine) {
  // Traced: "1" for the Mesa switch gives off with no probe, while "false" and "" fall through to
  // the probes. The override words "auto", "fast" and "" also defer to the probes; "0"/"off" and
  // "1"/"on" decide alone.
  const Case cases[] = {
      {"GPU machine", nullptr, nullptr, true, true, Compositing::engine_default, true},
      {"no render node", nullptr, nullptr, false, true, Compositing::off, true},
      {"display without DRI (Xvfb)", nullptr, nullptr, true, false, Compositing::off, true},
      {"Mesa forced to software", nullptr, "1", true, true, Compositing::off, false},
      {"Mesa switch off", nullptr, "false", true, true, Compositing::engine_default, true},
      {"empty Mesa switch", nullptr, "", true, true, Compositing::engine_default, true},
      {"override off", "0", nullptr, true, true, Compositing::off, false},
      {"override off by word", "off", nullptr, true, true, Compositing::off, false},
      {"override on without a GPU", "1", "1", false, false, Compositing::engine_default, false},
      {"override on by word", "on", nullptr, false, false, Compositing::engine_default, false},
      {"override auto", "auto", nullptr, false, true, Compositing::off, true},
      {"unknown override decides by the machine", "fast", nullptr, true, true, Compositing::engine_default, true},
      {"empty override", "", nullptr, true, false, Compositing::off, true},
  };
  for (const auto& c : cases) {
    int probes = 0;
    // probe(answer) builds a callable that counts each call in the shared counter and returns the
    // fixed answer. The test can thus see whether the machine was asked without touching real
    // hardware.
    auto probe = [&probes](bool answer) {
      return [&probes, answer] {
        ++probes;
        return answer;
      };
    };
    auto chosen =
        choose_compositing({c.override_value, c.libgl_always_software, probe(c.render_node), probe(c.display_gpu)});
    EXPECT_EQ(chosen, c.expected) << c.name;
    // This checks only whether any probe ran, not how often or which one.
    EXPECT_EQ(probes > 0, c.probes_machine) << c.name;
  }
}

// Xvfb offers no direct rendering, so its GL is always Mesa's software one:
// a web view shown on it paints without accelerated compositing.
TEST(RenderingPolicy, WebViewsOnXvfbPaintWithoutAcceleratedCompositing) {
  // Both variables are cleared so the process choice falls to the machine probes, which find no
  // direct rendering under Xvfb.
  unsetenv(compositing_override_variable);
  unsetenv("LIBGL_ALWAYS_SOFTWARE");
  ASSERT_TRUE(gtk_init_check(nullptr, nullptr)) << "needs a display (the tests run under Xvfb)";
  // g_object_ref_sink takes ownership of the floating widget, so the g_object_unref at the end
  // frees it.
  auto* view = WEBKIT_WEB_VIEW(g_object_ref_sink(webkit_web_view_new()));
  auto engine_default = webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(view));
  // The engine's default must differ from NEVER; otherwise the later check would pass even if the
  // policy did nothing.
  ASSERT_NE(engine_default, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);

  apply_rendering_policy(view);
  EXPECT_EQ(process_compositing(), Compositing::off);
  EXPECT_EQ(webkit_settings_get_hardware_acceleration_policy(webkit_web_view_get_settings(view)),
            WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  g_object_unref(view);
}

}  // namespace
}  // namespace kov::framework
