/*
 * Tests the error value used for OS diagnostics. It covers how each of its shapes renders in the
 * debug and plain forms, which kind each shape reports, how Windows codes and errno values map to
 * kinds, and how a Windows system message becomes trimmed UTF-8. An OsError holds one of four
 * shapes: a code built by from_windows_code or from_errno, a Message, a KindOnly, or a Wrapped
 * that carries already rendered text. Each table test walks its pairs and streams the failing
 * input into the assertion.
 */
#include "text/os_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace kov::text {
namespace {

// Each case pairs an error with the exact debug text expected for it. The third case shows that
// quotes and backslashes inside a message are escaped within the quoted message field, while the
// Chinese message passes through as it is.
TEST(OsError, DiagnosticShapes) {
  struct Case {
    OsError error;
    std::string form;
  };
  // The Wrapped case nests the debug form of a KindOnly error as its inner text, so Kind(NotFound)
  // appears unquoted inside Custom. The errno case builds its expected code with to_string because
  // the value of ENOENT differs between platforms.
  const Case cases[] = {
      {OsError::from_windows_code(2, "The system cannot find the file specified."),
       R"(Os { code: 2, kind: NotFound, message: "The system cannot find the file specified." })"},
      {OsError::from_windows_code(5, "拒绝访问。"), R"(Os { code: 5, kind: PermissionDenied, message: "拒绝访问。" })"},
      {OsError::from_windows_code(1392, R"(The file "a\b" is corrupt.)"),
       R"(Os { code: 1392, kind: Uncategorized, message: "The file \"a\\b\" is corrupt." })"},
      {OsError::from_errno(ENOENT, "No such file or directory"),
       R"(Os { code: )" + std::to_string(ENOENT) + R"(, kind: NotFound, message: "No such file or directory" })"},
      {OsError::Message{OsErrorKind::InvalidInput, std::string(nul_byte_message)},
       R"(Error { kind: InvalidInput, message: "nul byte found in provided data" })"},
      {OsError::KindOnly{OsErrorKind::UnexpectedEof}, "Kind(UnexpectedEof)"},
      {OsError::Wrapped{OsErrorKind::Other, debug_error(OsError::KindOnly{OsErrorKind::NotFound})},
       "Custom { kind: Other, error: Kind(NotFound) }"},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_error(c.error), c.form);
}

// The plain form differs by shape: a coded error appends its code in parentheses after the
// message, a Message gives only its text, and a KindOnly falls back to the kind's name.
TEST(OsError, PlainForm) {
  EXPECT_EQ(plain_error(OsError::from_windows_code(1155, "No application is associated.")),
            "No application is associated. (os error 1155)");
  EXPECT_EQ(plain_error(OsError::Message{OsErrorKind::InvalidInput, "bad"}), "bad");
  EXPECT_EQ(plain_error(OsError::KindOnly{OsErrorKind::TimedOut}), "TimedOut");
}

// kind() must answer for all four shapes. A coded error reports the kind its code maps to, here
// TimedOut for 10060, matching the table test below. The other shapes return the kind stored with
// them.
TEST(OsError, KindOfEveryShape) {
  EXPECT_EQ(OsError::from_windows_code(10060, "").kind(), OsErrorKind::TimedOut);
  EXPECT_EQ(OsError(OsError::Message{OsErrorKind::InvalidData, "x"}).kind(), OsErrorKind::InvalidData);
  EXPECT_EQ(OsError(OsError::KindOnly{OsErrorKind::Interrupted}).kind(), OsErrorKind::Interrupted);
  EXPECT_EQ(OsError(OsError::Wrapped{OsErrorKind::WriteZero, "x"}).kind(), OsErrorKind::WriteZero);
}

