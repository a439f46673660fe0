#pragma once

// The system side of the updater on the OS layer.

#include <string>
#include <vector>

#include "framework/updater/updater_host.h"

namespace kov::updater {

class OsSystemHost final : public SystemHost {
 public:
  // `arguments`: this process's command line without the program path.
  explicit OsSystemHost(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

  Result<void, text::OsError> start_process(const Command& command) override;
  std::optional<int> run_process(const Command& command) override;
  bool move_file(const std::string& from, const std::string& to) override;
  std::optional<std::string> environment(const std::string& name) override;
  std::optional<std::string> executable_path() override;
  std::vector<std::string> arguments() override { return arguments_; }
  std::string temp_dir() override;
  void exit_process(int code) override;
  bool runs_windows_installers() override;

 private:
  std::vector<std::string> arguments_;
};

}  // namespace kov::updater
