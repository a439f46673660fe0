// The OS layer on Windows: native strings are UTF-16, errors are system
// error codes with the system's own message.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <random>

#include "os/os.h"
#include "os/process_args.h"
#include "text/command_line.h"
#include "text/utf.h"
#include "text/windows_path.h"

namespace kov::os {

namespace {

// Arguments and system texts may hold unpaired surrogates; where a text is
// needed regardless, each becomes U+FFFD.
std::string lossy_utf8(std::wstring_view s) {
  // Each step advances by the number of units the decoder reports for that code point, for example
  // two for a surrogate pair.
  const auto units = text::as_utf16(s);
  std::string out;
  for (size_t i = 0; i < units.size();) {
    const auto d = text::decode_utf16(units, i);
    text::append_utf8(out, d.valid ? d.code_point : U'\uFFFD');
    i += d.units;
  }
  return out;
}

bool is_separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Takes ownership of a handle; a failed call's null or invalid handle gives
// a closed file.
File owned(HANDLE h) { return h == nullptr || h == INVALID_HANDLE_VALUE ? File() : File(h); }

}  // namespace

// ---------------------------------------------------------------------------
// Native strings and paths

OsString from_text(std::string_view text) { return text::to_wide(text).value_or(OsString()); }

std::optional<std::string> to_text(const OsString& s) { return text::to_utf8(std::wstring_view(s)); }

// Works on a copy, so base is left unchanged.
OsString join(const OsString& base, const OsString& component) {
  OsString path = base;
  text::push_windows_path(path, component);
  return path;
}

// The prefix that windows_path_prefix reports is split off first, so it is never cut into.
std::optional<OsString> parent(const OsString& path) {
  const auto prefix = text::windows_path_prefix(std::wstring_view(path));
  std::wstring_view rest = std::wstring_view(path).substr(prefix.size());
  // Whether the remainder starts at a root is recorded before trailing separators are trimmed
  // away.
  const bool rooted = !rest.empty() && is_separator(rest.front());
  while (!rest.empty() && is_separator(rest.back())) rest.remove_suffix(1);
  if (rest.empty()) return std::nullopt;  // a bare prefix or root has no parent
  // For a remainder of "\a\b\", trimming gives "\a\b" and the cut lands at 2, so the result is
  // prefix + "\a". For a remainder of "\a" the cut is 0, and because the path is rooted it becomes
  // 1, giving prefix + "\".
  size_t cut = rest.find_last_of(L"\\/");
  // The parent of a single relative component is the prefix alone, which may be empty.
  if (cut == std::wstring_view::npos) return OsString(prefix);
  while (cut > 0 && is_separator(rest[cut - 1])) --cut;
  if (cut == 0 && rooted) cut = 1;  // keep the root
  return OsString(prefix).append(rest.substr(0, cut));
}

// ---------------------------------------------------------------------------
// Errors

OsError error_from_code(int code) {
  wchar_t buffer[2048];
  // Language id 0 lets the system pick the message language. Inserts are ignored, so the buffer
  // gets the template text unchanged.
  const DWORD n = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                 static_cast<DWORD>(code), 0, buffer, 2048, nullptr);
  // When no message exists, the lookup's own error is passed on together with the original code.
  if (n == 0) return OsError::from_windows_code(code, text::windows_system_message_missing(code, GetLastError()));
  return OsError::from_windows_code(code,
                                    text::windows_system_message(code, text::as_utf16(std::wstring_view(buffer, n))));
}

// This must run directly after the failing call, before any other call can overwrite the thread's
// last error.
OsError last_error() { return error_from_code(static_cast<int>(GetLastError())); }

// ---------------------------------------------------------------------------
// Environment

std::optional<OsString> env(std::string_view name) {
  const OsString wname = from_text(name);
  // A result of 0 is an empty value unless the call says the name is missing,
  // so clear what an earlier call left behind.
  SetLastError(ERROR_SUCCESS);
  // A zero-sized buffer asks for the size that is needed, and that size includes the terminating
  // NUL.
  DWORD size = GetEnvironmentVariableW(wname.c_str(), nullptr, 0);
  std::wstring value;
  for (;;) {
    if (size == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      return OsString();
    }
    value.resize(size);
    SetLastError(ERROR_SUCCESS);
    const DWORD n = GetEnvironmentVariableW(wname.c_str(), value.data(), size);
    // On success the result excludes the NUL, so it is below size. For "abc", size is 4, the read
    // returns 3 and the string is cut to 3. A value that grew in the meantime returns its new size
    // with the NUL, which is at least size, and the loop runs again.
    if (n < size) {
      if (n == 0 && GetLastError() == ERROR_ENVVAR_NOT_FOUND) return std::nullopt;
      value.resize(n);
      return value;
    }
    size = n;  // it grew in between
  }
}

