// Started by command_line_windows_test with a command line that
// join_command_line built. Exits 0 when the C runtime's arguments, and
// split_command_line of the raw command line, equal what the parent put in
// KOV_EXPECTED_ARGS (the program and each argument as UTF-16 hex, one per line).
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "text/command_line.h"

namespace {

std::vector<std::wstring> expected_arguments() {
  std::vector<std::wstring> expected;
  wchar_t buffer[32767];
  const DWORD length = GetEnvironmentVariableW(L"KOV_EXPECTED_ARGS", buffer, 32767);
  std::wstring current;
  for (DWORD i = 0; i < length; ++i) {
    if (buffer[i] == L'\n') {
      expected.push_back(current);
      current.clear();
      continue;
    }
    current += static_cast<wchar_t>(std::stoul(std::wstring(buffer + i, 4), nullptr, 16));
    i += 3;
  }
  return expected;
}

void report(const char* what, const std::vector<std::wstring>& args) {
  std::fprintf(stderr, "%s:", what);
  for (const auto& arg : args) {
    std::fprintf(stderr, " [");
    for (const wchar_t c : arg) std::fprintf(stderr, "%04x", static_cast<unsigned>(c));
    std::fprintf(stderr, "]");
  }
  std::fprintf(stderr, "\n");
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const auto expected = expected_arguments();
  const std::vector<std::wstring> runtime(argv, argv + argc);
  const auto ours = kov::text::split_command_line(std::wstring_view(GetCommandLineW()));
  if (runtime == expected && ours == expected) return 0;
  report("expected", expected);
  report("runtime", runtime);
  report("split_command_line", ours);
  return 1;
}
