// The system's wiring of the updater onto the framework.
#pragma once

#include <functional>

#include "framework/core/app.h"
#include "lib/update/update_settings.h"

namespace kov::shell {

// What the framework calls after the setup hook: the updater with its
// built-in dialog on this application, configured by `settings`.
std::function<void(framework::App)> updater_start(UpdateSettings settings);

}  // namespace kov::shell
