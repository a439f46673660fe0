#pragma once

// The file name a download is offered under in the save dialog, made from
// the name the page or the server suggests.

#include <cstddef>
#include <string>
#include <string_view>

namespace kov::framework {

// Longest name offered, in bytes of UTF-8: well inside the 255 bytes a file
// name may have on every file system we write to.
inline constexpr std::size_t max_download_name = 200;
// An extension this long or shorter (dot included) is kept when a name is cut.
inline constexpr std::size_t max_kept_extension = 16;
// Offered when nothing of the suggestion is left.
inline constexpr std::string_view fallback_download_name = "download";

// The last part of the suggestion after any "/" or "\", without control
// characters or bytes that are not UTF-8, without leading dots and blanks
// or trailing blanks, cut to `max_download_name` with its extension kept;
// `fallback_download_name` when that leaves nothing.
std::string clean_download_name(std::string_view suggested);

}  // namespace kov::framework
