#pragma once

// Operating-system errors as values, with their diagnostic text form. The OS
// layer builds them from GetLastError/FormatMessageW or errno/strerror; this
// module only knows how they are classified and written.

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace kov::text {

enum class OsErrorKind {
  NotFound,
  PermissionDenied,
  ConnectionRefused,
  ConnectionReset,
  HostUnreachable,
  NetworkUnreachable,
  ConnectionAborted,
  NotConnected,
  AddrInUse,
  AddrNotAvailable,
  NetworkDown,
  BrokenPipe,
  AlreadyExists,
  WouldBlock,
  NotADirectory,
  IsADirectory,
  DirectoryNotEmpty,
  ReadOnlyFilesystem,
  FilesystemLoop,
  StaleNetworkFileHandle,
  InvalidInput,
  InvalidData,
  TimedOut,
  WriteZero,
  StorageFull,
  NotSeekable,
  FilesystemQuotaExceeded,
  FileTooLarge,
  ResourceBusy,
  ExecutableFileBusy,
  Deadlock,
  CrossesDevices,
  TooManyLinks,
  InvalidFilename,
  ArgumentListTooLong,
  Interrupted,
  Unsupported,
  UnexpectedEof,
  OutOfMemory,
  Other,
  Uncategorized,
};

std::string_view kind_name(OsErrorKind kind);

// Windows system error codes (GetLastError, WSAGetLastError); codes without
// a kind of their own are Uncategorized.
OsErrorKind kind_from_windows_code(std::int32_t code);
// POSIX errno values, on systems that define them.
OsErrorKind kind_from_errno(int code);

// Process starts refuse texts holding U+0000 with this message (kind InvalidInput).
inline constexpr std::string_view nul_byte_message = "nul byte found in provided data";

class OsError {
 public:
  // Carries a system error code and the system's message for it.
  struct Code {
    std::int32_t code;
    OsErrorKind kind;
    std::string message;
    bool operator==(const Code&) const = default;
  };
  // A fixed message of our own.
  struct Message {
    OsErrorKind kind;
    std::string message;
    bool operator==(const Message&) const = default;
  };
  struct KindOnly {
    OsErrorKind kind;
    bool operator==(const KindOnly&) const = default;
  };
  // Wraps another error, kept as that error's diagnostic form.
  struct Wrapped {
    OsErrorKind kind;
    std::string error;
    bool operator==(const Wrapped&) const = default;
  };
  using Shape = std::variant<Code, Message, KindOnly, Wrapped>;

  // Any one shape is an OsError.
  template <class S>
  requires std::constructible_from<Shape, S&&> OsError(S&& shape) : shape_(std::forward<S>(shape)) {}

  static OsError from_windows_code(std::int32_t code, std::string message) {
    return Code{code, kind_from_windows_code(code), std::move(message)};
  }
  static OsError from_errno(int code, std::string message) {
    return Code{code, kind_from_errno(code), std::move(message)};
  }

  const Shape& shape() const { return shape_; }
  OsErrorKind kind() const;

  bool operator==(const OsError&) const = default;

 private:
  Shape shape_;
};

// Os { code: 2, kind: NotFound, message: "..." }, Error { kind: .., message: ".." },
// Kind(..), or Custom { kind: .., error: .. }.
std::string debug_error(const OsError& error);

// The user-facing form: "<message> (os error <code>)" for an error with a
// code, the message for a fixed message, the wrapped error's form for a
// wrapped one, and the kind's name for a kind alone.
std::string plain_error(const OsError& error);

// The system's message as FormatMessageW gave it: white space at its end
// removed, or the fallback text when it is not valid UTF-16.
std::string windows_system_message(std::int32_t code, std::u16string_view formatted);
// The fallback text when FormatMessageW failed with `failure`.
std::string windows_system_message_missing(std::int32_t code, std::uint32_t failure);

}  // namespace kov::text
