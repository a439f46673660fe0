// Running an application: the one step of the core that needs a back end.
// It calls make_platform(), which the back end linked into the executable
// defines; it stands apart so that programs that drive the core on a back end
// of their own (the tests' recording one) link without a real one.

#include "framework/core/app_core.h"
#include "framework/core/platform.h"

namespace kov::framework {

Error Definition::run(Settings settings) {
  auto platform = make_platform();
  if (auto ready = platform->init(); !ready) return ready.error();
  if (!settings.fixed_runtime_folder.empty()) platform->point_at_fixed_runtime(settings.fixed_runtime_folder);

  auto core = std::make_shared<AppCore>(std::move(*this), std::move(settings), std::move(platform));
  for (const auto& config : core->settings.windows) {
    auto built = core->build_window(config);
    if (!built) return built.error();
  }
  App app(core);
  if (auto set_up = core->definition.setup_(app); !set_up) return set_up.error();
  if (core->settings.start_updater) core->settings.start_updater(app);

  core->platform->run_loop();
  app.exit(0);
}

}  // namespace kov::framework
