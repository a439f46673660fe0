#pragma once

// The one line on standard error that every download leaves, answered or
// not: what was downloaded, where to, and how it ended.

#include <cstddef>
#include <string>
#include <string_view>

namespace kov::framework {

// Longest part of the address in the line, in bytes: a data: address may be
// megabytes long.
inline constexpr std::size_t max_logged_address = 1024;

// What became of the question.
inline constexpr std::string_view download_refused = "refused";
inline constexpr std::string_view download_cancelled = "cancelled";
inline constexpr std::string_view download_unasked = "unasked";

// "Download <address> -> <file or answer>: <outcome>", without a line end.
// Every part may come from a page or a server: control characters are
// escaped, and the address is cut to `max_logged_address` bytes.
std::string download_line(std::string_view address, std::string_view choice, std::string_view outcome);

}  // namespace kov::framework
