#pragma once

// The command body that opens a console window: in this process, on a data
// folder from the application's WindowDataFolders (window_data_dir.h), or on
// Windows 7 in a window process of its own.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "framework/core/app.h"
#include "os/os.h"
#include "shell/instances/start_self.h"

namespace kov::shell {

enum class OpenWindowResult { FocusedExisting, CreatedNew, SpawnedProcess };
// "focused_existing", "created_new", "spawned_process".
std::string_view result_text(OpenWindowResult result);

enum class OpenWindowFailure { InvalidUrl, BuildRefused, WindowProcess };
// Its text is what the call is rejected with.
using OpenWindowError = Error<OpenWindowFailure>;
using OpenWindowOutcome = Result<OpenWindowResult, OpenWindowError>;

// What decides the road and starts a window process; tests put in their own.
struct WindowProcessSystem {
  std::function<bool()> is_win7 = os::is_win7;
  std::function<std::uint32_t()> process_id = os::process_id;
  SelfStarter starter;
};

// The window process's arguments: its own profile, the console's address
// and title, each passed on unchecked.
std::vector<std::string> window_process_args(std::uint32_t process_id, const std::string& label, const std::string& url,
                                             const std::string& title);

OpenWindowOutcome open_window(const framework::App& app, const std::string& label, const std::string& url,
                              const std::string& title, const WindowProcessSystem& system = {});

}  // namespace kov::shell
