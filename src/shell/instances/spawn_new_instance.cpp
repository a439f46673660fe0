/*
 * Starts the executable again with just the two profile arguments, through start_self and its
 * error prefix.
 */
#include "shell/instances/spawn_new_instance.h"

namespace kov::shell {

Result<void, StartError> spawn_new_instance(const std::string& profile, const SelfStarter& system) {
  return start_self({"--profile", profile}, "failed to spawn new instance: ", system);
}

}  // namespace kov::shell
