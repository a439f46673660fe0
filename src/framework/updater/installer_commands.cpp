/*
 * Builds the Windows command lines that launch an update's installer, as a program plus arguments.
 * Mode arguments and configured extra arguments are joined into PowerShell Start-Process calls for
 * .exe and .msi installers, with msiexec run directly as the fallback. The file also builds the
 * name, package path and schtasks commands of the elevated scheduled task.
 */
#include "framework/updater/installer_commands.h"

namespace kov::updater {
namespace {

// Joins the items with ", " into the comma-separated list that -ArgumentList takes; an empty list
// gives an empty string.
std::string join_list(const std::vector<std::string>& items) {
  std::string out;
  for (const auto& item : items) {
    if (!out.empty()) out += ", ";
    out += item;
  }
  return out;
}

std::vector<std::string> concat(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

std::string quoted(const std::string& text) { return '"' + text + '"'; }

}  // namespace

std::vector<std::string> msi_mode_arguments(InstallMode mode) {
  switch (mode) {
    case InstallMode::basic_ui:
      return {"/qb+"};
    case InstallMode::quiet:
      return {"/quiet"};
    case InstallMode::passive:
      return {"/passive"};
  }
  // Reached only for a value outside the enumerators, which gets no mode arguments.
  return {};
}

std::vector<std::string> exe_mode_arguments(InstallMode mode) {
  switch (mode) {
    case InstallMode::basic_ui:
      // basic_ui passes nothing, so with no configured arguments the command gets no
      // -ArgumentList.
      return {};
    case InstallMode::quiet:
      return {"/S", "/R", "/NS"};
    case InstallMode::passive:
      return {"/P", "/R", "/NS"};
  }
  return {};
}

// With SYSTEMROOT set to C:\Windows this gives
// C:\Windows\System32\WindowsPowerShell\v1.0\powershell.exe.
std::string install_shell(const std::optional<std::string>& system_root) {
  // Appended as text: SYSTEMROOT names the Windows folder itself.
  return system_root ? *system_root + "\\System32\\WindowsPowerShell\\v1.0\\powershell.exe" : "powershell.exe";
}

Command exe_install_command(const std::string& shell, const std::string& installer, const UpdaterConfig& config) {
  Command command{shell, {"-NoProfile", "-WindowStyle", "Hidden", "Start-Process", quoted(installer)}};
  // Example: quiet plus configured {"/D=x"} gives -ArgumentList "/S, /R, /NS, /D=x".
  if (const auto args = concat(exe_mode_arguments(config.install_mode), config.installer_arguments); !args.empty()) {
    command.arguments.push_back("-ArgumentList");
    command.arguments.push_back(join_list(args));
  }
  return command;
}

Command msi_install_command(const std::string& shell, const std::string& package, const std::string& executable,
                            const UpdaterConfig& config) {
  const std::string mode_args = join_list(concat(msi_mode_arguments(config.install_mode), config.installer_arguments));
  // msiexec runs under -Wait, so the second Start-Process after the semicolon restarts the
  // executable only once the install has ended; /promptrestart comes last among msiexec's
  // arguments.
  return {shell,
          {"-NoProfile", "-WindowStyle", "Hidden", "Start-Process", "-Wait", "-FilePath",
           "$Env:SYSTEMROOT\\System32\\msiexec.exe", "-ArgumentList", "/i,", "\"\"\"" + package + "\"\"\"",
           ", " + mode_args + ", /promptrestart;", "Start-Process", quoted(executable)}};
}

Command msi_direct_command(const std::optional<std::string>& system_root, const std::string& package,
                           const UpdaterConfig& config) {
  // The package path goes as one plain argument; the process start quotes it.
  Command command{system_root ? *system_root + "\\System32\\msiexec.exe" : "msiexec.exe", {"/i", package}};
  // The order is /i and the package, then the mode arguments, then the configured arguments, then
  // /promptrestart.
  command.arguments =
      concat(concat(command.arguments, msi_mode_arguments(config.install_mode)), config.installer_arguments);
  command.arguments.push_back("/promptrestart");
  return command;
}

std::string scheduled_task_name(std::string_view executable_file_name) {
  std::string name(executable_file_name);
  // Every ".exe" is removed, not only a trailing one, and the search restarts at the erase point.
  // So "app.exe" gives "Update app - Skip UAC", and "a.exe.exe" gives "Update a - Skip UAC".
  for (auto pos = name.find(".exe"); pos != std::string::npos; pos = name.find(".exe", pos)) name.erase(pos, 4);
  return "Update " + name + " - Skip UAC";
}

std::string moved_package_path(std::string_view temp_dir, std::string_view executable_file_name) {
  const auto dot = executable_file_name.rfind('.');
  // Only the last extension goes, and a name with no dot or a leading dot is kept whole. Example:
  // C:\Temp and app.exe give C:\Temp\app.msi.
  const std::string stem(dot == std::string_view::npos || dot == 0 ? executable_file_name
                                                                   : executable_file_name.substr(0, dot));
  std::string path(temp_dir);
  if (!path.empty() && path.back() != '\\' && path.back() != '/') path += '\\';
  return path + stem + ".msi";
}

Command schtasks_query(const std::string& task_name) { return {"schtasks", {"/QUERY", "/TN", task_name}}; }
Command schtasks_run(const std::string& task_name) { return {"schtasks", {"/RUN", "/TN", task_name}}; }

}  // namespace kov::updater
