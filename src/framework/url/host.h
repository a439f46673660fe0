#pragma once

// Host parsing (internal to the parser): domains, IPv4, IPv6, opaque hosts.

#include <string>
#include <string_view>

#include "framework/url/url.h"

namespace kov::framework::url::detail {

struct Host {
  HostKind kind;
  std::string text;  // serialised, IPv6 without brackets
};

// `input` is the host as written between "//" (or "@") and the port or path.
Result<Host, ParseErrorKind> parse_host(std::string_view input, bool special);

}  // namespace kov::framework::url::detail
