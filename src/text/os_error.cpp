/*
 * Classifies operating-system error codes into OsErrorKind and writes OsError values in a debug
 * form and a user-facing form. Windows codes go through a switch and errno values through a lookup
 * table, and both fall back to Uncategorized. Kind names come from one table built from the
 * enumerator spellings. Each writer visits the error's variant with a struct that has one call
 * operator per alternative, so every shape has its own text. The Windows message helpers turn
 * FormatMessageW output, or its failure, into UTF-8 text.
 */
#include "text/os_error.h"

#include <array>
#include <cerrno>
#include <utility>

#include "text/diagnostic.h"
#include "text/unicode.h"
#include "text/utf.h"

namespace kov::text {

namespace {

// Pairs each kind with the spelling of its enumerator. KOV_KIND stringifies the enumerator itself,
// so the text and the value cannot disagree.
struct KindName {
  OsErrorKind kind;
  std::string_view name;
};

// clang-format off
#define KOV_KIND(k) KindName{OsErrorKind::k, #k}
// clang-format on
constexpr std::array kind_names{
    KOV_KIND(NotFound),
    KOV_KIND(PermissionDenied),
    KOV_KIND(ConnectionRefused),
    KOV_KIND(ConnectionReset),
    KOV_KIND(HostUnreachable),
    KOV_KIND(NetworkUnreachable),
    KOV_KIND(ConnectionAborted),
    KOV_KIND(NotConnected),
    KOV_KIND(AddrInUse),
    KOV_KIND(AddrNotAvailable),
    KOV_KIND(NetworkDown),
    KOV_KIND(BrokenPipe),
    KOV_KIND(AlreadyExists),
    KOV_KIND(WouldBlock),
    KOV_KIND(NotADirectory),
    KOV_KIND(IsADirectory),
    KOV_KIND(DirectoryNotEmpty),
    KOV_KIND(ReadOnlyFilesystem),
    KOV_KIND(FilesystemLoop),
    KOV_KIND(StaleNetworkFileHandle),
    KOV_KIND(InvalidInput),
    KOV_KIND(InvalidData),
    KOV_KIND(TimedOut),
    KOV_KIND(WriteZero),
    KOV_KIND(StorageFull),
    KOV_KIND(NotSeekable),
    KOV_KIND(FilesystemQuotaExceeded),
    KOV_KIND(FileTooLarge),
    KOV_KIND(ResourceBusy),
    KOV_KIND(ExecutableFileBusy),
    KOV_KIND(Deadlock),
    KOV_KIND(CrossesDevices),
    KOV_KIND(TooManyLinks),
    KOV_KIND(InvalidFilename),
    KOV_KIND(ArgumentListTooLong),
    KOV_KIND(Interrupted),
    KOV_KIND(Unsupported),
    KOV_KIND(UnexpectedEof),
    KOV_KIND(OutOfMemory),
    KOV_KIND(Other),
    KOV_KIND(Uncategorized),
};
#undef KOV_KIND

}  // namespace

// A linear search of kind_names. A value that has no entry, such as one cast from an integer
// outside the enumeration, reads as "Uncategorized".
std::string_view kind_name(OsErrorKind kind) {
  for (const auto& entry : kind_names) {
    if (entry.kind == kind) return entry.name;
  }
  return "Uncategorized";
}

OsErrorKind kind_from_windows_code(std::int32_t code) {
  using enum OsErrorKind;
  // Codes that share a kind fall through their case labels to one return. Any code that is not
  // listed, including negative values, gives Uncategorized.
  switch (code) {
    case 2:
    case 3:
    case 15:
    case 53:
    case 67:
      return NotFound;
    case 5:
    case 10013:
      return PermissionDenied;
    case 10061:
      return ConnectionRefused;
    case 10054:
      return ConnectionReset;
    case 1232:
    case 10065:
      return HostUnreachable;
    case 1231:
    case 10051:
      return NetworkUnreachable;
    case 10053:
      return ConnectionAborted;
    case 10057:
      return NotConnected;
    case 10048:
      return AddrInUse;
    case 10049:
      return AddrNotAvailable;
    case 10050:
      return NetworkDown;
    case 109:
    case 232:
      return BrokenPipe;
    case 80:
    case 183:
      return AlreadyExists;
    case 10035:
      return WouldBlock;
    case 267:
      return NotADirectory;
    case 336:
      return IsADirectory;
    case 145:
      return DirectoryNotEmpty;
    case 19:
      return ReadOnlyFilesystem;
    case 39:
    case 112:
      return StorageFull;
    case 87:
    case 10022:
      return InvalidInput;
    case 121:
    case 258:
    case 594:
    case 995:
    case 1053:
    case 1121:
    case 1460:
    case 5910:
    case 7012:
    case 7040:
    case 8014:
    case 8226:
    case 9705:
    case 10060:
    case 13805:
    case 15402:
    case 15403:
      return TimedOut;
    case 132:
      return NotSeekable;
    case 223:
      return FileTooLarge;
    case 170:
      return ResourceBusy;
    case 1131:
      return Deadlock;
    case 17:
      return CrossesDevices;
    case 1142:
      return TooManyLinks;
    case 123:
    case 161:
    case 206:
      return InvalidFilename;
    case 120:
      return Unsupported;
    case 8:
    case 14:
      return OutOfMemory;
    case 1295:
      return FilesystemQuotaExceeded;
    default:
      return Uncategorized;
  }
}

OsErrorKind kind_from_errno(int code) {
  // Not a switch: some systems give two names one value (EAGAIN and
  // EWOULDBLOCK, EDEADLK and EDEADLOCK), and some lack a name.
  struct Entry {
    int code;
    OsErrorKind kind;
  };
  using enum OsErrorKind;
  // The table is scanned in order and the first matching entry wins. EAGAIN and EWOULDBLOCK are
  // both listed with WouldBlock, so the result is the same whether or not they share a value.
  static constexpr Entry table[] = {
      {ENOENT, NotFound},
      {EACCES, PermissionDenied},
      {EPERM, PermissionDenied},
      {EEXIST, AlreadyExists},
      {EINTR, Interrupted},
      {EINVAL, InvalidInput},
      {ENOTDIR, NotADirectory},
      {EISDIR, IsADirectory},
      {ENOTEMPTY, DirectoryNotEmpty},
      {EROFS, ReadOnlyFilesystem},
      {ENOSPC, StorageFull},
      {ETIMEDOUT, TimedOut},
      {EBUSY, ResourceBusy},
      {EXDEV, CrossesDevices},
      {EMLINK, TooManyLinks},
      {ENAMETOOLONG, InvalidFilename},
      {ENOSYS, Unsupported},
      {ENOMEM, OutOfMemory},
#ifdef EDQUOT
      {EDQUOT, FilesystemQuotaExceeded},
#endif
      {ECONNREFUSED, ConnectionRefused},
      {ECONNRESET, ConnectionReset},
      {EHOSTUNREACH, HostUnreachable},
      {ENETUNREACH, NetworkUnreachable},
      {ECONNABORTED, ConnectionAborted},
      {ENOTCONN, NotConnected},
      {EADDRINUSE, AddrInUse},
      {EADDRNOTAVAIL, AddrNotAvailable},
      {ENETDOWN, NetworkDown},
      {EPIPE, BrokenPipe},
      {EAGAIN, WouldBlock},
#ifdef EWOULDBLOCK
      {EWOULDBLOCK, WouldBlock},
#endif
      {ESPIPE, NotSeekable},
      {EFBIG, FileTooLarge},
      {EDEADLK, Deadlock},
      {ELOOP, FilesystemLoop},
#ifdef ESTALE
      {ESTALE, StaleNetworkFileHandle},
#endif
      {ETXTBSY, ExecutableFileBusy},
      {E2BIG, ArgumentListTooLong},
  };
  for (const auto& entry : table) {
    if (entry.code == code) return entry.kind;
  }
  // Codes missing from the table, and names this system does not define, end up here.
  return Uncategorized;
}

// Every alternative of the shape has a kind member, so one generic lambda reads it whichever
// alternative is held.
OsErrorKind OsError::kind() const {
  return std::visit([](const auto& shape) { return shape.kind; }, shape_);
}

std::string debug_error(const OsError& error) {
  struct Writer {
    // Example: Code{7, Uncategorized, "boom"} gives an "Os" record with the code as a decimal
    // number, the kind's name, and the message passed through debug_text.
    std::string operator()(const OsError::Code& e) const {
      return debug_record(
          "Os", {{"code", std::to_string(e.code)}, {"kind", kind_name(e.kind)}, {"message", debug_text(e.message)}});
    }
    std::string operator()(const OsError::Message& e) const {
      return debug_record("Error", {{"kind", kind_name(e.kind)}, {"message", debug_text(e.message)}});
    }
    // A bare kind is written as a one-field tuple named Kind.
    std::string operator()(const OsError::KindOnly& e) const { return debug_named_tuple("Kind", {kind_name(e.kind)}); }
    // The wrapped error is already in its diagnostic form, so it goes in without passing through
    // debug_text, unlike the messages above.
    std::string operator()(const OsError::Wrapped& e) const {
      return debug_record("Custom", {{"kind", kind_name(e.kind)}, {"error", e.error}});
    }
  };
  // std::visit picks the operator matching the held alternative, so adding a shape without an
  // operator here fails to compile.
  return std::visit(Writer{}, error.shape());
}

std::string plain_error(const OsError& error) {
  struct Writer {
    std::string operator()(const OsError::Code& e) const {
      // Example: Code{7, Uncategorized, "boom"} gives "boom (os error 7)".
      return e.message + " (os error " + std::to_string(e.code) + ")";
    }
    std::string operator()(const OsError::Message& e) const { return e.message; }
    std::string operator()(const OsError::KindOnly& e) const { return std::string(kind_name(e.kind)); }
    std::string operator()(const OsError::Wrapped& e) const { return e.error; }
  };
  return std::visit(Writer{}, error.shape());
}

std::string windows_system_message(std::int32_t code, std::u16string_view formatted) {
  auto message = to_utf8(formatted);
  // Invalid UTF-16 from the system is not repaired; only the code appears, in the fallback text.
  if (!message) return "OS Error " + std::to_string(code) + " (FormatMessageW() returned invalid UTF-16)";
  // Trim by code point, from the end: find where the trailing white space begins.
  std::size_t keep = 0;
  // keep ends right after the last code point that is not white space, so "Done.\r\n" keeps 5
  // bytes and a message of only white space becomes empty. to_utf8 produced valid UTF-8, so each
  // step is a whole code point.
  for (std::size_t pos = 0; pos < message->size();) {
    const Decoded d = decode_utf8(*message, pos);
    pos += d.units;
    if (!is_white_space(d.code_point)) keep = pos;
  }
  message->resize(keep);
  return std::move(*message);
}

std::string windows_system_message_missing(std::int32_t code, std::uint32_t failure) {
  // Built from the two numbers alone, so it needs no text from the system.
  return "OS Error " + std::to_string(code) + " (FormatMessageW() returned error " + std::to_string(failure) + ")";
}

}  // namespace kov::text
