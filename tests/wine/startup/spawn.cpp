// Starts a Windows program the way a Windows starter does, for test drivers
// on the Unix side: Wine gives its programs the Unix environment's APPDATA
// of its own, and the program's Windows process id is known only here.
//
//   spawn.exe [NAME=VALUE | NAME]... -- program [arguments...]
//
// Sets each NAME=VALUE (removes each bare NAME), starts the program with
// this process's standard handles, prints "pid <id>" at once, waits for it
// and prints "exit <code in hex>". The program ends with this helper: a test
// that kills the helper leaves nothing behind.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "text/command_line.h"

int wmain(int argc, wchar_t** argv) {
  int i = 1;
  for (; i < argc && std::wstring(argv[i]) != L"--"; ++i) {
    const std::wstring setting = argv[i];
    const size_t eq = setting.find(L'=');
    if (eq == std::wstring::npos) SetEnvironmentVariableW(setting.c_str(), nullptr);
    else SetEnvironmentVariableW(setting.substr(0, eq).c_str(), setting.substr(eq + 1).c_str());
  }
  if (i + 1 >= argc) {
    std::fputs("usage: spawn.exe [NAME=VALUE | NAME]... -- program [arguments...]\n", stderr);
    return 2;
  }
  const std::wstring program = argv[i + 1];
  const std::vector<std::wstring> arguments(argv + i + 2, argv + argc);
  auto command_line = kov::text::join_command_line(program, arguments);

  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESTDHANDLES;
  HANDLE* slots[] = {&si.hStdInput, &si.hStdOutput, &si.hStdError};
  const DWORD ids[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (int s = 0; s < 3; ++s) {
    DuplicateHandle(GetCurrentProcess(), GetStdHandle(ids[s]), GetCurrentProcess(), slots[s], 0, TRUE,
                    DUPLICATE_SAME_ACCESS);
  }
  const HANDLE job = CreateJobObjectW(nullptr, nullptr);
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

  PROCESS_INFORMATION pi{};
  if (!command_line || !CreateProcessW(program.c_str(), command_line->data(), nullptr, nullptr, TRUE, CREATE_SUSPENDED,
                                       nullptr, nullptr, &si, &pi)) {
    std::fprintf(stderr, "spawn: cannot start the program (error %lu)\n", GetLastError());
    return 2;
  }
  AssignProcessToJobObject(job, pi.hProcess);
  // Before the program runs, so that its own output never comes first.
  std::printf("pid %lu\n", pi.dwProcessId);
  std::fflush(stdout);
  ResumeThread(pi.hThread);
  WaitForSingleObject(pi.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(pi.hProcess, &code);
  std::printf("exit 0x%08lX\n", code);
  return 0;
}
