#pragma once

// The checks a window build makes before anything is created (the label's
// characters, the address the window opens), and the bounds of what may go
// to the window system at all.

#include <optional>
#include <string>
#include <string_view>

#include "framework/core/app.h"

namespace kov::framework {

// Letters and digits of every script (Unicode Alphabetic and the number
// categories), "-", "/", ":" and "_"; the empty label passes.
bool is_valid_label(std::string_view label);

// An external address as given; a path of the application's pages resolved
// against the embedded-asset origin on `asset_host`. The framework error when
// it does not resolve or names a data URL.
Result<std::string, Error> window_address(const WebviewUrl& url, std::string_view asset_host);

// Titles and other texts for the window system: longer ones are refused
// (an X server ends the connection of a client whose request is too long).
inline constexpr std::size_t max_window_text_bytes = 64 * 1024;
// Window sizes, in logical pixels, lie between 1 and this; positions between
// its negative and it. X11 holds sizes and coordinates in 16 bits, and a
// scale factor of up to 2 must still fit.
inline constexpr double max_window_extent = 16384;

// The shortest text that reads back as the same number, with a bare
// exponent: "1e300", "3e9", "1e-7", "0.1".
std::string number_text(double value);

// TextTooLong naming the bound when the text is too long.
Result<void, Error> check_window_text(std::string_view what, std::string_view text);
// InvalidSize unless both sides are finite and within 1 to max_window_extent.
Result<void, Error> check_window_size(double width, double height);
// The settings a window is built with: its title and its inner size.
Result<void, Error> check_window_config(const WindowConfig& config);
// The arguments of a change, as check_window_text and check_window_size
// judge them; positions lie within plus or minus max_window_extent.
Result<void, Error> check_window_change(const WindowChange& change);

}  // namespace kov::framework
