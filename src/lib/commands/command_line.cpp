/*
 * Returns this process's arguments, program first: on Windows from os::arguments, elsewhere by
 * splitting the kernel's /proc/self/cmdline record.
 */
#include "lib/commands/command_line.h"

#ifdef _WIN32
#include "os/os.h"
#else
#include <fstream>
#include <iterator>
#endif

namespace kov::shell {

std::vector<std::string> command_line() {
#ifdef _WIN32
  return os::arguments(0, nullptr);
#else
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  std::string recorded((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> arguments;
  // Each NUL ends one argument, and a trailing NUL adds no empty entry: "a\0b\0" gives "a" at
  // 0..1, then "b" at 2..3, then stops at 4. An unreadable file gives no arguments.
  for (std::size_t at = 0; at < recorded.size();) {
    auto end = recorded.find('\0', at);
    if (end == std::string::npos) end = recorded.size();
    arguments.push_back(recorded.substr(at, end - at));
    at = end + 1;
  }
  return arguments;
#endif
}

}  // namespace kov::shell
