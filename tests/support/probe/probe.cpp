// A stand-in for programs the system starts (the WebView2 runtime's
// "--version" run, a second process taking a lock). KOV_PROBE_MODE says
// what it does:
//   (unset)      exit 0
//   fail         print an error on standard error, exit 1
//   echo         print its arguments, one per line in diagnostic form, then
//                WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS and the bytes standard
//                input holds; exit 7
//   record       as echo, but into the file KOV_PROBE_RECORD names, for
//                callers that discard the output
//   args         write its arguments, one per line in diagnostic form, into
//                the file KOV_PROBE_RECORD names (replaced in one step once
//                complete), without touching standard input; exit 0
//   hang         never end
//   lock <path>  exit 0 when it gets the exclusive lock on the file, 3 when refused
#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>

#include "os/os.h"
#include "text/diagnostic.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#else
#include <unistd.h>
#endif

int main() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  const auto args = kov::os::arguments();
  const std::string mode = kov::os::env_text("KOV_PROBE_MODE").value_or("");
  if (mode == "fail") {
    std::fputs("msedgewebview2: cannot start the browser process\n", stderr);
    return 1;
  }
  if (mode == "echo" || mode == "record") {
    std::string report;
    for (size_t i = 1; i < args.size(); ++i) report += "arg " + kov::text::debug_text(args[i]) + "\n";
    const auto browser_arguments = kov::os::env_text("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS");
    report += "env " + (browser_arguments ? kov::text::debug_text(*browser_arguments) : "None") + "\n";
    const std::string input(std::istreambuf_iterator<char>(std::cin), {});
    report += "stdin " + std::to_string(input.size()) + "\n";
    if (mode == "echo") {
      std::cout << report;
    } else if (const auto record = kov::os::env("KOV_PROBE_RECORD")) {
      (void)kov::os::write_file(*record, report);
    }
    return 7;
  }
  if (mode == "args") {
    std::string report;
    for (size_t i = 1; i < args.size(); ++i) report += "arg " + kov::text::debug_text(args[i]) + "\n";
    if (const auto record = kov::os::env("KOV_PROBE_RECORD")) {
      const auto partial = *record + kov::os::from_text(".partial");
      if (kov::os::write_file(partial, report)) (void)kov::os::replace_file(partial, *record);
    }
    return 0;
  }
  if (mode == "hang") {
    for (;;) {
#ifdef _WIN32
      Sleep(INFINITE);
#else
      pause();
#endif
    }
  }
  if (mode == "lock" && args.size() > 1) {
    auto file = kov::os::open_lock_file(kov::os::from_text(args[1]));
    if (!file) return 2;
    return kov::os::try_lock_exclusive(file.value()) ? 0 : 3;
  }
  return 0;
}
