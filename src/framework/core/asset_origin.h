#pragma once

// The embedded-asset origin: the application's own pages are served under a
// custom scheme on a reserved ".localhost" host (a web view cannot serve
// https for a host of our choosing). Registered as secure and CORS-enabled.

#include <string_view>

namespace kov::framework {

inline constexpr std::string_view asset_scheme = "kov";
inline constexpr std::string_view asset_host = "kovdesk.localhost";
inline constexpr std::string_view asset_origin = "kov://kovdesk.localhost";

}  // namespace kov::framework
