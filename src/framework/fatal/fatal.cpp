#include "framework/fatal/fatal.h"

#include <string>
#include <thread>

#include "os/os.h"

namespace kov::fatal {

namespace {

// Static initialisation runs on the thread that goes on to call main.
const std::thread::id main_thread = std::this_thread::get_id();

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
  os::end_abnormally();
}

}  // namespace kov::fatal