// Several codes share one kind. The last group probes values one step beside listed codes (4 and 6
// around 5, 13804 before 13805, 15404 after 15403), plus 0 and -1, and all must fall to
// Uncategorized. A lookup that matched ranges instead of exact values would fail here.
TEST(OsError, WindowsCodeTable) {
  using enum OsErrorKind;
  const std::pair<std::int32_t, OsErrorKind> cases[] = {
      {2, NotFound},
      {3, NotFound},
      {15, NotFound},
      {53, NotFound},
      {67, NotFound},
      {5, PermissionDenied},
      {10013, PermissionDenied},
      {10061, ConnectionRefused},
      {10054, ConnectionReset},
      {1232, HostUnreachable},
      {10065, HostUnreachable},
      {1231, NetworkUnreachable},
      {10051, NetworkUnreachable},
      {10053, ConnectionAborted},
      {10057, NotConnected},
      {10048, AddrInUse},
      {10049, AddrNotAvailable},
      {10050, NetworkDown},
      {109, BrokenPipe},
      {232, BrokenPipe},
      {80, AlreadyExists},
      {183, AlreadyExists},
      {10035, WouldBlock},
      {267, NotADirectory},
      {336, IsADirectory},
      {145, DirectoryNotEmpty},
      {19, ReadOnlyFilesystem},
      {39, StorageFull},
      {112, StorageFull},
      {87, InvalidInput},
      {10022, InvalidInput},
      {121, TimedOut},
      {258, TimedOut},
      {594, TimedOut},
      {995, TimedOut},
      {1053, TimedOut},
      {1121, TimedOut},
      {1460, TimedOut},
      {5910, TimedOut},
      {7012, TimedOut},
      {7040, TimedOut},
      {8014, TimedOut},
      {8226, TimedOut},
      {9705, TimedOut},
      {10060, TimedOut},
      {13805, TimedOut},
      {15402, TimedOut},
      {15403, TimedOut},
      {132, NotSeekable},
      {223, FileTooLarge},
      {170, ResourceBusy},
      {1131, Deadlock},
      {17, CrossesDevices},
      {1142, TooManyLinks},
      {123, InvalidFilename},
      {161, InvalidFilename},
      {206, InvalidFilename},
      {120, Unsupported},
      {8, OutOfMemory},
      {14, OutOfMemory},
      {1295, FilesystemQuotaExceeded},
      // Neighbours of listed codes, and codes that are not listed at all.
      {0, Uncategorized},
      {1, Uncategorized},
      {4, Uncategorized},
      {6, Uncategorized},
      {1392, Uncategorized},
      {10059, Uncategorized},
      {13804, Uncategorized},
      {15404, Uncategorized},
      {-1, Uncategorized},
  };
  for (const auto& [code, kind] : cases) EXPECT_EQ(kind_from_windows_code(code), kind) << code;
}

// The table uses the named constants because their numeric values differ between platforms. EDQUOT
// and ESTALE are checked only where the C library defines them. EAGAIN and EWOULDBLOCK both expect
// WouldBlock, which also holds where the two share one value.
TEST(OsError, ErrnoTable) {
  using enum OsErrorKind;
  const std::pair<int, OsErrorKind> cases[] = {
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
      {EWOULDBLOCK, WouldBlock},
      {ESPIPE, NotSeekable},
      {EFBIG, FileTooLarge},
      {EDEADLK, Deadlock},
      {ELOOP, FilesystemLoop},
      {ETXTBSY, ExecutableFileBusy},
      {E2BIG, ArgumentListTooLong},
      {EIO, Uncategorized},
      {0, Uncategorized},
#ifdef EDQUOT
      {EDQUOT, FilesystemQuotaExceeded},
#endif
#ifdef ESTALE
      {ESTALE, StaleNetworkFileHandle},
#endif
  };
  for (const auto& [code, kind] : cases) EXPECT_EQ(kind_from_errno(code), kind) << code;
}

// kind_name returns the enumerator's own spelling, the same text the debug and plain forms print.
// The sample includes kinds reached only through conditional errno codes, plus the Other and
// Uncategorized fallbacks.
TEST(OsError, KindNames) {
  using enum OsErrorKind;
  const std::pair<OsErrorKind, std::string_view> cases[] = {
      {NotFound, "NotFound"},
      {AddrInUse, "AddrInUse"},
      {FilesystemQuotaExceeded, "FilesystemQuotaExceeded"},
      {StaleNetworkFileHandle, "StaleNetworkFileHandle"},
      {ArgumentListTooLong, "ArgumentListTooLong"},
      {UnexpectedEof, "UnexpectedEof"},
      {Other, "Other"},
      {Uncategorized, "Uncategorized"},
  };
  for (const auto& [kind, name] : cases) EXPECT_EQ(kind_name(kind), name);
}

// Converts the UTF-16 message text for a code into UTF-8 and trims it. The expectations below fix
// the exact fallback texts.
TEST(OsError, WindowsSystemMessage) {
  EXPECT_EQ(windows_system_message(2, u"The system cannot find the file specified.\r\n"),
            "The system cannot find the file specified.");
  // Trailing white space of any kind goes; inner and leading white space stays.
  EXPECT_EQ(windows_system_message(5, u" 拒绝访问。\u3000 \t\r\n"), " 拒绝访问。");
  EXPECT_EQ(windows_system_message(5, u"a b"), "a b");
  // A message made only of a line break trims to an empty string rather than turning into the
  // fallback text.
  EXPECT_EQ(windows_system_message(5, u"\r\n"), "");
  // An unpaired high surrogate makes the conversion fail, and the result is then a fixed text
  // naming the code instead of a partial message.
  EXPECT_EQ(windows_system_message(317, u"bad\xd800\r\n"), "OS Error 317 (FormatMessageW() returned invalid UTF-16)");
  // The first argument is the code being described and the second is the error met while fetching
  // its message, as the expected text shows.
  EXPECT_EQ(windows_system_message_missing(12345, 317), "OS Error 12345 (FormatMessageW() returned error 317)");
}

}  // namespace
}  // namespace kov::text
