#include "framework/fatal/fatal.h"

#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <cstdlib>
#endif

#include "os/os.h"

namespace kov::fatal {

namespace {

// Static initialisation runs on the thread that goes on to call main.
const std::thread::id main_thread = std::this_thread::get_id();

[[noreturn]] void end_now() {
#ifdef _WIN32
  // __fastfail(FAST_FAIL_FATAL_APP_EXIT): the code travels in ECX.
  __asm__ volatile("int $0x29" : : "c"(FAST_FAIL_FATAL_APP_EXIT) : "memory");
  __builtin_unreachable();
#else
  std::abort();
#endif
}

}  // namespace

void fail(std::string_view message, std::source_location where) {
  const bool on_main = std::this_thread::get_id() == main_thread;
  std::string report = "thread '";
  report += on_main ? "main" : "<unnamed>";
  report += "' panicked at ";
  report += where.file_name();
  report += ':' + std::to_string(where.line()) + ':' + std::to_string(where.column()) + ":\n";
  report += message;
  report += '\n';
  os::write_stderr(report);
  end_now();
}

}  // namespace kov::fatal
