#pragma once

// What a page may send to the native side, and what the native side sends
// back into a page. Every page is hostile until the access decision says
// otherwise, so these hold for every page, granted or not.

#include <cstddef>

namespace kov::framework::bounds {

// Bytes of one page message, checked before it is parsed. Ample for any
// argument of any command (a dialog text, an event payload), yet it keeps a
// page from making the native side hold and parse an arbitrary amount.
inline constexpr std::size_t message_bytes = 4 * 1024 * 1024;

// Levels of nesting of arrays and objects in a message, checked without
// recursion before it is parsed. Every walk over the parsed value that
// recurses (copies between the JSON types, writing it out, comparisons)
// then stays within a few kilobytes of stack; no argument needs more.
inline constexpr std::size_t message_depth = 128;

// Bytes of one answer or page event sent into a page. Larger values would
// cost the engine and the page as much as an oversized message costs here.
inline constexpr std::size_t delivery_bytes = 4 * 1024 * 1024;

}  // namespace kov::framework::bounds
