#pragma once

// The operating-system layer: the one narrow interface through which the
// start-up, the shell and the updater reach the platform. One implementation
// per platform (posix/, win32/); everything above it is platform-neutral but
// the web-view back ends (framework/gtk, framework/nowebview), which are
// platform code by nature.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "base/result.h"
#include "text/os_error.h"

namespace kov::os {

// ---------------------------------------------------------------------------
// Native strings and paths

// What the platform hands out for paths and environment values: UTF-16 on
// Windows (possibly with unpaired surrogates), bytes on POSIX (possibly not
// UTF-8). Kept as is until a caller asks for text.
#ifdef _WIN32
using OsString = std::wstring;
#else
using OsString = std::string;
#endif

// UTF-8 text as a native string.
OsString from_text(std::string_view text);
// The native string as UTF-8 text, or nothing when it is not valid Unicode.
std::optional<std::string> to_text(const OsString& s);

// Joins one more component by the platform's rule (on Windows: drives, UNC
// prefixes and leading separators as the Windows path rules treat them).
OsString join(const OsString& base, const OsString& component);
// The path without its last component; nothing for a path that has none.
std::optional<OsString> parent(const OsString& path);

// ---------------------------------------------------------------------------
// Errors

// Every fallible call answers Result<T, OsError>: the value, or the system's
// error.
using text::OsError;

// The error the last failed system call left (GetLastError / errno).
OsError last_error();
// The error for one system error code (Windows code / errno).
OsError error_from_code(int code);

// ---------------------------------------------------------------------------
// Environment (process-wide; inherited by children started afterwards)

// The variable's value, any bytes; nothing when it does not exist. A
// variable that exists with an empty value is present.
std::optional<OsString> env(std::string_view name);
// The value as UTF-8 text; nothing when absent or not valid Unicode.
std::optional<std::string> env_text(std::string_view name);
void set_env(std::string_view name, const OsString& value);
// Removes the variable; a missing one is no error.
void remove_env(std::string_view name);

// The roaming application-data folder: APPDATA when set; on POSIX otherwise
// the XDG config folder. Nothing when none can be had.
std::optional<OsString> roaming_app_data();

// ---------------------------------------------------------------------------
// Files and folders

// Creates the folder with its missing parents; an existing folder is fine.
Result<void, OsError> create_dir_all(const OsString& path);
// True when the path's metadata can be had, links followed; a folder passes.
bool has_metadata(const OsString& path);
// Creates or truncates the file (read, write and delete sharing) and writes
// every byte.
Result<void, OsError> write_file(const OsString& path, std::string_view bytes);
// Moves `from` over `to`, replacing it in one step.
Result<void, OsError> replace_file(const OsString& from, const OsString& to);
Result<void, OsError> remove_file(const OsString& path);
// Removes a folder that is empty; fails for any other.
Result<void, OsError> remove_dir(const OsString& path);
// The system's folder for temporary files as the system names it, unchecked:
// on Windows GetTempPathW's answer (nothing when it fails); on POSIX TMPDIR
// when it holds non-empty text, else /tmp.
std::optional<OsString> temp_dir();
// Creates a new folder of a name no one else has inside `parent`, readable
// by this user alone on POSIX; its path.
Result<OsString, OsError> make_unique_dir(const OsString& parent);

// An open file, closed when the object ends. Not inherited by children.
class File {
 public:
#ifdef _WIN32
  using Native = void*;
#else
  using Native = int;
#endif
  File() = default;
  explicit File(Native native) : native_(native), open_(true) {}
  File(File&& other) noexcept { *this = std::move(other); }
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      close();
      native_ = other.native_;
      open_ = std::exchange(other.open_, false);
    }
    return *this;
  }
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() { close(); }

  bool is_open() const { return open_; }
  Native native() const { return native_; }
  void close();

 private:
  Native native_{};
  bool open_ = false;
};

// Opens the file for reading and writing with full sharing, creating it when
// missing and never truncating it.
Result<File, OsError> open_lock_file(const OsString& path);
// Tries an exclusive lock on the whole file without waiting. The lock lasts
// while the file stays open.
bool try_lock_exclusive(const File& file);

// ---------------------------------------------------------------------------
// This process

std::uint32_t process_id();
// The running executable as the system reports it.
Result<OsString, OsError> executable_path();
// The command line as texts, program path first: on Windows split from the
// process's own command line by the Windows rules, on POSIX argv unchanged.
// Read afresh at every call.
std::vector<std::string> arguments();

// ---------------------------------------------------------------------------
// Child processes

struct Command {
  OsString program{};
  std::vector<OsString> args{};  // without the program
  // Set in the child's copy of this process's environment.
  std::vector<std::pair<std::string, OsString>> env{};
};

// The program to start for `program`: a name with a separator in it (either
// one) as it is; a bare name ("schtasks", "powershell.exe") the first match
// of the program search in the folders of PATH, on Windows with ".exe"
// added to a name without an extension; the name itself when nothing
// matches. The process starts below take programs by path only.
OsString find_program(const OsString& program);

// Starts the program with this process's environment and lets it run on its
// own; its handles are released at once.
Result<void, OsError> start_detached(const Command& command);

struct Completed {
  int exit_code = 0;
  std::string out;
  std::string err;
};

// Starts the program with standard input on the null device and both output
// streams on pipes, reads them until closed and waits for the end. A program
// still running at `bound` is ended and gives Kind(TimedOut).
Result<Completed, OsError> run_captured(const Command& command, std::chrono::milliseconds bound);

// ---------------------------------------------------------------------------
// System

struct WindowsVersion {
  std::uint32_t major = 0, minor = 0, build = 0;
  bool operator==(const WindowsVersion&) const = default;
};
// GetVersionExW's answer; nothing off Windows or when the call fails.
std::optional<WindowsVersion> windows_version();
// Windows 7 (and Server 2008 R2): version 6.1, asked afresh.
inline bool is_win7() {
  const auto v = windows_version();
  return v && v->major == 6 && v->minor == 1;
}

// True where programs and installers made for Windows (.exe, .msi) run: on
// Windows.
bool runs_windows_programs();

// True when the universal C runtime can be loaded (always true off Windows).
bool ucrt_present();

// Writes every byte to standard error, if this process has one (a Windows
// GUI process has one only when its starter supplied it).
void write_stderr(std::string_view bytes);
// The same for standard output. A pipe whose reader has gone drops the
// bytes; it never ends the process.
void write_stdout(std::string_view bytes);

// A modal error box with one OK button; returns once it has been closed.
void show_error_box(std::string_view title, std::string_view text);

// ---------------------------------------------------------------------------
// The running system as pages may ask for it, and the immediate abnormal end

// The system's name in the script API's forms: "linux" or "win32".
std::string_view platform_name();
// "Linux" or "Windows_NT".
std::string_view system_type();
// The kernel's release ("6.1.0-18-amd64"), or the Windows version as
// "major.minor.build"; nothing when the system does not tell.
std::optional<std::string> system_release();
// The language the user's messages are shown in, as a BCP 47 tag ("de-AT");
// nothing for the C locale or when the system does not tell.
std::optional<std::string> user_locale();

// Ends the process at once: no unwinding, no clean-up, no exit code 0 (abort
// on POSIX, the fast-fail mechanism with FAST_FAIL_FATAL_APP_EXIT on Windows).
[[noreturn]] void end_abnormally();

}  // namespace kov::os
