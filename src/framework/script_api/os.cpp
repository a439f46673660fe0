// The running system, as the Os module answers for it.

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/utsname.h>
#endif

#include "framework/core/invoke_json.h"
#include "framework/script_api/script_api.h"
#include "os/os.h"

namespace kov::framework::script_api {

namespace {

#ifdef _WIN32

constexpr const char* platform_name = "win32";
constexpr const char* type_name = "Windows_NT";

nlohmann::json version() {
  auto v = os::windows_version();
  if (!v) return nullptr;
  return std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->build);
}

// The user's locale as a BCP 47 tag, for example "en-US".
nlohmann::json locale() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return nullptr;
  std::string tag;
  for (const wchar_t* c = name; *c; ++c) tag += static_cast<char>(*c);  // locale names are ASCII
  return tag;
}

nlohmann::json temp_folder() {
  wchar_t path[MAX_PATH + 1];
  DWORD length = GetTempPathW(MAX_PATH + 1, path);
  if (length == 0 || length > MAX_PATH) return nullptr;
  return os::to_text(os::OsString(path, length)).value_or("");
}

#else

constexpr const char* platform_name = "linux";
constexpr const char* type_name = "Linux";

// The kernel's release, for example "6.1.0-18-amd64".
nlohmann::json version() {
  utsname names{};
  if (uname(&names) != 0) return nullptr;
  return std::string(names.release);
}

// The locale that messages are shown in, as a BCP 47 tag: "de_AT.UTF-8@euro"
// gives "de-AT". None for the C locale.
nlohmann::json locale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto value = os::env_text(name);
    if (!value || value->empty()) continue;
    auto tag = value->substr(0, value->find_first_of(".@"));
    if (tag == "C" || tag == "POSIX" || tag.empty()) return nullptr;
    for (auto& c : tag)
      if (c == '_') c = '-';
    return tag;
  }
  return nullptr;
}

// Read through the OS layer, which serialises the environment with the
// threads that set variables.
nlohmann::json temp_folder() {
  auto folder = os::env_text("TMPDIR");
  return folder && !folder->empty() ? *folder : "/tmp";
}

#endif

#if defined(__x86_64__) || defined(_M_X64)
constexpr const char* architecture = "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
constexpr const char* architecture = "aarch64";
#elif defined(__i386__) || defined(_M_IX86)
constexpr const char* architecture = "x86";
#else
#error "unknown architecture"
#endif

}  // namespace

void os_module(Invoke call) {
  const auto& command = call.command();
  if (command == "platform") call.resolve_text(platform_name);
  else if (command == "version") resolve_value(call, version());
  else if (command == "osType") call.resolve_text(type_name);
  else if (command == "arch") call.resolve_text(architecture);
  else if (command == "tempdir") resolve_value(call, temp_folder());
  else if (command == "locale") resolve_value(call, locale());
  else call.reject(unsupported("Os", command));
}

}  // namespace kov::framework::script_api
