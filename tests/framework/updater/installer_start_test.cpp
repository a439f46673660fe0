/*
 * Drives start_installer against a ScriptedSystem that records every start, run and move in its
 * log and throws Exited when the process would exit. An installer program goes through the
 * PowerShell command, and the process ends. A Windows Installer package may go through an elevated
 * scheduled task, the shell or msiexec directly. The road depends on the task flag, the schtasks
 * exit codes, whether the package can move and which programs can start. A failed start with no
 * further road comes back as an InstallerStart error instead of an exit.
 */
#include "framework/updater/installer_start.h"

#include <gtest/gtest.h>

#include "framework/updater/update_error.h"
#include "scripted_system.h"

namespace kov::updater {
namespace {

// The default ScriptedSystem environment yields this PowerShell path; the test that clears it sees
// bare names instead.
const std::string shell = "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe";
const std::string msi = "C:\\Temp\\.tmpX\\setup.msi";
// Named after the kovdesk.exe that the cases report as their executable.
const std::string task = "Update kovdesk - Skip UAC";

UpdaterConfig passive() {
  UpdaterConfig c;
  c.install_mode = InstallMode::passive;
  return c;
}

TEST(InstallerStart, InstallerProgramStartsThroughTheShellAndEnds) {
  ScriptedSystem system;
  // The elevated flag is true here, yet no schtasks run appears: the flag counts only for .msi
  // packages.
  EXPECT_THROW((void)start_installer({Installer::Kind::exe, "C:\\Temp\\.tmpX\\setup.exe"}, true, passive(), system),
               ScriptedSystem::Exited);
  EXPECT_EQ(system.log, (std::vector<std::string>{"start " + shell, "exit 0"}));
  EXPECT_EQ(system.started.at(0), exe_install_command(shell, "C:\\Temp\\.tmpX\\setup.exe", passive()));
}

TEST(InstallerStart, InstallerProgramThatCannotStartIsAnError) {
  ScriptedSystem system;
  system.unstartable = {shell};
  const auto started = start_installer({Installer::Kind::exe, "C:\\T\\setup.exe"}, false, passive(), system);
  ASSERT_FALSE(started);
  // An installer program has no fallback, so the failed shell start returns an error with the
  // installer path and the system's reason, and the process is not exited.
  EXPECT_EQ(started.error(), (UpdateError{UpdateErrorKind::InstallerStart,
                                          "failed to start the installer 'C:\\T\\setup.exe': not found"}));
  EXPECT_FALSE(system.exited);
}

// Each row: the elevated-task flag, the answers of the machine, what happens.
TEST(InstallerStart, WindowsInstallerRoads) {
  const std::string moved = "C:\\Temp\\kovdesk.msi";
  struct Case {
    const char* name;
    bool elevated;
    std::map<std::string, int> exit_codes;
    bool can_move;
    std::vector<std::string> unstartable;
    std::optional<std::string> executable;
    std::vector<std::string> log;
    std::string package_given_to_shell;
  } cases[] = {
      {"flag off: schtasks never runs",
       false,
       {{"/QUERY", 0}, {"/RUN", 0}},
       true,
       {},
       "C:\\P\\kovdesk.exe",
       {"start " + shell, "exit 0"},
       msi},
      {"no such task",
       true,
       {{"/QUERY", 1}},
       true,
       {},
       "C:\\P\\kovdesk.exe",
       {"run schtasks /QUERY " + task, "start " + shell, "exit 0"},
       msi},
      {"schtasks cannot run",
       true,
       {},
       true,
       {},
       "C:\\P\\kovdesk.exe",
       {"run schtasks /QUERY " + task, "start " + shell, "exit 0"},
       msi},
      {"task runs",
       true,
       {{"/QUERY", 0}, {"/RUN", 0}},
       true,
       {},
       "C:\\P\\kovdesk.exe",
       {"run schtasks /QUERY " + task, "move " + msi + " -> " + moved, "run schtasks /RUN " + task, "exit 0"},
       ""},
      {"task fails after the move: the shell gets the moved package",
       true,
       {{"/QUERY", 0}, {"/RUN", 1}},
       true,
       {},
       "C:\\P\\kovdesk.exe",
       {"run schtasks /QUERY " + task, "move " + msi + " -> " + moved, "run schtasks /RUN " + task, "start " + shell,
        "exit 0"},
       moved},
      {"package cannot move",
       true,
       {{"/QUERY", 0}, {"/RUN", 0}},
       false,
       {},
       "C:\\P\\kovdesk.exe",
       {"run schtasks /QUERY " + task, "move " + msi + " -> " + moved, "start " + shell, "exit 0"},
       msi},
      {"executable unreadable: no task",
       true,
       {{"/QUERY", 0}, {"/RUN", 0}},
       true,
       {},
       std::nullopt,
       {"start " + shell, "exit 0"},
       msi},
      {"shell cannot start: msiexec directly",
       false,
       {},
       true,
       {shell},
       "C:\\P\\kovdesk.exe",
       {"start " + shell, "start C:\\Windows\\System32\\msiexec.exe", "exit 0"},
       ""},
  };
  // Each case gets a fresh system. exit_codes maps a schtasks verb to its exit code; with an empty
  // map the query cannot run, which ends the task road just as a missing task does.
  for (const auto& c : cases) {
    ScriptedSystem system;
    system.exit_codes = c.exit_codes;
    system.can_move = c.can_move;
    system.unstartable = c.unstartable;
    system.executable = c.executable;
    EXPECT_THROW((void)start_installer({Installer::Kind::msi, msi}, c.elevated, passive(), system),
                 ScriptedSystem::Exited)
        << c.name;
    // In "task fails after the move" the package already sits at C:\Temp\kovdesk.msi, so the shell
    // is given that path rather than the one in .tmpX. A package that cannot move skips /RUN and
    // keeps its path. With no readable executable there is no task name, so schtasks is never
    // asked.
    EXPECT_EQ(system.log, c.log) << c.name;
    // An empty package_given_to_shell marks cases where the shell never receives the package, so
    // what was started is not compared.
    if (!c.package_given_to_shell.empty()) {
      ASSERT_EQ(system.started.size(), 1u) << c.name;
      EXPECT_EQ(system.started[0],
                msi_install_command(shell, c.package_given_to_shell, c.executable.value_or(""), passive()))
          << c.name;
    }
  }
}

TEST(InstallerStart, WithoutSystemRootTheBareNamesAreUsed) {
  ScriptedSystem system;
  system.env.clear();
  system.unstartable = {"powershell.exe"};
  EXPECT_THROW((void)start_installer({Installer::Kind::msi, msi}, false, passive(), system), ScriptedSystem::Exited);
  // With no environment, both shell and msiexec are tried by bare name. started holds only the
  // msiexec command, so a start that fails is not recorded there.
  EXPECT_EQ(system.log, (std::vector<std::string>{"start powershell.exe", "start msiexec.exe", "exit 0"}));
  EXPECT_EQ(system.started.at(0), msi_direct_command(std::nullopt, msi, passive()));
}

}  // namespace
}  // namespace kov::updater
