#pragma once

// Starting this program's own executable once more, detached: the window
// processes of Windows 7 and the new instances. Failures are results.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "os/os.h"

namespace kov::shell {

// The system calls a start needs; tests put in their own.
struct SelfStarter {
  std::function<Result<os::OsString, os::OsError>()> executable_path = os::executable_path;
  std::function<Result<void, os::OsError>(const os::Command&)> start = os::start_detached;
};

enum class StartFailure { ExecutablePath, Start };
// Its text is the page's: "current_exe failed: " or the caller's prefix,
// then the system's error in diagnostic form.
using StartError = Error<StartFailure>;

// Starts the executable with `args`, inheriting everything and keeping no
// handle. `start_failed` begins the text of a start that fails.
Result<void, StartError> start_self(const std::vector<std::string>& args, std::string_view start_failed,
                                    const SelfStarter& system = {});

}  // namespace kov::shell
