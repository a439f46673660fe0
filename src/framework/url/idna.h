#pragma once

// Domain to ASCII (UTS #46 ToASCII with the URL Standard's options).

#include <optional>
#include <string>
#include <string_view>

namespace kov::framework::url::detail {

// `domain` is well-formed UTF-8. Returns nullopt when it cannot be mapped.
std::optional<std::string> domain_to_ascii(std::string_view domain);

// Pure ASCII without punycode labels maps by lower-casing alone.
bool needs_idna_mapping(std::string_view domain);
std::string ascii_lowercase(std::string_view text);

}  // namespace kov::framework::url::detail
