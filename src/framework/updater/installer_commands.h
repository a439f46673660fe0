#pragma once

// The Windows command lines that start an update's installer, as data.
// Paths are Windows paths in UTF-8.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/updater/settings.h"

namespace kov::updater {

struct Command {
  std::string program;
  std::vector<std::string> arguments;
  friend bool operator==(const Command&, const Command&) = default;
};

// The install mode's arguments for a Windows Installer package (.msi) and for
// an installer program (.exe).
std::vector<std::string> msi_mode_arguments(InstallMode mode);
std::vector<std::string> exe_mode_arguments(InstallMode mode);

// Windows PowerShell under SYSTEMROOT, or the bare name for the program search.
std::string install_shell(const std::optional<std::string>& system_root);

// The shell starts an installer program with the mode's arguments.
Command exe_install_command(const std::string& shell, const std::string& installer, const UpdaterConfig& config);

// The shell runs msiexec in the install mode, waits for it, then starts the
// program again.
Command msi_install_command(const std::string& shell, const std::string& package, const std::string& executable,
                            const UpdaterConfig& config);

// msiexec started directly, for when the shell cannot be started.
Command msi_direct_command(const std::optional<std::string>& system_root, const std::string& package,
                           const UpdaterConfig& config);

// The scheduled task that installs without an elevation prompt, named after
// the executable's file name; and where its package is expected.
std::string scheduled_task_name(std::string_view executable_file_name);
std::string moved_package_path(std::string_view temp_dir, std::string_view executable_file_name);
Command schtasks_query(const std::string& task_name);
Command schtasks_run(const std::string& task_name);

}  // namespace kov::updater
