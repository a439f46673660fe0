#include "framework/updater/os_system_host.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

#include "os/os.h"
#include "text/os_error.h"

namespace kov::updater {
namespace {

namespace fs = std::filesystem;

// A bare program name ("schtasks", "powershell.exe") is found by the program
// search, in the folders of PATH; on Windows ".exe" completes a name without
// an extension. The OS layer itself starts programs by path only.
os::OsString find_program(const std::string& program) {
  const os::OsString name = os::from_text(program);
  if (program.find_first_of("/\\") != std::string::npos) return name;
  const auto search_path = os::env("PATH");
  if (!search_path) return name;
#ifdef _WIN32
  constexpr wchar_t separator = L';';
  const os::OsString file = fs::path(name).has_extension() ? name : name + L".exe";
#else
  constexpr char separator = ':';
  const os::OsString& file = name;
#endif
  std::size_t start = 0;
  while (start <= search_path->size()) {
    std::size_t end = search_path->find(separator, start);
    if (end == os::OsString::npos) end = search_path->size();
    if (end > start) {
      const os::OsString candidate = os::join(search_path->substr(start, end - start), file);
      std::error_code ec;
      if (fs::is_regular_file(fs::path(candidate), ec)) return candidate;
    }
    start = end + 1;
  }
  return name;
}

os::Command to_os(const Command& command) {
  os::Command out{find_program(command.program), {}, {}};
  for (const auto& arg : command.arguments) out.args.push_back(os::from_text(arg));
  return out;
}

}  // namespace

Result<void, text::OsError> OsSystemHost::start_process(const Command& command) {
  return os::start_detached(to_os(command));
}

std::optional<int> OsSystemHost::run_process(const Command& command) {
  // Only schtasks runs this way; its answer comes in moments, the bound only
  // keeps a hung one from holding the update forever.
  const auto completed = os::run_captured(to_os(command), std::chrono::minutes(5));
  if (!completed) return std::nullopt;
  return completed.value().exit_code;
}

bool OsSystemHost::move_file(const std::string& from, const std::string& to) {
  return os::replace_file(os::from_text(from), os::from_text(to)).has_value();
}

std::optional<std::string> OsSystemHost::environment(const std::string& name) { return os::env_text(name); }

std::optional<std::string> OsSystemHost::executable_path() {
  const auto path = os::executable_path();
  if (!path) return std::nullopt;
  return os::to_text(path.value());
}

// As the system names it, unchecked: making a folder there says what is
// wrong with it, where a check here could only fall back to somewhere else.
std::string OsSystemHost::temp_dir() {
#ifdef _WIN32
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  if (length == 0 || length > MAX_PATH) return {};
  return os::to_text(std::wstring(buffer, length)).value_or(std::string());
#else
  const auto dir = os::env_text("TMPDIR");
  return dir && !dir->empty() ? *dir : "/tmp";
#endif
}

void OsSystemHost::exit_process(int code) { std::_Exit(code); }

bool OsSystemHost::runs_windows_installers() {
#ifdef _WIN32
  return true;
#else
  return false;
#endif
}

}  // namespace kov::updater
