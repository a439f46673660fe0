#include "framework/updater/installer_start.h"

#include "framework/updater/update_error.h"

namespace kov::updater {
namespace {

std::string file_name(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The scheduled task installs without an elevation prompt when the machine
// has one for this program. Gives the package's path from here on: the task
// expects it moved, also when the task then fails.
bool run_scheduled_task(std::string& package, SystemHost& system) {
  const auto executable = system.executable_path();
  if (!executable) return false;
  const std::string task = scheduled_task_name(file_name(*executable));
  if (system.run_process(schtasks_query(task)) != 0) return false;
  const std::string moved = moved_package_path(system.temp_dir(), file_name(*executable));
  if (!system.move_file(package, moved)) return false;
  package = moved;
  return system.run_process(schtasks_run(task)) == 0;
}

}  // namespace

void start_installer(const Installer& installer, bool with_elevated_task, const UpdaterConfig& config,
                     SystemHost& system) {
  const auto system_root = system.environment("SYSTEMROOT");
  const std::string shell = install_shell(system_root);
  if (installer.kind == Installer::Kind::exe) {
    if (const auto started = system.start_process(exe_install_command(shell, installer.path, config)); !started) {
      throw UpdateError("failed to start the installer '" + installer.path +
                        "': " + text::plain_error(started.error()));
    }
    system.exit_process(0);
    return;
  }
  std::string package = installer.path;
  if (with_elevated_task && run_scheduled_task(package, system)) {
    system.exit_process(0);
    return;
  }
  const auto executable = system.executable_path().value_or(std::string());
  if (!system.start_process(msi_install_command(shell, package, executable, config))) {
    // The shell cannot be started: the Windows Installer alone, without the
    // program's start afterwards. Nothing is left to try when it fails too.
    (void)system.start_process(msi_direct_command(system_root, package, config));
  }
  system.exit_process(0);
}

}  // namespace kov::updater
