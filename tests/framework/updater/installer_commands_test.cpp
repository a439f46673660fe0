/*
 * Checks the pure builders of Windows installer commands against whole expected Command values,
 * program plus argument list, so every flag, its order and its quoting are pinned here. The
 * install mode picks the flags, and the config's installer_arguments are appended after them.
 * Covered are the PowerShell path from a system root, the Start-Process lines for an installer
 * program and for msiexec, a direct msiexec line, the scheduled-task name with its schtasks query
 * and run, and the path a package is moved to.
 */
#include "framework/updater/installer_commands.h"

#include <gtest/gtest.h>

namespace kov::updater {
namespace {

using Args = std::vector<std::string>;

// Config with only install mode and installer arguments set; other fields keep UpdaterConfig
// defaults.
UpdaterConfig config(InstallMode mode, Args installer_arguments = {}) {
  UpdaterConfig c;
  c.install_mode = mode;
  c.installer_arguments = std::move(installer_arguments);
  return c;
}

TEST(InstallerCommands, InstallShell) {
  EXPECT_EQ(install_shell(std::string("C:\\Windows")),
            "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe");
  // Without a system root the bare program name is returned.
  EXPECT_EQ(install_shell(std::nullopt), "powershell.exe");
}

TEST(InstallerCommands, InstallerProgramByMode) {
  const std::string shell = "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe";
  // The installer path is passed to Start-Process inside double quotes.
  const Args base = {"-NoProfile", "-WindowStyle", "Hidden", "Start-Process", "\"C:\\Temp\\.tmpAb12\\setup.exe\""};
  const auto with = [&](Args tail) {
    Args all = base;
    all.insert(all.end(), tail.begin(), tail.end());
    return Command{shell, all};
  };
  const std::string installer = "C:\\Temp\\.tmpAb12\\setup.exe";
  EXPECT_EQ(exe_install_command(shell, installer, config(InstallMode::passive)),
            with({"-ArgumentList", "/P, /R, /NS"}));
  EXPECT_EQ(exe_install_command(shell, installer, config(InstallMode::quiet)), with({"-ArgumentList", "/S, /R, /NS"}));
  // basic_ui has no flags of its own, so without installer arguments -ArgumentList is left out.
  // When installer arguments are given, they are joined by ", " after any mode flags; passive plus
  // /a and /b gives "/P, /R, /NS, /a, /b".
  EXPECT_EQ(exe_install_command(shell, installer, config(InstallMode::basic_ui)), with({}));
  EXPECT_EQ(exe_install_command(shell, installer, config(InstallMode::basic_ui, {"/D=x"})),
            with({"-ArgumentList", "/D=x"}));
  EXPECT_EQ(exe_install_command(shell, installer, config(InstallMode::passive, {"/a", "/b"})),
            with({"-ArgumentList", "/P, /R, /NS, /a, /b"}));
}

TEST(InstallerCommands, WindowsInstallerThroughTheShell) {
  const Command expected{"powershell.exe",
                         {"-NoProfile", "-WindowStyle", "Hidden", "Start-Process", "-Wait", "-FilePath",
                          "$Env:SYSTEMROOT\\System32\\msiexec.exe", "-ArgumentList", "/i,",
                          "\"\"\"C:\\Temp\\.tmpAb12\\kov setup.msi\"\"\"", ", /passive, /promptrestart;",
                          "Start-Process", "\"C:\\Program Files\\Kovdesk\\kovdesk.exe\""}};
  // msiexec runs with -Wait, and the executable is started again after the semicolon; the package
  // path, space included, sits between three double quotes on each side.
  EXPECT_EQ(msi_install_command("powershell.exe", "C:\\Temp\\.tmpAb12\\kov setup.msi",
                                "C:\\Program Files\\Kovdesk\\kovdesk.exe", config(InstallMode::passive)),
            expected);
  const auto quiet = msi_install_command("ps", "p.msi", "k.exe", config(InstallMode::quiet, {"ALLUSERS=1"}));
  // Argument 10 carries the mode flag, then the extra arguments, then /promptrestart;.
  EXPECT_EQ(quiet.arguments[10], ", /quiet, ALLUSERS=1, /promptrestart;");
  EXPECT_EQ(msi_install_command("ps", "p.msi", "k.exe", config(InstallMode::basic_ui)).arguments[10],
            ", /qb+, /promptrestart;");
}

TEST(InstallerCommands, WindowsInstallerDirectly) {
  // Here each argument is passed on its own, so the path with a space is given unquoted; extra
  // arguments go before /promptrestart.
  EXPECT_EQ(msi_direct_command(std::string("C:\\Windows"), "C:\\T\\a b.msi", config(InstallMode::passive)),
            (Command{"C:\\Windows\\System32\\msiexec.exe", {"/i", "C:\\T\\a b.msi", "/passive", "/promptrestart"}}));
  EXPECT_EQ(msi_direct_command(std::nullopt, "p.msi", config(InstallMode::quiet, {"X=1"})),
            (Command{"msiexec.exe", {"/i", "p.msi", "/quiet", "X=1", "/promptrestart"}}));
}

TEST(InstallerCommands, ScheduledTask) {
  const std::pair<const char*, const char*> names[] = {
      {"kovdesk.exe", "Update kovdesk - Skip UAC"},
      {"kov.exe.exe", "Update kov - Skip UAC"},
      {"my.executor.exe", "Update mycutor - Skip UAC"},
      {"Kovdesk.EXE", "Update Kovdesk.EXE - Skip UAC"},
  };
  // The task name drops every ".exe", case-sensitively. my.executor.exe loses both occurrences and
  // gives mycutor, kov.exe.exe gives kov, and Kovdesk.EXE is kept whole.
  for (const auto& [file, task] : names) EXPECT_EQ(scheduled_task_name(file), task) << file;
  EXPECT_EQ(schtasks_query("Update k - Skip UAC"), (Command{"schtasks", {"/QUERY", "/TN", "Update k - Skip UAC"}}));
  EXPECT_EQ(schtasks_run("Update k - Skip UAC"), (Command{"schtasks", {"/RUN", "/TN", "Update k - Skip UAC"}}));
}

TEST(InstallerCommands, MovedPackagePath) {
  // A backslash joins folder and name only when the folder lacks one. The last extension becomes
  // .msi, and a name without one gets .msi appended.
  EXPECT_EQ(moved_package_path("C:\\Users\\u\\AppData\\Local\\Temp\\", "kovdesk.exe"),
            "C:\\Users\\u\\AppData\\Local\\Temp\\kovdesk.msi");
  EXPECT_EQ(moved_package_path("C:\\Temp", "kov.desk.exe"), "C:\\Temp\\kov.desk.msi");
  EXPECT_EQ(moved_package_path("C:\\Temp", "kovdesk"), "C:\\Temp\\kovdesk.msi");
}

}  // namespace
}  // namespace kov::updater
