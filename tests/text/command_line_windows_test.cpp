// The quoting checked against the real parser: a child process started with
// a joined command line must receive exactly the arguments it was given.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "text/command_line.h"

namespace kov::text {
namespace {

// The checker is expected in the same folder as this test's executable; the path is cut just after
// its last backslash.
std::wstring checker_path() {
  wchar_t self[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring path(self, length);
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"argv_check.exe";
}

// Each UTF-16 unit becomes four lowercase hex digits and each argument ends with a line feed, so
// {L"a", L""} encodes as "0061\n\n", the form argv_check decodes.
std::wstring encode(const std::vector<std::wstring>& args) {
  std::wstring out;
  for (const auto& arg : args) {
    for (const wchar_t c : arg) {
      wchar_t hex[5];
      // A size of 5 leaves room for the four digits and the terminator.
      std::swprintf(hex, 5, L"%04x", static_cast<unsigned>(c));
      out += hex;
    }
    out += L'\n';
  }
  return out;
}

// Starts the checker with `arguments` and answers its exit code.
DWORD run_checker(const std::vector<std::wstring>& arguments) {
  const std::wstring program = checker_path();
  std::vector<std::wstring> expected{program};
  expected.insert(expected.end(), arguments.begin(), arguments.end());
  // CreateProcessW below gets a null environment, so the child inherits this variable from this
  // process.
  SetEnvironmentVariableW(L"KOV_EXPECTED_ARGS", encode(expected).c_str());

  std::wstring line = *join_command_line(program, arguments);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  // line.data() gives the writable buffer CreateProcessW requires for the command line.
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    ADD_FAILURE() << "CreateProcessW failed: " << GetLastError();
    // An all-ones code is never 0, so the caller's check fails as well.
    return ~DWORD{0};
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return code;
}

TEST(CommandLineOnWindows, ChildReceivesTableArguments) {
  const std::vector<std::vector<std::wstring>> cases = {
      {},
      {L"--profile", L"work"},
      {L"--profile", L""},
      {L"a b", L"\t", L" "},
      {L"say \"hi\"", L"\"", L"\"\"", L"a\"b"},
      {L"C:\\dir\\", L"C:\\my dir\\", L"\\\\server\\share\\", L"a\\\\\"b c"},
      {L"管理 后台", L"\u3000", L"\U0001F600 x"},
  };
  for (const auto& arguments : cases) EXPECT_EQ(run_checker(arguments), 0u);
}

TEST(CommandLineOnWindows, ChildReceivesGeneratedArguments) {
  // One piece is two backslashes and a quote, the run that needs doubled backslashes plus an
  // escaped quote when joined.
  const std::wstring_view alphabet[] = {L"\"", L"\\", L" ", L"\t", L"a", L"\\\\\"", L"程"};
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    std::vector<std::wstring> arguments(rng() % 4);
    for (auto& argument : arguments) {
      for (auto n = rng() % 7; n > 0; --n) argument += alphabet[rng() % std::size(alphabet)];
    }
    ASSERT_EQ(run_checker(arguments), 0u) << "round " << round;
  }
}

}  // namespace
}  // namespace kov::text
