#pragma once

// What the updater needs from the application and from the system, kept
// narrow so that its logic runs in tests with a scripted host.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "framework/updater/installer_commands.h"
#include "text/os_error.h"

namespace kov::updater {

// The application side: the async runtime, dialogs and page events.
class UpdaterHost {
 public:
  virtual ~UpdaterHost() = default;
  // Runs `task` on the async runtime.
  virtual void spawn(std::function<void()> task) = 0;
  // Shows a Yes/No question owned by the first window. `answer` gets true only
  // for Yes, on some thread, once.
  virtual void ask(const std::string& title, const std::string& text, std::function<void(bool)> answer) = 0;
  // Sends a page event with a JSON payload to every window.
  virtual void emit(std::string_view event, const std::string& payload_json) = 0;
  // Calls `handler` for every global page event named `event`.
  virtual void listen(std::string_view event, std::function<void()> handler) = 0;
};

// The system side: processes, files and the process itself.
class SystemHost {
 public:
  virtual ~SystemHost() = default;
  // Starts a process and lets it go; the OS error when it cannot start.
  virtual Result<void, text::OsError> start_process(const Command& command) = 0;
  // Runs a process to its end: its exit code, or none when it cannot be run.
  virtual std::optional<int> run_process(const Command& command) = 0;
  // Moves a file, replacing one at the target; false when it cannot.
  virtual bool move_file(const std::string& from, const std::string& to) = 0;
  // An environment variable's value, or none when absent or not Unicode.
  virtual std::optional<std::string> environment(const std::string& name) = 0;
  // The running executable's full path, or none when it cannot be read.
  virtual std::optional<std::string> executable_path() = 0;
  // This process's arguments without the program path.
  virtual std::vector<std::string> arguments() = 0;
  // The system's folder for temporary files, as the system names it; it may
  // be missing or unusable.
  virtual std::string temp_dir() = 0;
  // Ends this process at once, running no handler of the program; never
  // returns.
  virtual void exit_process(int code) = 0;
  // Whether Windows installers (.exe, .msi) can run here.
  virtual bool runs_windows_installers() = 0;
};

}  // namespace kov::updater
