#pragma once

// Text from a page or a server on its way into a line of standard error:
// control characters there could end the line early or drive the terminal.

#include <string>
#include <string_view>

namespace kov::text {

// The text with every control character (C0, DEL, C1) written as \u{hex},
// e.g. ESC as \u{1b}, and every byte that is not UTF-8 as \xNN; everything
// else as is.
std::string escape_controls(std::string_view text);

}  // namespace kov::text