// A missing variable and a value that fails to convert both give nullopt, so callers cannot tell
// them apart.
std::optional<std::string> env_text(std::string_view name) {
  auto v = env(name);
  if (!v) return std::nullopt;
  return to_text(*v);
}

void set_env(std::string_view name, const OsString& value) {
  SetEnvironmentVariableW(from_text(name).c_str(), value.c_str());
}

// A null value deletes the variable from this process's environment.
void remove_env(std::string_view name) { SetEnvironmentVariableW(from_text(name).c_str(), nullptr); }

std::optional<OsString> roaming_app_data() { return env("APPDATA"); }

// ---------------------------------------------------------------------------
// Files and folders

Result<void, OsError> create_dir_all(const OsString& path) {
  // When the parent already exists, one call is enough.
  if (CreateDirectoryW(path.c_str(), nullptr)) return {};
  DWORD error = GetLastError();
  // An existing entry is accepted only when it is a folder; an existing file yields the
  // already-exists error.
  if (error == ERROR_ALREADY_EXISTS) {
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return {};
    return fail(error_from_code(static_cast<int>(error)));
  }
  // Only a missing parent leads to recursion. Other failures, such as access denied, are returned
  // directly.
  if (error != ERROR_PATH_NOT_FOUND) return fail(error_from_code(static_cast<int>(error)));
  const auto up = parent(path);
  // The recursion stops at the top. No parent, an empty parent or a parent equal to the path gives
  // the original error instead of looping forever.
  if (!up || up->empty() || *up == path) return fail(error_from_code(static_cast<int>(error)));
  KOV_TRY(create_dir_all(*up));
  // Once the parents exist, another process may have created the folder in the meantime, and that
  // counts as success.
  if (CreateDirectoryW(path.c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS) return {};
  return fail(last_error());
}

bool has_metadata(const OsString& path) {
  // No access right asked: a folder or a file that others hold open passes.
  const File h = owned(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                   OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (h.is_open()) return true;
  const DWORD error = GetLastError();
  // Any other error, such as file not found, means the path is absent.
  if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) return false;
  WIN32_FIND_DATAW found;
  // Listing the entry needs no open handle, so a path that CreateFileW was denied can still be
  // shown to exist.
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

Result<void, OsError> write_file(const OsString& path, std::string_view bytes) {
  // CREATE_ALWAYS truncates an existing file or creates a new one.
  const File h = owned(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h.is_open()) return fail(last_error());
  // WriteFile may write fewer bytes than asked, so the rest goes out in further calls.
  while (!bytes.empty()) {
    DWORD written = 0;
    if (!WriteFile(h.native(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr))
      return fail(last_error());
    bytes.remove_prefix(written);
  }
  return {};
}

// MOVEFILE_REPLACE_EXISTING overwrites an existing target. Without MOVEFILE_COPY_ALLOWED, a move
// to another volume fails.
Result<void, OsError> replace_file(const OsString& from, const OsString& to) {
  if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING)) return fail(last_error());
  return {};
}

Result<void, OsError> remove_file(const OsString& path) {
  if (!DeleteFileW(path.c_str())) return fail(last_error());
  return {};
}

Result<void, OsError> remove_dir(const OsString& path) {
  if (!RemoveDirectoryW(path.c_str())) return fail(last_error());
  return {};
}

// Clearing open_ makes a repeated close do nothing.
void File::close() {
  if (open_) CloseHandle(native_);
  open_ = false;
}

// OPEN_ALWAYS creates the file when it is absent. The full share mode lets other processes open it
// as well, so exclusion comes only from try_lock_exclusive.
Result<File, OsError> open_lock_file(const OsString& path) {
  // No security attributes: the handle is never inherited.
  const HANDLE h =
      CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_ALWAYS, 0, nullptr);
  // Unlike owned(), this checks only INVALID_HANDLE_VALUE, the failure value of CreateFileW.
  if (h == INVALID_HANDLE_VALUE) return fail(last_error());
  return File(h);
}

