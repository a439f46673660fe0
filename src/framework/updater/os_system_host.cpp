#include "framework/updater/os_system_host.h"

#include <chrono>
#include <cstdlib>

#include "os/os.h"

namespace kov::updater {
namespace {

os::Command to_os(const Command& command) {
  os::Command out{os::find_program(os::from_text(command.program)), {}, {}};
  for (const auto& arg : command.arguments) out.args.push_back(os::from_text(arg));
  return out;
}

}  // namespace

Result<void, text::OsError> OsSystemHost::start_process(const Command& command) {
  return os::start_detached(to_os(command));
}

Result<int, text::OsError> OsSystemHost::run_process(const Command& command) {
  // Only schtasks runs this way; its answer comes in moments, the bound only
  // keeps a hung one from holding the update forever.
  const auto completed = KOV_TRY(os::run_captured(to_os(command), std::chrono::minutes(5)));
  return completed.exit_code;
}

Result<void, text::OsError> OsSystemHost::move_file(const std::string& from, const std::string& to) {
  return os::replace_file(os::from_text(from), os::from_text(to));
}

std::optional<std::string> OsSystemHost::environment(const std::string& name) { return os::env_text(name); }

Result<std::string, text::OsError> OsSystemHost::executable_path() {
  const auto path = KOV_TRY(os::executable_path());
  auto text = os::to_text(path);
  if (!text) return fail(text::OsError(text::OsError::KindOnly{text::OsErrorKind::InvalidData}));
  return std::move(*text);
}

// As the system names it, unchecked: making a folder there says what is
// wrong with it, where a check here could only fall back to somewhere else.
std::string OsSystemHost::temp_dir() {
  auto folder = os::temp_dir();
  return folder ? os::to_text(*folder).value_or(std::string()) : std::string();
}

void OsSystemHost::exit_process(int code) { std::_Exit(code); }

bool OsSystemHost::runs_windows_installers() { return os::runs_windows_programs(); }

}  // namespace kov::updater
