/*
 * Reports the running system to the portable layer: fixed platform names, the kernel release from
 * uname, a language tag built from the locale environment variables, and abnormal termination
 * through abort.
 */
#include <sys/utsname.h>

#include <cstdlib>

#include "os/os.h"

namespace kov::os {

std::string_view platform_name() { return "linux"; }

std::string_view system_type() { return "Linux"; }

std::optional<std::string> system_release() {
  utsname names{};
  if (::uname(&names) != 0) return std::nullopt;
  return std::string(names.release);
}

// The locale categories in the order that decides the messages' language:
// "de_AT.UTF-8@euro" gives "de-AT".
std::optional<std::string> user_locale() {
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    auto value = env_text(name);
    if (!value || value->empty()) continue;
    // The tag ends at the first '.' or '@'; with neither, find_first_of gives npos and substr
    // keeps the whole value.
    auto tag = value->substr(0, value->find_first_of(".@"));
    // A C or POSIX locale, or a value that starts with '.' or '@', ends the search with no tag
    // instead of moving on to the next variable.
    if (tag == "C" || tag == "POSIX" || tag.empty()) return std::nullopt;
    for (auto& c : tag)
      if (c == '_') c = '-';
    return tag;
  }
  return std::nullopt;
}

void end_abnormally() { std::abort(); }

}  // namespace kov::os