// Locks the largest possible range from offset 0 without waiting, so the call fails at once while
// another handle holds a conflicting lock on the file.
bool try_lock_exclusive(const File& file) {
  // The OVERLAPPED carries the start offset of the locked range, here zero.
  OVERLAPPED from_start{};
  return LockFileEx(file.native(), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 0xFFFFFFFF, 0xFFFFFFFF,
                    &from_start) != 0;
}

std::optional<OsString> temp_dir() {
  wchar_t buffer[MAX_PATH + 1];
  const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
  // A result above MAX_PATH is the buffer size needed rather than a length, so a longer temp path
  // is reported as none.
  if (length == 0 || length > MAX_PATH) return std::nullopt;
  return OsString(buffer, length);
}

Result<OsString, OsError> make_unique_dir(const OsString& parent) {
  // A name taken meanwhile is tried again with other random letters.
  std::random_device random;
  // Gives up after 100 names that all exist.
  for (int attempt = 0; attempt < 100; ++attempt) {
    wchar_t name[16];
    // Six hex digits come from the low 24 bits. For example, 0x3a9f2 gives "\.tmp03a9f2", 11 units
    // that fit the 16-unit buffer with its NUL.
    swprintf(name, 16, L"\\.tmp%06x", random() & 0xffffffu);
    OsString path = parent + name;
    if (CreateDirectoryW(path.c_str(), nullptr)) return path;
    // Any error other than an existing name ends the attempts at once.
    if (GetLastError() != ERROR_ALREADY_EXISTS) return fail(last_error());
  }
  return fail(error_from_code(ERROR_ALREADY_EXISTS));
}

// ---------------------------------------------------------------------------
// This process

std::uint32_t process_id() { return GetCurrentProcessId(); }

