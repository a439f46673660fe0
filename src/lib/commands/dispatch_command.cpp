/*
 * Routes an invoked command by its name. The page key, the argument list and the current profile
 * each resolve the call; any other name is rejected with "command <name> not found".
 */
#include "lib/commands/dispatch_command.h"

#include "lib/page_key/page_key.h"
#include "lib/profile/current_profile.h"
#include "os/os.h"

namespace kov::shell {

void dispatch_command(framework::Invoke call) {
  const auto& name = call.command();
  if (name == "get_tauri_key") {
    call.resolve(std::string(page_key()));
  } else if (name == "get_args") {
    call.resolve(os::arguments());
  } else if (name == "get_current_profile") {
    call.resolve(current_profile());
  } else {
    call.reject("command " + name + " not found");
  }
}

}  // namespace kov::shell
