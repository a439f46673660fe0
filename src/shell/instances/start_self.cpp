/*
 * Resolves the executable path, builds a command with each argument converted to the OS string
 * form, and starts it detached through the given starter. A failure at either step becomes a
 * StartError of its own kind, with the system error in diagnostic form.
 */
#include "shell/instances/start_self.h"

namespace kov::shell {

Result<void, StartError> start_self(const std::vector<std::string>& args, std::string_view start_failed,
                                    const SelfStarter& system) {
  auto executable = system.executable_path();
  if (!executable)
    return fail(
        StartError{StartFailure::ExecutablePath, "current_exe failed: " + text::debug_error(executable.error())});
  os::Command command{executable.value()};
  for (const auto& arg : args) command.args.push_back(os::from_text(arg));
  if (auto started = system.start(command); !started)
    return fail(StartError{StartFailure::Start, std::string(start_failed) + text::debug_error(started.error())});
  return {};
}

}  // namespace kov::shell
