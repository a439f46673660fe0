#include "framework/fatal/fatal.h"

#include <string>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#endif

namespace kov::fatal {

namespace {

// Static initialisation runs on the thread that goes on to call main.
const std::thread::id main_thread = std::this_thread::get_id();

void write_stderr(std::string_view bytes) {
#ifdef _WIN32
    // A GUI process has standard error only when its starter supplied one.
    HANDLE err = GetStdHandle(STD_ERROR_HANDLE);
    if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
    while (!bytes.empty()) {
        DWORD written = 0;
        if (!WriteFile(err, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0) return;
        bytes.remove_prefix(written);
    }
#else
    while (!bytes.empty()) {
        const ssize_t n = ::write(2, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        bytes.remove_prefix(static_cast<size_t>(n));
    }
#endif
}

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
    write_stderr(report);
    end_now();
}

}  // namespace kov::fatal
