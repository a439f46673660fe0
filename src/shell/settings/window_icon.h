#pragma once

// The window icon, generated at build time from icons/icon.ico
// (window_icon.py).

#include <array>
#include <cstdint>

namespace kov::shell {

// The window icon of every window: the application icon's 16 by 16 image as
// raw RGBA, rows top to bottom.
inline constexpr int DEFAULT_WINDOW_ICON_SIZE = 16;
extern const std::array<std::uint8_t, 16 * 16 * 4> DEFAULT_WINDOW_ICON;

}  // namespace kov::shell
