#include "framework/updater/installer_start.h"

namespace kov::updater {
namespace {

std::string file_name(const std::string& path) {
  const auto slash = path.find_last_of("\\/");
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool succeeded(const Result<int, text::OsError>& exit_code) { return exit_code && *exit_code == 0; }

// What became of the scheduled task: whether it installs the package, and
// where the package lies from then on (the task expects it moved, also when
// the task then fails).
struct TaskRun {
  bool installs;
  std::string package;
};

// The scheduled task installs without an elevation prompt when the machine
// has one for this program.
TaskRun run_scheduled_task(const std::string& package, SystemHost& system) {
  const auto executable = system.executable_path();
  if (!executable) return {false, package};
  const std::string task = scheduled_task_name(file_name(*executable));
  if (!succeeded(system.run_process(schtasks_query(task)))) return {false, package};
  const std::string moved = moved_package_path(system.temp_dir(), file_name(*executable));
  if (!system.move_file(package, moved)) return {false, package};
  return {succeeded(system.run_process(schtasks_run(task))), moved};
}

}  // namespace

Result<void, UpdateError> start_installer(const Installer& installer, bool with_elevated_task,
                                          const UpdaterConfig& config, SystemHost& system) {
  const auto system_root = system.environment("SYSTEMROOT");
  const std::string shell = install_shell(system_root);
  if (installer.kind == Installer::Kind::exe) {
    if (const auto started = system.start_process(exe_install_command(shell, installer.path, config)); !started) {
      return fail(errors::installer_not_started(installer.path, started.error()));
    }
    system.exit_process(0);
    return {};
  }
  std::string package = installer.path;
  if (with_elevated_task) {
    const TaskRun task = run_scheduled_task(package, system);
    if (task.installs) {
      system.exit_process(0);
      return {};
    }
    package = task.package;
  }
  const auto executable = system.executable_path().value_or(std::string());
  if (!system.start_process(msi_install_command(shell, package, executable, config))) {
    // The shell cannot be started: the Windows Installer alone, without the
    // program's start afterwards. Nothing is left to try when it fails too.
    (void)system.start_process(msi_direct_command(system_root, package, config));
  }
  system.exit_process(0);
  return {};
}

}  // namespace kov::updater
