#include "text/escape_controls.h"

#include <cstdio>

#include "text/utf.h"

namespace kov::text {

namespace {

bool is_control(char32_t c) { return c < 0x20 || (c >= 0x7f && c <= 0x9f); }

}  // namespace

std::string escape_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    auto decoded = decode_utf8(text, at);
    char buffer[16];
    if (!decoded.valid) {
      std::snprintf(buffer, sizeof buffer, "\\x%02X", static_cast<unsigned>(decoded.code_point) & 0xff);
      out += buffer;
    } else if (is_control(decoded.code_point)) {
      std::snprintf(buffer, sizeof buffer, "\\u{%x}", static_cast<unsigned>(decoded.code_point));
      out += buffer;
    } else {
      out.append(text, at, decoded.units);
    }
    at += decoded.units;
  }
  return out;
}

}  // namespace kov::text