Result<OsString, OsError> executable_path() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    // When the path does not fit, the call fills the whole buffer and returns its size. So n equal
    // to the size means trying again with twice the room: 260, 520, 1040.
    const DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return fail(last_error());
    if (n < buffer.size()) {
      buffer.resize(n);
      return buffer;
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::vector<std::string> arguments() {
  std::vector<std::string> args;
  // Each argument is converted lossily, so an argument with an unpaired surrogate still shows up
  // rather than being lost.
  for (const auto& arg : text::split_command_line(std::wstring_view(GetCommandLineW())))
    args.push_back(lossy_utf8(arg));
  return args;
}

// ---------------------------------------------------------------------------
// Child processes

namespace {

// The comparison is ordinal and ignores case, so an override named "Path" replaces an inherited
// "PATH".
bool same_name(std::wstring_view a, std::wstring_view b) {
  return CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(), static_cast<int>(b.size()), TRUE) ==
         CSTR_EQUAL;
}

// This process's environment block with the command's variables set in the
// copy; empty when the child simply inherits.
std::wstring environment_block(const Command& c) {
  // Without overrides the block is empty, and create_process then passes a null environment so the
  // child inherits this one.
  if (c.env.empty()) return {};
  std::vector<std::pair<std::wstring, std::wstring>> vars;
  if (wchar_t* block = GetEnvironmentStringsW()) {
    // The block is a series of NUL-terminated entries that ends at an empty one.
    for (const wchar_t* entry = block; *entry; entry += wcslen(entry) + 1) {
      const std::wstring_view e(entry);
      // Entries such as "=C:=C:\" carry their name's first '=' as part of it.
      const size_t eq = e.find(L'=', 1);
      // Entries without an '=' are dropped.
      if (eq == std::wstring_view::npos) continue;
      vars.emplace_back(e.substr(0, eq), e.substr(eq + 1));
    }
    FreeEnvironmentStringsW(block);
  }
  for (const auto& [name, value] : c.env) {
    const std::wstring wname = from_text(name);
    auto it = std::find_if(vars.begin(), vars.end(), [&](const auto& v) { return same_name(v.first, wname); });
    // A matching entry keeps its existing spelling and takes the new value; a new name is
    // appended.
    if (it != vars.end()) it->second = value;
    else vars.emplace_back(wname, value);
  }
  std::wstring block;
  // Each entry is written as name=value followed by a NUL, and a second NUL closes the block.
  for (const auto& [name, value] : vars) block.append(name).append(L"=").append(value).push_back(L'\0');
  block.push_back(L'\0');
  return block;
}

// Holds only the process handle; create_process closes the thread handle.
struct Child {
  File process;
};

// Starts the program; `std_handles` (input, output, error) are the only
// handles it inherits, or none when null.
Result<Child, OsError> create_process(const Command& c, const HANDLE* std_handles) {
  if (holds_nul(c)) return fail(nul_error());
  // Quotes the program and its arguments into one line. A failure is reported as a program path
  // that holds a double quote.
  auto command_line = text::join_command_line(std::wstring_view(c.program), c.args);
  if (!command_line)
    return fail(OsError(OsError::Message{text::OsErrorKind::InvalidInput, "program path holds a double quote"}));
  std::wstring environment = environment_block(c);

  STARTUPINFOEXW si{};
  // cb is the size of the extended struct, so the attribute list is read once
  // EXTENDED_STARTUPINFO_PRESENT is set.
  si.StartupInfo.cb = sizeof si;
  // Matches the UTF-16 block that environment_block builds.
  DWORD flags = CREATE_UNICODE_ENVIRONMENT;
  std::unique_ptr<char[]> attributes;
  if (std_handles) {
    si.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
    si.StartupInfo.hStdInput = std_handles[0];
    si.StartupInfo.hStdOutput = std_handles[1];
    si.StartupInfo.hStdError = std_handles[2];
    // Only these three handles reach the child, whatever else is
    // inheritable in this process at the moment.
    SIZE_T size = 0;
    // This first call only reports the size needed for one attribute and fails by design.
    InitializeProcThreadAttributeList(nullptr, 1, 0, &size);
    // The buffer has to outlive CreateProcessW, so attributes holds it until the function returns.
    attributes = std::make_unique<char[]>(size);
    si.lpAttributeList = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributes.get());
    if (!InitializeProcThreadAttributeList(si.lpAttributeList, 1, 0, &size)) return fail(last_error());
    // The handle list limits inheritance to these three handles, and each of them must itself be
    // inheritable.
    if (!UpdateProcThreadAttribute(si.lpAttributeList, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST,
                                   const_cast<HANDLE*>(std_handles), 3 * sizeof(HANDLE), nullptr, nullptr)) {
      const OsError e = last_error();
      DeleteProcThreadAttributeList(si.lpAttributeList);
      return fail(e);
    }
    flags |= EXTENDED_STARTUPINFO_PRESENT;
  }
  PROCESS_INFORMATION pi{};
  // Handles are inherited only when standard handles are given. A detached child inherits none of
  // them.
  const BOOL created =
      CreateProcessW(c.program.c_str(), command_line->data(), nullptr, nullptr, std_handles != nullptr, flags,
                     environment.empty() ? nullptr : environment.data(), nullptr, &si.StartupInfo, &pi);
  // The error is read before DeleteProcThreadAttributeList can overwrite it.
  const DWORD error = GetLastError();
  if (std_handles) DeleteProcThreadAttributeList(si.lpAttributeList);
  if (!created) return fail(error_from_code(static_cast<int>(error)));
  // The thread handle is not needed; the process handle goes to the caller inside a File.
  CloseHandle(pi.hThread);
  return Child{File(pi.hProcess)};
}

std::wstring unique_pipe_name() {
  static std::atomic<unsigned> serial{0};
  // The process id keeps names apart between running processes. The atomic counter keeps
  // concurrent calls in this process apart.
  return L"\\\\.\\pipe\\kovdesk-" + std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(serial++);
}

HANDLE create_read_end(const std::wstring& name) {
  // FILE_FLAG_FIRST_PIPE_INSTANCE makes creation fail if the name is already in use. The limit of
  // one instance keeps anyone else from creating a second server end under that name.
  return CreateNamedPipeW(name.c_str(), PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED | FILE_FLAG_FIRST_PIPE_INSTANCE,
                          PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
}

// Opens the client end for the child: write-only, unshared and inheritable.
HANDLE open_inheritable_write(const std::wstring& name) {
  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  return CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inheritable, OPEN_EXISTING, 0, nullptr);
}

