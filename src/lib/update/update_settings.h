// UpdateSettings: the updater as this program is built with it.
#pragma once

#include "framework/updater/settings.h"

namespace kov::shell {

using UpdateSettings = updater::UpdaterConfig;

// On, with the built-in dialog; the deployment's endpoint and public key; the
// Windows installer in passive mode with no arguments of its own.
UpdateSettings update_settings();

}  // namespace kov::shell
