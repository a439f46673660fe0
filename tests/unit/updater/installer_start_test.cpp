/*
 * Drives start_installer against a scripted SystemHost and uses the host's call log to check which
 * programs it starts, waits for or moves and how it ends the process. ScriptedSystem answers from
 * public fields that the test sets before the call, and records each call as one line in log so a
 * test can compare the whole sequence. The tests cover the exe path, the msi path with and without
 * the elevated task, the fallback to msiexec when the shell cannot start, and a missing
 * SYSTEMROOT. The started command is compared with exe_install_command, msi_install_command or
 * msi_direct_command.
 */
#include "framework/updater/installer_start.h"

#include <gtest/gtest.h>

#include <map>

#include "framework/updater/update_error.h"

namespace kov::updater {
namespace {

// A machine as the installer start sees it: which programs start, what the
// waited-for ones answer, whether files move; every call is recorded.
class ScriptedSystem final : public SystemHost {
 public:
  // Only SYSTEMROOT is set by default, so the expected program paths sit under C:\Windows;
  // clearing env makes bare program names appear instead.
  std::map<std::string, std::string> env = {{"SYSTEMROOT", "C:\\Windows"}};
  // Set to nullopt to model an executable path that cannot be read.
  std::optional<std::string> executable = "C:\\Program Files\\Kovdesk\\kovdesk.exe";
  // A first argument with no entry here makes run_process return nullopt, as for a program that
  // could not be run.
  std::map<std::string, int> exit_codes;  // by the command's first argument, for run_process
  std::vector<std::string> unstartable;  // programs that fail to start
  bool can_move = true;

  std::vector<std::string> log;
  std::vector<Command> started;
  std::optional<int> exited;

