#pragma once

// Starting this program's own executable once more, detached: the window
// processes of Windows 7 and the new instances.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/os.h"

namespace kov::shell {

// The system calls a start needs; tests put in their own.
struct SelfStarter {
  std::function<os::Result<os::OsString>()> executable_path = os::executable_path;
  std::function<os::Status(const os::Command&)> start = os::start_detached;
};

// Starts the executable with `args`, inheriting everything and keeping no
// handle. Nothing on success; otherwise "current_exe failed: " or
// `start_failed` followed by the system's error in diagnostic form.
std::optional<std::string> start_self(const std::vector<std::string>& args, std::string_view start_failed,
                                      const SelfStarter& system = {});

}  // namespace kov::shell