// A pipe whose read end this process reads with overlapped I/O, so that two
// pipes and the child can be waited for together under one deadline. When
// creating it fails, a handle stays empty and GetLastError says why.
struct PipeReader {
  // The members are built in declaration order, each from the one above. When a step fails, the
  // handles after it stay closed.
  std::wstring name = unique_pipe_name();
  // A manual-reset event, initially clear, that the system signals when an overlapped read
  // completes.
  File event = owned(CreateEventW(nullptr, TRUE, FALSE, nullptr));
  File read = owned(event.is_open() ? create_read_end(name) : nullptr);
  File child_write = owned(read.is_open() ? open_inheritable_write(name) : nullptr);
  // One OVERLAPPED and one buffer serve every read, so at most one read may be pending at a time.
  OVERLAPPED overlapped{};
  char buffer[4096];
  // open turns false once a read fails; pending marks a read in flight that owns buffer.
  bool open = true;
  bool pending = false;
  std::string data;

  PipeReader() { overlapped.hEvent = event.native(); }
  // Copying is deleted because pending overlapped I/O writes into this object's own buffer and
  // OVERLAPPED.
  PipeReader(const PipeReader&) = delete;
  PipeReader& operator=(const PipeReader&) = delete;

  bool created() const { return event.is_open() && read.is_open() && child_write.is_open(); }

  // Starts the next read unless one is pending; reads that finish at once
  // are taken in the loop.
  void start_read() {
    while (open && !pending) {
      DWORD n = 0;
      // The event is cleared before each read, so a stale signal cannot report a read that is
      // still pending.
      ResetEvent(event.native());
      if (ReadFile(read.native(), buffer, sizeof buffer, &n, &overlapped)) {
        data.append(buffer, n);
        continue;
      }
      // ERROR_IO_PENDING means the event will signal later; any other error closes the reader.
      if (GetLastError() == ERROR_IO_PENDING) pending = true;
      else open = false;  // broken pipe: the writer is gone
    }
  }

  // Called after the event has fired, so FALSE means no waiting. A failed result closes the
  // reader.
  void finish_read() {
    DWORD n = 0;
    pending = false;
    if (GetOverlappedResult(read.native(), &overlapped, &n, FALSE)) data.append(buffer, n);
    else open = false;
  }

  // A pending read is cancelled and awaited before the buffer and OVERLAPPED go away, so the
  // system no longer writes into them.
  ~PipeReader() {
    if (pending) {
      CancelIoEx(read.native(), &overlapped);
      DWORD n = 0;
      GetOverlappedResult(read.native(), &overlapped, &n, TRUE);
    }
  }
};

}  // namespace

OsString find_program(const OsString& program) {
  // A name that holds a separator is used as given.
  if (program.find_first_of(L"/\\") != OsString::npos) return program;
  const auto search_path = env("PATH");
  if (!search_path) return program;
  // As the system's program search does.
  const OsString file = std::filesystem::path(program).has_extension() ? program : program + L".exe";
  // When no folder holds the file, the bare name is returned and process creation reports the
  // error.
  return search_folders(*search_path, L';', file).value_or(program);
}

Result<void, OsError> start_detached(const Command& command) {
  // The Child is discarded at once, and the started process is not waited for.
  KOV_TRY(create_process(command, nullptr));
  return {};
}

