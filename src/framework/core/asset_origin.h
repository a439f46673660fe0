#pragma once

// The embedded-asset origin: the application's own pages are served under a
// custom scheme on a host of the application's, a reserved ".localhost" name
// (Settings::asset_host; a web view cannot serve https for a host of our
// choosing). Registered as secure and CORS-enabled.

#include <string>
#include <string_view>

namespace kov::framework {

inline constexpr std::string_view asset_scheme = "kov";

// "<scheme>://<host>"
inline std::string asset_origin(std::string_view host) { return std::string(asset_scheme) + "://" + std::string(host); }

}  // namespace kov::framework
