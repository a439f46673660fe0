/*
 * Rebuilds the text one decoded UTF-8 step at a time. Control code points and ill-formed bytes
 * become escape sequences, and every other sequence is copied through unchanged.
 */
#include "text/escape_controls.h"

#include <cstdio>

#include "text/utf.h"

namespace kov::text {

std::string escape_controls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const auto decoded = decode_utf8(text, at);
    char escaped[16];
    // An ill-formed step covers a single byte, so each stray byte gets its own \x escape and
    // decoding resumes at the next byte.
    if (!decoded.valid) {
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned>(decoded.code_point & 0xff));
      out += escaped;
    } else if (is_control(decoded.code_point)) {
      std::snprintf(escaped, sizeof escaped, "\\u{%x}", static_cast<unsigned>(decoded.code_point));
      out += escaped;
    } else {
      out.append(text.substr(at, decoded.units));
    }
    at += decoded.units;
  }
  return out;
}

}  // namespace kov::text
