/*
 * Answers the os layer's questions about the running Win32 system: fixed platform and system
 * names, the release built from windows_version, the user's locale name, and an immediate process
 * end through the fast-fail interrupt.
 */
#include <windows.h>

#include "os/os.h"

namespace kov::os {

std::string_view platform_name() { return "win32"; }

std::string_view system_type() { return "Windows_NT"; }

std::optional<std::string> system_release() {
  const auto v = windows_version();
  if (!v) return std::nullopt;
  // Example: a version of 10, 0 and 19045 gives "10.0.19045"; no version gives no release.
  return std::to_string(v->major) + "." + std::to_string(v->minor) + "." + std::to_string(v->build);
}

std::optional<std::string> user_locale() {
  wchar_t name[LOCALE_NAME_MAX_LENGTH];
  if (GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) == 0) return std::nullopt;
  std::string tag;
  for (const wchar_t* c = name; *c; ++c) tag += static_cast<char>(*c);  // locale names are ASCII
  return tag;
}

void end_abnormally() {
  // __fastfail(FAST_FAIL_FATAL_APP_EXIT): the code travels in ECX.
  __asm__ volatile("int $0x29" : : "c"(FAST_FAIL_FATAL_APP_EXIT) : "memory");
  __builtin_unreachable();
}

}  // namespace kov::os
