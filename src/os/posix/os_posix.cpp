// The OS layer on POSIX (Linux): native strings are bytes, errors are errno.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "os/os.h"
#include "os/process_args.h"
#include "text/utf.h"

// The process environment, copied entry by entry for each child.
extern char** environ;

namespace kov::os {

// ---------------------------------------------------------------------------
// Native strings and paths

OsString from_text(std::string_view text) { return OsString(text); }

// Valid UTF-8 bytes come back unchanged as text.
std::optional<std::string> to_text(const OsString& s) {
  if (!text::is_valid_utf8(s)) return std::nullopt;
  return s;
}

// An absolute component replaces the base. join("/a","b") and join("/a/","b") both give "/a/b",
// join("","b") gives "b", and join("/a","/c") gives "/c".
OsString join(const OsString& base, const OsString& component) {
  if (!component.empty() && component.front() == '/') return component;
  if (base.empty() || base.back() == '/') return base + component;
  return base + '/' + component;
}

// Trailing separators are dropped first. "/a/b/" becomes "/a/b" and gives "/a". "a" gives the
// empty path, "/a" gives "/", and "/" or "" give nothing.
std::optional<OsString> parent(const OsString& path) {
  std::string p = path;
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  if (p.empty() || p == "/") return std::nullopt;
  const auto slash = p.rfind('/');
  if (slash == std::string::npos) return OsString();
  if (slash == 0) return OsString("/");
  p.resize(slash);
  while (p.size() > 1 && p.back() == '/') p.pop_back();
  return p;
}

// ---------------------------------------------------------------------------
// Errors

OsError error_from_code(int code) { return OsError::from_errno(code, std::strerror(code)); }

// Reads errno, so it must run right after the failed call, before anything else can change errno.
OsError last_error() { return error_from_code(errno); }

// ---------------------------------------------------------------------------
// Environment

namespace {

// getenv and setenv race in glibc; every use of the environment in this
// layer (reads, writes, the copy for a child) takes this lock.
std::mutex environment_lock;

}  // namespace

// The value is copied while the lock is held, because a later setenv may invalidate the pointer
// getenv returned.
std::optional<OsString> env(std::string_view name) {
  const std::string key(name);
  std::lock_guard guard(environment_lock);
  const char* v = std::getenv(key.c_str());
  if (v == nullptr) return std::nullopt;
  return OsString(v);
}

std::optional<std::string> env_text(std::string_view name) {
  auto v = env(name);
  if (!v) return std::nullopt;
  return to_text(*v);
}

void set_env(std::string_view name, const OsString& value) {
  const std::string key(name);
  std::lock_guard guard(environment_lock);
  ::setenv(key.c_str(), value.c_str(), 1);
}

void remove_env(std::string_view name) {
  const std::string key(name);
  std::lock_guard guard(environment_lock);
  ::unsetenv(key.c_str());
}

// APPDATA wins whenever it exists, even empty. XDG_CONFIG_HOME counts only when it is an absolute
// path; otherwise HOME=/home/u gives /home/u/.config.
std::optional<OsString> roaming_app_data() {
  if (auto appdata = env("APPDATA")) return appdata;
  if (auto xdg = env("XDG_CONFIG_HOME"); xdg && !xdg->empty() && xdg->front() == '/') return xdg;
  if (auto home = env("HOME"); home && !home->empty()) return join(*home, ".config");
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Files and folders

Result<void, OsError> create_dir_all(const OsString& path) {
  std::error_code ec;
  // An existing folder reports no error.
  std::filesystem::create_directories(path, ec);
  if (ec) return fail(error_from_code(ec.value()));
  return {};
}

bool has_metadata(const OsString& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

namespace {

// Writes every byte; false with errno set when a write fails.
bool write_all(int fd, std::string_view bytes) {
  // Partial writes continue with the remaining bytes and EINTR retries. A write of zero bytes ends
  // the loop as a failure.
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

Result<void, OsError> write_file(const OsString& path, std::string_view bytes) {
  // The File closes the descriptor on every return. The 0666 mode is reduced by the process umask.
  const File file(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
  if (file.native() < 0) return fail(last_error());
  if (!write_all(file.native(), bytes)) return fail(last_error());
  return {};
}

Result<void, OsError> replace_file(const OsString& from, const OsString& to) {
  // rename replaces an existing target in one step within one file system.
  if (::rename(from.c_str(), to.c_str()) != 0) return fail(last_error());
  return {};
}

Result<void, OsError> remove_file(const OsString& path) {
  if (::unlink(path.c_str()) != 0) return fail(last_error());
  return {};
}

Result<void, OsError> remove_dir(const OsString& path) {
  if (::rmdir(path.c_str()) != 0) return fail(last_error());
  return {};
}

void File::close() {
  // Clearing the flag keeps a later call or the destructor from closing the descriptor twice.
  if (open_) ::close(native_);
  open_ = false;
}

Result<File, OsError> open_lock_file(const OsString& path) {
  // No O_TRUNC, so an existing lock file keeps its contents.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return fail(last_error());
  return File(fd);
}

// flock locks belong to the open file description, so the lock lives exactly
// as long as this process keeps the file open.
bool try_lock_exclusive(const File& file) { return ::flock(file.native(), LOCK_EX | LOCK_NB) == 0; }

std::optional<OsString> temp_dir() {
  const auto dir = env_text("TMPDIR");
  // TMPDIR must be non-empty valid UTF-8; otherwise the answer is /tmp.
  return dir && !dir->empty() ? *dir : "/tmp";
}

Result<OsString, OsError> make_unique_dir(const OsString& parent) {
  // mkdtemp replaces the XXXXXX in place and creates the folder with mode 0700, so the returned
  // path is the filled-in pattern.
  OsString pattern = parent + "/.tmpXXXXXX";
  if (::mkdtemp(pattern.data()) == nullptr) return fail(last_error());
  return pattern;
}

// ---------------------------------------------------------------------------
// This process

std::uint32_t process_id() { return static_cast<std::uint32_t>(::getpid()); }

Result<OsString, OsError> executable_path() {
  std::string buf(256, '\0');
  for (;;) {
    // readlink neither NUL-terminates nor reports truncation. A result that fills the buffer may
    // be cut, so the buffer doubles (256, 512, …) until the link fits with room left over.
    const ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
    if (n < 0) return fail(last_error());
    if (static_cast<size_t>(n) < buf.size()) {
      buf.resize(static_cast<size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

std::vector<std::string> arguments() {
  // The kernel's record of argv: NUL-terminated texts, in order.
  std::ifstream file("/proc/self/cmdline", std::ios::binary);
  const std::string recorded{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  std::vector<std::string> args;
  for (std::size_t at = 0; at < recorded.size();) {
    std::size_t end = recorded.find('\0', at);
    if (end == std::string::npos) end = recorded.size();
    args.push_back(recorded.substr(at, end - at));
    at = end + 1;
  }
  return args;
}

// ---------------------------------------------------------------------------
// Child processes

namespace {

// This process's environment with the command's variables set in the copy.
std::vector<std::string> child_environment(const Command& c) {
  std::vector<std::string> vars;
  std::lock_guard guard(environment_lock);
  for (char** e = environ; *e != nullptr; ++e) {
    std::string_view entry(*e);
    // A command variable overrides an entry only when that name is followed by '='. With
    // {"PATH","/x"}, "PATH=/bin" is dropped and "PATH=/x" appended, while "PATHX=1" stays.
    const bool overridden = std::any_of(c.env.begin(), c.env.end(), [&](const auto& kv) {
      return entry.size() > kv.first.size() && entry.substr(0, kv.first.size()) == kv.first &&
             entry[kv.first.size()] == '=';
    });
    if (!overridden) vars.emplace_back(entry);
  }
  for (const auto& [name, value] : c.env) vars.push_back(name + "=" + value);
  return vars;
}

// The pointers point into v, which must outlive the result. The final null ends the list as argv
// and envp require.
std::vector<char*> c_strings(std::vector<std::string>& v) {
  std::vector<char*> out;
  for (auto& s : v) out.push_back(s.data());
  out.push_back(nullptr);
  return out;
}

// Frees the file actions on every path out of run_captured.
struct SpawnActions {
  posix_spawn_file_actions_t actions;
  SpawnActions() { posix_spawn_file_actions_init(&actions); }
  ~SpawnActions() { posix_spawn_file_actions_destroy(&actions); }
};

Result<pid_t, OsError> spawn(const Command& c, const posix_spawn_file_actions_t* actions) {
  if (holds_nul(c)) return fail(nul_error());
  // argv[0] is the program path itself.
  std::vector<std::string> argv_strings{c.program};
  argv_strings.insert(argv_strings.end(), c.args.begin(), c.args.end());
  auto env_strings = child_environment(c);
  auto argv = c_strings(argv_strings);
  auto envp = c_strings(env_strings);
  pid_t pid = 0;
  // posix_spawn takes the program by path and does no PATH search. It returns its error number
  // rather than setting errno.
  if (const int rc = ::posix_spawn(&pid, c.program.c_str(), actions, nullptr, argv.data(), envp.data()); rc != 0)
    return fail(error_from_code(rc));
  return pid;
}

}  // namespace

OsString find_program(const OsString& program) {
  // A name containing either separator is returned unchanged. Otherwise PATH, split at ':', is
  // searched, and the name itself comes back when PATH is missing or nothing matches.
  if (program.find_first_of("/\\") != OsString::npos) return program;
  const auto search_path = env("PATH");
  if (!search_path) return program;
  return search_folders(*search_path, ':', program).value_or(program);
}

Result<void, OsError> start_detached(const Command& command) {
  const pid_t pid = KOV_TRY(spawn(command, nullptr));
  // Never waited for by the caller; reap it so it leaves no zombie behind.
  std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
  return {};
}

Result<Completed, OsError> run_captured(const Command& command, std::chrono::milliseconds bound) {
  // One deadline covers the whole run: the waits for output and for the process's end.
  const auto deadline = std::chrono::steady_clock::now() + bound;
  int out_pipe[2], err_pipe[2];
  // O_CLOEXEC keeps the pipe ends out of the child. The dup2 copies onto 1 and 2 do not carry that
  // flag, so only those reach it.
  if (::pipe2(out_pipe, O_CLOEXEC) != 0) return fail(last_error());
  File out_r(out_pipe[0]), out_w(out_pipe[1]);
  if (::pipe2(err_pipe, O_CLOEXEC) != 0) return fail(last_error());
  File err_r(err_pipe[0]), err_w(err_pipe[1]);

  SpawnActions sa;
  posix_spawn_file_actions_addopen(&sa.actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&sa.actions, out_w.native(), 1);
  posix_spawn_file_actions_adddup2(&sa.actions, err_w.native(), 2);
  const pid_t pid = KOV_TRY(spawn(command, &sa.actions));
  // The parent's write ends must be closed, or the reads would never see end-of-file after the
  // child exits.
  out_w.close();
  err_w.close();

  // A process descriptor lets the wait share the deadline with the reads.
  File pidfd;
  // If pidfd_open fails, the loop ends once both pipes close, and the final waitpid then waits
  // with no deadline.
  if (const long fd = ::syscall(SYS_pidfd_open, pid, 0); fd >= 0) pidfd = File(static_cast<int>(fd));

  Completed done;
  bool out_open = true, err_open = true, exited = false;
  auto remaining_ms = [&] {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Clamped at zero, so a passed deadline polls without waiting.
    return static_cast<int>(std::max<long long>(0, left.count()));
  };
  while (out_open || err_open || (!exited && pidfd.is_open())) {
    // A descriptor of -1 makes poll ignore that entry.
    pollfd fds[3] = {{out_open ? out_r.native() : -1, POLLIN, 0},
                     {err_open ? err_r.native() : -1, POLLIN, 0},
                     {exited || !pidfd.is_open() ? -1 : pidfd.native(), POLLIN, 0}};
    const int timeout = remaining_ms();
    const int n = ::poll(fds, 3, timeout);
    if (n < 0 && errno == EINTR) continue;
    // The child is killed and reaped before the error is returned, so it leaves no zombie.
    if (n < 0) {
      const OsError e = last_error();
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return fail(e);
    }
    // Zero ready descriptors means the deadline passed.
    if (n == 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, nullptr, 0);
      return fail(OsError(OsError::KindOnly{text::OsErrorKind::TimedOut}));
    }
    // Each ready stream gets one read of up to 4096 bytes per round. End-of-file (also after a
    // hang-up) or any error other than EINTR marks the stream closed.
    auto drain = [](pollfd& p, bool& open, std::string& sink) {
      if (!open || p.revents == 0) return;
      char buf[4096];
      const ssize_t r = ::read(p.fd, buf, sizeof buf);
      if (r > 0) sink.append(buf, static_cast<size_t>(r));
      else if (r == 0 || errno != EINTR) open = false;
    };
    drain(fds[0], out_open, done.out);
    drain(fds[1], err_open, done.err);
    // A readable pidfd only marks the end of the process; the process is reaped below.
    if (!exited && fds[2].revents != 0) exited = true;
  }

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return fail(last_error());
  }
  // A normal exit gives its status; a signal gives 128 plus its number, so SIGKILL (9) gives 137.
  done.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return done;
}

// ---------------------------------------------------------------------------
// System

std::optional<WindowsVersion> windows_version() { return std::nullopt; }

bool runs_windows_programs() { return false; }

bool ucrt_present() { return true; }

// A failed write is ignored.
void write_stderr(std::string_view bytes) { write_all(2, bytes); }

void write_stdout(std::string_view bytes) {
  // A write to a pipe without a reader raises SIGPIPE, which ends the
  // process: keep it blocked on this thread and take back the one raised.
  sigset_t pipe_signal, old_mask, pending;
  sigemptyset(&pipe_signal);
  sigaddset(&pipe_signal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipe_signal, &old_mask);
  // A SIGPIPE already pending before the write is left alone; only one raised by this write is
  // taken back.
  sigpending(&pending);
  const bool already_pending = sigismember(&pending, SIGPIPE);
  if (!write_all(1, bytes) && errno == EPIPE && !already_pending) {
    const timespec at_once{};
    // The zero timeout takes the pending signal without waiting; only EINTR repeats the attempt.
    while (sigtimedwait(&pipe_signal, nullptr, &at_once) < 0 && errno == EINTR) {
    }
  }
  // The thread's earlier signal mask comes back once the write is done.
  pthread_sigmask(SIG_SETMASK, &old_mask, nullptr);
}

// The Linux start-up stays free of any GUI toolkit: the box is its title and
// text on standard error.
void show_error_box(std::string_view title, std::string_view text) {
  std::string message;
  // The title on one line, then the text, each ending in a newline.
  message.append(title).append("\n").append(text).append("\n");
  write_stderr(message);
}

}  // namespace kov::os
