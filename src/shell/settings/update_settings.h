#pragma once

// The updater as this program is built with it.

#include "framework/updater/settings.h"

namespace kov::shell {

// On, with the built-in dialog; the deployment's endpoint and public key; the
// Windows installer in passive mode with no arguments of its own.
updater::UpdaterConfig update_settings();

}  // namespace kov::shell
