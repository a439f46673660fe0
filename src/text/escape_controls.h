#pragma once

// Text from a page or a server written into a line of standard error: every
// control character escaped, so that one event stays one line and no text
// can move the terminal's cursor or forge a line of its own.

#include <string>
#include <string_view>

namespace kov::text {

// A control code point: C0, DEL or C1 (U+0000..U+001F, U+007F..U+009F).
constexpr bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

// `text` with each control code point (C0, DEL, C1: U+0000..U+001F,
// U+007F..U+009F) of its UTF-8 written as "\u{<hex>}" (lower case, no
// leading zeros, as in "\u{1b}"), and each byte outside well-formed UTF-8 as
// "\x<hex>" (two digits), since a stray byte 0x80..0x9F is a C1 control to an
// 8-bit terminal. Everything else, the backslash included, is kept byte for
// byte, so a text without them reads as it is.
std::string escape_controls(std::string_view text);

}  // namespace kov::text