  // Unstartable programs are still logged but are not added to started, so started holds only
  // commands that launched.
  std::optional<std::string> start_process(const Command& c) override {
    log.push_back("start " + c.program);
    if (std::find(unstartable.begin(), unstartable.end(), c.program) != unstartable.end()) return "not found";
    started.push_back(c);
    return std::nullopt;
  }
  std::optional<int> run_process(const Command& c) override {
    // Logs the first and third arguments, which the expected logs show as the schtasks action and
    // the task name; at() throws if a command has fewer than three arguments.
    log.push_back("run " + c.program + " " + c.arguments.at(0) + " " + c.arguments.at(2));
    const auto it = exit_codes.find(c.arguments.at(0));
    if (it == exit_codes.end()) return std::nullopt;
    return it->second;
  }
  bool move_file(const std::string& from, const std::string& to) override {
    log.push_back("move " + from + " -> " + to);
    return can_move;
  }
  std::optional<std::string> environment(const std::string& name) override {
    const auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional(it->second);
  }
  std::optional<std::string> executable_path() override { return executable; }
  std::vector<std::string> arguments() override { return {}; }
  std::string temp_dir() override { return "C:\\Temp\\"; }
  // Only records the code; the test process keeps running, so start_installer returns and the log
  // can be checked.
  void exit_process(int code) override {
    log.push_back("exit " + std::to_string(code));
    exited = code;
  }
};

// The shell path expected when SYSTEMROOT is C:\Windows.
const std::string shell = "C:\\Windows\\System32\\WindowsPowerShell\\v1.0\\powershell.exe";
const std::string msi = "C:\\Temp\\.tmpX\\setup.msi";
const std::string task = "Update kovdesk - Skip UAC";

UpdaterConfig passive() {
  UpdaterConfig c;
  c.install_mode = InstallMode::passive;
  return c;
}

// The elevated flag is true here, yet no schtasks query appears in the log: an exe installer goes
// straight to the shell, and then the process exits with 0.
TEST(InstallerStart, InstallerProgramStartsThroughTheShellAndEnds) {
  ScriptedSystem system;
  start_installer({Installer::Kind::exe, "C:\\Temp\\.tmpX\\setup.exe"}, true, passive(), system);
  EXPECT_EQ(system.log, (std::vector<std::string>{"start " + shell, "exit 0"}));
  EXPECT_EQ(system.started.at(0), exe_install_command(shell, "C:\\Temp\\.tmpX\\setup.exe", passive()));
}

// When the shell cannot start, start_installer throws UpdateError and never calls exit_process.
TEST(InstallerStart, InstallerProgramThatCannotStartIsAnError) {
  ScriptedSystem system;
  system.unstartable = {shell};
  EXPECT_THROW(start_installer({Installer::Kind::exe, "C:\\T\\setup.exe"}, false, passive(), system), UpdateError);
  EXPECT_FALSE(system.exited);
}

// Each row: the elevated-task flag, the answers of the machine, what happens.
TEST(InstallerStart, WindowsInstallerRoads) {
  // The path the package is expected to be moved to before the elevated task runs: temp_dir
  // followed by a fixed name.
  const std::string moved = "C:\\Temp\\kovdesk.msi";
  // An empty package_given_to_shell means the shell never gets an msi command, either because the
  // task ran or because msiexec was started directly.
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
      {"flag off: schtasks never runs", false, {{"/QUERY", 0}, {"/RUN", 0}}, true, {}, "C:\\P\\kovdesk.exe",
       {"start " + shell, "exit 0"}, msi},
      {"no such task", true, {{"/QUERY", 1}}, true, {}, "C:\\P\\kovdesk.exe",
       {"run schtasks /QUERY " + task, "start " + shell, "exit 0"}, msi},
      {"schtasks cannot run", true, {}, true, {}, "C:\\P\\kovdesk.exe",
       {"run schtasks /QUERY " + task, "start " + shell, "exit 0"}, msi},
      {"task runs", true, {{"/QUERY", 0}, {"/RUN", 0}}, true, {}, "C:\\P\\kovdesk.exe",
       {"run schtasks /QUERY " + task, "move " + msi + " -> " + moved, "run schtasks /RUN " + task, "exit 0"}, ""},
      {"task fails after the move: the shell gets the moved package", true, {{"/QUERY", 0}, {"/RUN", 1}}, true, {},
       "C:\\P\\kovdesk.exe",
       {"run schtasks /QUERY " + task, "move " + msi + " -> " + moved, "run schtasks /RUN " + task, "start " + shell,
        "exit 0"},
       moved},
      {"package cannot move", true, {{"/QUERY", 0}, {"/RUN", 0}}, false, {}, "C:\\P\\kovdesk.exe",
       {"run schtasks /QUERY " + task, "move " + msi + " -> " + moved, "start " + shell, "exit 0"}, msi},
      {"executable unreadable: no task", true, {{"/QUERY", 0}, {"/RUN", 0}}, true, {}, std::nullopt,
       {"start " + shell, "exit 0"}, msi},
      {"shell cannot start: msiexec directly", false, {}, true, {shell}, "C:\\P\\kovdesk.exe",
       {"start " + shell, "start C:\\Windows\\System32\\msiexec.exe", "exit 0"}, ""},
  };
  // Each row gets a fresh system, so logs and started commands do not carry over between rows. For
  // example, in the row where the task fails after the move, QUERY answers 0, the move succeeds
  // and RUN answers 1, so the shell is started with the moved package rather than the original
  // one.
  for (const auto& c : cases) {
    ScriptedSystem system;
    system.exit_codes = c.exit_codes;
    system.can_move = c.can_move;
    system.unstartable = c.unstartable;
    system.executable = c.executable;
    start_installer({Installer::Kind::msi, msi}, c.elevated, passive(), system);
    EXPECT_EQ(system.log, c.log) << c.name;
    // With an unreadable executable, the expected command is built with an empty executable path.
    if (!c.package_given_to_shell.empty()) {
      ASSERT_EQ(system.started.size(), 1u) << c.name;
      EXPECT_EQ(system.started[0], msi_install_command(shell, c.package_given_to_shell, c.executable.value_or(""),
                                                       passive()))
          << c.name;
    }
  }
}

// Without SYSTEMROOT, both the shell and msiexec are tried by bare name. Because the shell cannot
// start, msiexec is the only started command, built with no system root.
TEST(InstallerStart, WithoutSystemRootTheBareNamesAreUsed) {
  ScriptedSystem system;
  system.env.clear();
  system.unstartable = {"powershell.exe"};
  start_installer({Installer::Kind::msi, msi}, false, passive(), system);
  EXPECT_EQ(system.log, (std::vector<std::string>{"start powershell.exe", "start msiexec.exe", "exit 0"}));
  EXPECT_EQ(system.started.at(0), msi_direct_command(std::nullopt, msi, passive()));
}

}  // namespace
}  // namespace kov::updater
