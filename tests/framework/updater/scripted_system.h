#pragma once

// A machine as the updater's system side sees it, for tests: which programs
// start, what the waited-for ones answer, whether files move; every call is
// recorded. Ending the process records the exit code and throws Exited, which
// stands for the end: nothing after it runs.

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "framework/updater/updater_host.h"

namespace kov::updater {

class ScriptedSystem final : public SystemHost {
 public:
  struct Exited {};

  std::map<std::string, std::string> env = {{"SYSTEMROOT", "C:\\Windows"}};
  std::optional<std::string> executable = "C:\\Program Files\\Kovdesk\\kovdesk.exe";
  std::map<std::string, int> exit_codes;  // by the command's first argument; others cannot run
  std::vector<std::string> unstartable;   // programs that fail to start
  bool can_move = true;
  std::string temp = "C:\\Temp\\";
  std::vector<std::string> args;
  bool windows = true;

  std::vector<std::string> log;
  std::vector<Command> started;
  std::optional<int> exited;

  Result<void, text::OsError> start_process(const Command& c) override {
    log.push_back("start " + c.program);
    if (std::find(unstartable.begin(), unstartable.end(), c.program) != unstartable.end()) return not_found();
    started.push_back(c);
    return {};
  }
  Result<int, text::OsError> run_process(const Command& c) override {
    log.push_back("run " + c.program + " " + c.arguments.at(0) + " " + c.arguments.at(2));
    const auto it = exit_codes.find(c.arguments.at(0));
    if (it == exit_codes.end()) return not_found();
    return it->second;
  }
  Result<void, text::OsError> move_file(const std::string& from, const std::string& to) override {
    log.push_back("move " + from + " -> " + to);
    if (!can_move) return fail(text::OsError(text::OsError::KindOnly{text::OsErrorKind::PermissionDenied}));
    return {};
  }
  std::optional<std::string> environment(const std::string& name) override {
    const auto it = env.find(name);
    return it == env.end() ? std::nullopt : std::optional(it->second);
  }
  Result<std::string, text::OsError> executable_path() override {
    if (!executable) return not_found();
    return *executable;
  }
  std::vector<std::string> arguments() override { return args; }
  std::string temp_dir() override { return temp; }
  void exit_process(int code) override {
    log.push_back("exit " + std::to_string(code));
    exited = code;
    throw Exited{};
  }
  bool runs_windows_installers() override { return windows; }

 private:
  static Failure<text::OsError> not_found() {
    return fail(text::OsError(text::OsError::Message{text::OsErrorKind::NotFound, "not found"}));
  }
};

}  // namespace kov::updater
