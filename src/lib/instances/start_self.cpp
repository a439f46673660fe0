/*
 * Asks the SelfStarter for the executable path, builds a command with the arguments converted to
 * native strings, and starts it. Either failure becomes text; success gives nothing.
 */
#include "lib/instances/start_self.h"

namespace kov::shell {

std::optional<std::string> start_self(const std::vector<std::string>& args, std::string_view start_failed,
                                      const SelfStarter& system) {
  auto executable = system.executable_path();
  if (!executable) return "current_exe failed: " + text::debug_error(executable.error());
  os::Command command{executable.value()};
  for (const auto& arg : args) command.args.push_back(os::from_text(arg));
  // The start_failed prefix is followed directly by the error, with no separator added.
  if (auto error = system.start(command)) return std::string(start_failed) + text::debug_error(*error);
  return std::nullopt;
}

}  // namespace kov::shell
