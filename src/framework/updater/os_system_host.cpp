#include "os_system_host.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "os/os.h"
#include "text/os_error.h"

namespace kov::updater {
namespace {

os::Command to_os(const Command& command) {
  os::Command out{os::from_text(command.program), {}, {}};
  for (const auto& arg : command.arguments) out.args.push_back(os::from_text(arg));
  return out;
}

}  // namespace

std::optional<std::string> OsSystemHost::start_process(const Command& command) {
  if (const auto error = os::start_detached(to_os(command))) return text::plain_error(*error);
  return std::nullopt;
}

std::optional<int> OsSystemHost::run_process(const Command& command) {
  // Only schtasks runs this way; its answer comes in moments, the bound only
  // keeps a hung one from holding the update forever.
  const auto completed = os::run_captured(to_os(command), std::chrono::minutes(5));
  if (!completed) return std::nullopt;
  return completed.value().exit_code;
}

bool OsSystemHost::move_file(const std::string& from, const std::string& to) {
  return !os::replace_file(os::from_text(from), os::from_text(to));
}

std::optional<std::string> OsSystemHost::environment(const std::string& name) { return os::env_text(name); }

std::optional<std::string> OsSystemHost::executable_path() {
  const auto path = os::executable_path();
  if (!path) return std::nullopt;
  return os::to_text(path.value());
}

std::string OsSystemHost::temp_dir() {
  std::error_code ec;
  const auto dir = std::filesystem::temp_directory_path(ec);
  if (ec) return {};
  const auto utf8 = dir.u8string();
  return std::string(utf8.begin(), utf8.end());
}

void OsSystemHost::exit_process(int code) { std::_Exit(code); }

}  // namespace kov::updater