Result<Completed, OsError> run_captured(const Command& command, std::chrono::milliseconds bound) {
  // The deadline is set on the 64-bit tick count. With a bound of 5000 ms started at tick 1000,
  // remaining gives 1500 at tick 4500 and 0 from tick 6000 on.
  const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(bound.count());
  auto remaining = [&]() -> DWORD {
    const ULONGLONG now = GetTickCount64();
    return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
  };

  SECURITY_ATTRIBUTES inheritable{sizeof inheritable, nullptr, TRUE};
  // The child's input is the NUL device, opened inheritable, so it reads end-of-file at once.
  File null_input = owned(
      CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable, OPEN_EXISTING, 0, nullptr));
  if (!null_input.is_open()) return fail(last_error());
  PipeReader o;
  // One reader takes the output and one the errors. Each failed creation reports the last error of
  // its failing step.
  if (!o.created()) return fail(last_error());
  PipeReader e;
  if (!e.created()) return fail(last_error());

  // The order matches create_process: input, output, error.
  const HANDLE std_handles[3] = {null_input.native(), o.child_write.native(), e.child_write.native()};
  const auto child = KOV_TRY(create_process(command, std_handles));
  const HANDLE process = child.process.native();
  // This process closes its copies of the child's ends. Only then do reads see a broken pipe once
  // the writers are gone, and only then can the loop below end.
  null_input.close();
  o.child_write.close();
  e.child_write.close();

  // The child is killed and awaited; on return, the readers' destructors cancel any read still
  // pending.
  auto timed_out = [&] {
    TerminateProcess(process, 1);
    WaitForSingleObject(process, INFINITE);
    return fail(OsError(OsError::KindOnly{text::OsErrorKind::TimedOut}));
  };

  // Both reads start before any waiting, so the child does not block on one full pipe while the
  // other is drained.
  o.start_read();
  e.start_read();
  // Each pass waits only on the events of the readers that are still open, and the loop ends when
  // both are closed.
  while (o.open || e.open) {
    HANDLE waits[2];
    PipeReader* readers[2];
    DWORD count = 0;
    for (PipeReader* r : {&o, &e}) {
      if (r->open) {
        waits[count] = r->event.native();
        readers[count++] = r;
      }
    }
    // Wakes on whichever pipe finishes a read first, bounded by the time left under the overall
    // deadline.
    const DWORD woke = WaitForMultipleObjects(count, waits, FALSE, remaining());
    if (woke == WAIT_TIMEOUT) return timed_out();
    // WAIT_FAILED, or any other result outside the signalled range, kills the child and reports
    // the error.
    if (woke >= WAIT_OBJECT_0 + count) {
      const OsError failure = last_error();
      TerminateProcess(process, 1);
      return fail(failure);
    }
    // The index applies to waits and readers alike. With both pipes open, 1 is the error pipe;
    // with only the error pipe open, it is 0.
    PipeReader& r = *readers[woke - WAIT_OBJECT_0];
    r.finish_read();
    r.start_read();
  }

  // Closed pipes do not mean the child has exited, so it is awaited within what remains of the
  // bound.
  const DWORD waited = WaitForSingleObject(process, remaining());
  if (waited == WAIT_TIMEOUT) return timed_out();
  if (waited != WAIT_OBJECT_0) return fail(last_error());
  DWORD exit_code = 0;
  if (!GetExitCodeProcess(process, &exit_code)) return fail(last_error());
  // The exit code is cast to int, so codes with the high bit set come out negative.
  return Completed{static_cast<int>(exit_code), std::move(o.data), std::move(e.data)};
}

// ---------------------------------------------------------------------------
// System

std::optional<WindowsVersion> windows_version() {
  OSVERSIONINFOEXW info{};
  static_assert(sizeof info == 284);
  info.dwOSVersionInfoSize = sizeof info;
  // Without a manifest that declares newer systems, GetVersionExW may report a lower version than
  // the one actually running.
  if (!GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info))) return std::nullopt;
  return WindowsVersion{info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

bool runs_windows_programs() { return true; }

bool ucrt_present() {
  // Probes for the universal C runtime by loading one of its API set libraries and releasing it
  // again.
  const HMODULE module = LoadLibraryW(L"api-ms-win-crt-runtime-l1-1-0.dll");
  if (!module) return false;
  FreeLibrary(module);
  return true;
}

namespace {

void write_std(DWORD which, std::string_view bytes) {
  const HANDLE handle = GetStdHandle(which);
  // A missing standard handle, as in a process without a console, turns the write into a silent
  // no-op.
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  while (!bytes.empty()) {
    DWORD written = 0;
    // Stops on failure or on a zero-byte write, so a handle that accepts nothing cannot keep the
    // loop running.
    if (!WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

}  // namespace

void write_stderr(std::string_view bytes) { write_std(STD_ERROR_HANDLE, bytes); }
void write_stdout(std::string_view bytes) { write_std(STD_OUTPUT_HANDLE, bytes); }

void show_error_box(std::string_view title, std::string_view text) {
  // A blocking message box with no owner window. Text that fails to convert to UTF-16 shows as
  // empty.
  MessageBoxW(nullptr, from_text(text).c_str(), from_text(title).c_str(), MB_ICONERROR);
}

}  // namespace kov::os
