#pragma once

// Failures of parsing an address by the WHATWG URL Standard. Their
// diagnostic form is the name alone.

#include <array>
#include <string_view>

namespace kov::text {

enum class UrlParseError {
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

constexpr std::string_view debug_url_error(UrlParseError error) {
    constexpr std::array<std::string_view, 10> names{
        "EmptyHost",          "IdnaError",          "InvalidPort",
        "InvalidIpv4Address", "InvalidIpv6Address", "InvalidDomainCharacter",
        "RelativeUrlWithoutBase", "RelativeUrlWithCannotBeABaseBase", "SetHostOnCannotBeABaseUrl",
        "Overflow",
    };
    return names[static_cast<std::size_t>(error)];
}

}  // namespace kov::text
