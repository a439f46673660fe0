#pragma once

// URL parsing and serialisation after the WHATWG URL Standard: absolute URLs
// of any scheme and relative references resolved against a base.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace kov::framework::url {

// Why a text is not a URL.
enum class ParseErrorKind {
  EmptyHost,
  IdnaError,
  InvalidPort,
  InvalidIpv4Address,
  InvalidIpv6Address,
  InvalidDomainCharacter,
  RelativeUrlWithoutBase,
  RelativeUrlWithCannotBeABaseBase,
  SetHostOnCannotBeABaseUrl,
  Overflow,
};

// The kind's name, which is the failure's text.
constexpr std::string_view name(ParseErrorKind kind) {
  switch (kind) {
    case ParseErrorKind::EmptyHost:
      return "EmptyHost";
    case ParseErrorKind::IdnaError:
      return "IdnaError";
    case ParseErrorKind::InvalidPort:
      return "InvalidPort";
    case ParseErrorKind::InvalidIpv4Address:
      return "InvalidIpv4Address";
    case ParseErrorKind::InvalidIpv6Address:
      return "InvalidIpv6Address";
    case ParseErrorKind::InvalidDomainCharacter:
      return "InvalidDomainCharacter";
    case ParseErrorKind::RelativeUrlWithoutBase:
      return "RelativeUrlWithoutBase";
    case ParseErrorKind::RelativeUrlWithCannotBeABaseBase:
      return "RelativeUrlWithCannotBeABaseBase";
    case ParseErrorKind::SetHostOnCannotBeABaseUrl:
      return "SetHostOnCannotBeABaseUrl";
    case ParseErrorKind::Overflow:
      return "Overflow";
  }
  return {};  // not reached: -Wswitch holds the switch to every kind
}

// Why a text is not a URL, with the kind's name as its text.
using ParseError = kov::Error<ParseErrorKind>;
inline ParseError parse_error(ParseErrorKind kind) { return {kind, std::string(name(kind))}; }

// Replaces every "%XX" by its byte and reads the result as UTF-8, each
// ill-formed sequence becoming U+FFFD.
std::string percent_decode_lossy(std::string_view text);
// Reads `bytes` as UTF-8, each ill-formed sequence becoming U+FFFD.
std::string utf8_lossy(std::string_view bytes);

enum class HostKind {
  None,    // no host at all ("mailto:x", "data:...")
  Empty,   // an empty host ("file:///x", "foo://")
  Domain,  // a domain of a special scheme, already in ASCII form
  Ipv4,
  Ipv6,
  Opaque,  // the host of a non-special scheme, kept as written (percent-encoded)
};

class Url {
 public:
  // Parses `input` as a URL; a relative reference needs `base`.
  static Result<Url, ParseError> parse(std::string_view input, const Url* base = nullptr);

  // The whole URL, serialised.
  std::string href() const;
  // "scheme://host[:port]" for http, https, ws, wss and ftp; "null" (an opaque
  // origin) for every other scheme.
  std::string origin() const;

  const std::string& scheme() const { return scheme_; }
  bool is_special() const;
  const std::string& username() const { return username_; }
  const std::string& password() const { return password_; }
  HostKind host_kind() const { return host_kind_; }
  // The serialised host: "[...]" around IPv6 addresses; nullopt without one.
  std::optional<std::string> host() const;
  // The host when it is a domain name: never an IP address, an empty host or
  // the opaque host of a non-special scheme ("kov://localhost/" names no
  // domain "localhost", however it reads).
  std::optional<std::string_view> domain() const;
  // Absent when the URL gives none or gives its scheme's default port.
  std::optional<std::uint16_t> port() const { return port_; }
  std::string path() const;
  const std::optional<std::string>& query() const { return query_; }
  const std::optional<std::string>& fragment() const { return fragment_; }
  bool has_opaque_path() const { return opaque_path_; }

  friend bool operator==(const Url&, const Url&) = default;

 private:
  friend class Parser;

  std::string scheme_;
  std::string username_;
  std::string password_;
  HostKind host_kind_ = HostKind::None;
  std::string host_;  // serialised form, without brackets for IPv6
  std::optional<std::uint16_t> port_;
  bool opaque_path_ = false;
  std::vector<std::string> path_;  // one element holding the whole path when opaque
  std::optional<std::string> query_;
  std::optional<std::string> fragment_;
};

}  // namespace kov::framework::url
