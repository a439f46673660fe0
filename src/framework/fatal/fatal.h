#pragma once

// The failure report and the immediate abnormal end: for failures that leave
// the process nothing sound to do. No unwinding, no clean-up, no exit code 0.

#include <source_location>
#include <string_view>

namespace kov::fatal {

// Writes "thread '<name>' panicked at <file>:<line>:<column>:" and the message
// to standard error, then ends the process at once (abort on POSIX, the
// fast-fail mechanism with FAST_FAIL_FATAL_APP_EXIT on Windows).
[[noreturn]] void fail(std::string_view message, std::source_location where = std::source_location::current());

}  // namespace kov::fatal
