/*
 * Percent-encodes and decodes bytes for URLs and turns arbitrary bytes into valid UTF-8. Each
 * EncodeSet names the printable ASCII characters escaped on top of every control and non-ASCII
 * byte; append_encoded and percent_encode apply a set byte by byte, and percent_decode reverses
 * any well-formed escape.
 */
#include "framework/url/encoding.h"

#include "text/utf.h"

namespace kov::framework::url::detail {

bool is_ascii_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

namespace {

// Callers check is_ascii_hex first; any character that is not a digit or lower-case falls into the
// upper-case branch.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

bool contains(std::string_view chars, unsigned char byte) {
  return chars.find(static_cast<char>(byte)) != std::string_view::npos;
}

}  // namespace

bool in_encode_set(unsigned char byte, EncodeSet set) {
  // Bytes outside printable ASCII are escaped whatever the set, so a multi-byte UTF-8 character
  // becomes one escape per byte.
  if (byte < 0x20 || byte > 0x7e) return true;
  switch (set) {
    case EncodeSet::C0Control:
      return false;
    case EncodeSet::Fragment:
      return contains(" \"<>`", byte);
    case EncodeSet::Query:
      return contains(" \"#<>", byte);
    case EncodeSet::SpecialQuery:
      return contains(" \"#<>'", byte);
    case EncodeSet::Path:
      return contains(" \"#<>?`{}", byte);
    case EncodeSet::Userinfo:
      return contains(" \"#<>?`{}/:;=@[\\]^|", byte);
  }
  return true;
}

void append_encoded(std::string& out, unsigned char byte, EncodeSet set) {
  if (!in_encode_set(byte, set)) {
    out += static_cast<char>(byte);
    return;
  }
  // For byte 0xE9, 0xE9 >> 4 is 14, giving 'E', and 0xE9 & 0xf is 9, so it is written "%E9" with
  // upper-case digits.
  static constexpr char digits[] = "0123456789ABCDEF";
  out += '%';
  out += digits[byte >> 4];
  out += digits[byte & 0xf];
}

std::string percent_encode(std::string_view bytes, EncodeSet set) {
  std::string out;
  out.reserve(bytes.size());
  for (char c : bytes) append_encoded(out, static_cast<unsigned char>(c), set);
  return out;
}

std::string percent_decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' not followed by two hex digits is kept as is: "%zz" and a trailing "%4" stay literal,
    // while "%41" becomes "A".
    if (text[i] == '%' && i + 2 < text.size() && is_ascii_hex(text[i + 1]) && is_ascii_hex(text[i + 2])) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      out += static_cast<char>(lead);
      ++i;
      continue;
    }
    // Length and the allowed range of the second byte (Unicode table 3-7).
    int length = 0;
    unsigned char low = 0x80, high = 0xbf;
    char32_t cp = 0;
    // Continuation bytes, 0xC0 and 0xC1 (only overlong forms) and bytes above 0xF4 (past U+10FFFF)
    // keep length 0 and are replaced.
    if (lead >= 0xc2 && lead <= 0xdf) {
      length = 2, cp = lead & 0x1f;
    } else if (lead >= 0xe0 && lead <= 0xef) {
      length = 3, cp = lead & 0x0f;
      if (lead == 0xe0) low = 0xa0;
      if (lead == 0xed) high = 0x9f;
    } else if (lead >= 0xf0 && lead <= 0xf4) {
      length = 4, cp = lead & 0x07;
      if (lead == 0xf0) low = 0x90;
      if (lead == 0xf4) high = 0x8f;
    }
    // taken counts the lead plus each continuation byte accepted before a mismatch, so the bad
    // byte is read again as the next lead: E2 82 41 gives one U+FFFD and then 'A'.
    std::size_t taken = 1;
    bool valid = length != 0;
    for (int k = 1; valid && k < length; ++k) {
      if (i + k >= bytes.size()) {
        valid = false;
        break;
      }
      const auto next = static_cast<unsigned char>(bytes[i + k]);
      const unsigned char lo = k == 1 ? low : 0x80, hi = k == 1 ? high : 0xbf;
      if (next < lo || next > hi) {
        valid = false;
        break;
      }
      cp = (cp << 6) | (next & 0x3f);
      ++taken;
    }
    // A maximal ill-formed prefix becomes one replacement character.
    text::append_utf8(out, valid ? cp : U'\uFFFD');
    i += taken;
  }
  return out;
}

}  // namespace kov::framework::url::detail
