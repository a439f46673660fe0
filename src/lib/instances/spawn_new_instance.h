#pragma once

// The command body that starts one more process of this program under the
// profile a page names.

#include <optional>
#include <string>

#include "lib/instances/start_self.h"

namespace kov::shell {

// Starts the executable with "--profile" and `profile`, unchanged (also when
// empty). Nothing on success, or the error text.
std::optional<std::string> spawn_new_instance(const std::string& profile, const SelfStarter& system = {});

}  // namespace kov::shell
