#pragma once

// The command body that starts one more process of this program under the
// profile a page names.

#include <string>

#include "shell/instances/start_self.h"

namespace kov::shell {

// Starts the executable with "--profile" and `profile`, unchanged (also when
// empty). A start that fails: "failed to spawn new instance: " + the OS error.
Result<void, StartError> spawn_new_instance(const std::string& profile, const SelfStarter& system = {});

}  // namespace kov::shell
