#pragma once

// The updater on the framework: its application side (the async runtime, a
// Yes/No dialog owned by the first window, page events) carried out by an App.

#include <functional>

#include "framework/core/app.h"
#include "framework/updater/settings.h"

namespace kov::updater {

// What the framework calls after the setup hook: the updater with its
// built-in dialog on this application, configured by `config`.
std::function<void(framework::App)> start_on_app(UpdaterConfig config);

}  // namespace kov::updater
