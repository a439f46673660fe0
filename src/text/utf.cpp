/*
 * Decodes UTF-8 and UTF-16 one code point at a time into Decoded steps and encodes code points
 * back. Validation and conversion share one loop that stops at the first ill-formed step. Callers
 * advance by the step's units, so each decoder returns at least one unit for every step.
 */
#include "text/utf.h"

namespace kov::text {

namespace {

// A continuation byte has the bit pattern 10xxxxxx, that is 0x80..0xBF.
bool is_continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

constexpr bool is_surrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

// Hands each code point to `visit`; false at the first ill-formed sequence.
template <class Text, class Decode, class Visit>
bool for_each_code_point(Text text, Decode decode, Visit visit) {
  for (std::size_t pos = 0; pos < text.size();) {
    const Decoded d = decode(text, pos);
    // Stopping here is what makes the conversions fail instead of substituting a replacement
    // character.
    if (!d.valid) return false;
    visit(d.code_point);
    pos += d.units;
  }
  return true;
}

}  // namespace

Decoded decode_utf8(std::string_view text, std::size_t pos) {
  // Ill-formed input consumes only its lead byte, so decoding resumes at the next byte.
  const auto lead = static_cast<unsigned char>(text[pos]);
  const Decoded invalid{lead, 1, false};
  if (lead < 0x80) return {lead, 1, true};

  std::size_t length;
  char32_t code_point;
  char32_t minimum;
  // The lead byte's high bits give the sequence length and its low bits start the value. minimum
  // is the smallest value that needs this length.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, code_point = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, code_point = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, code_point = lead & 0x07, minimum = 0x10000;
  } else {
    // A continuation byte, or a byte from 0xF8 to 0xFF, cannot start a sequence.
    return invalid;
  }
  if (text.size() - pos < length) return invalid;
  for (std::size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[pos + i]);
    if (!is_continuation(byte)) return invalid;
    code_point = (code_point << 6) | (byte & 0x3F);
  }
  // C3 A9 gives (3 << 6) | 0x29 = U+00E9. The overlong C0 80 gives 0, which is below the minimum
  // 0x80, so it is rejected.
  if (code_point < minimum || code_point > 0x10FFFF || is_surrogate(code_point)) return invalid;
  return {code_point, length, true};
}

Decoded decode_utf16(std::u16string_view text, std::size_t pos) {
  const char16_t unit = text[pos];
  if (unit < 0xD800 || unit > 0xDFFF) return {unit, 1, true};
  // A high surrogate pairs with a following low one: D83D DE00 gives 0x10000 + (0x3D << 10) +
  // 0x200 = U+1F600. A lone surrogate of either kind comes back invalid, one unit long.
  if (unit <= 0xDBFF && pos + 1 < text.size()) {
    const char16_t low = text[pos + 1];
    if (low >= 0xDC00 && low <= 0xDFFF) {
      return {0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(low) - 0xDC00), 2, true};
    }
  }
  return {unit, 1, false};
}

// Writes the shortest form. It expects a code point no larger than U+10FFFF, as the decoders
// produce.
void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

void append_utf16(std::u16string& out, char32_t c) {
  if (c < 0x10000) {
    out += static_cast<char16_t>(c);
  } else {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  }
}

bool is_valid_utf8(std::string_view text) {
  return for_each_code_point(text, decode_utf8, [](char32_t) {});
}

std::size_t utf8_cut(std::string_view text, std::size_t limit) {
  if (limit >= text.size()) return text.size();
  while (limit > 0 && (static_cast<unsigned char>(text[limit]) & 0xc0) == 0x80) --limit;
  return limit;
}

bool is_valid_utf16(std::u16string_view text) {
  return for_each_code_point(text, decode_utf16, [](char32_t) {});
}

std::optional<std::string> to_utf8(std::u16string_view text) {
  std::string out;
  // Reserves one byte per unit, which covers ASCII exactly; longer output grows as needed.
  out.reserve(text.size());
  if (!for_each_code_point(text, decode_utf16, [&](char32_t c) { append_utf8(out, c); })) return std::nullopt;
  return out;
}

std::optional<std::u16string> to_utf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  if (!for_each_code_point(utf8, decode_utf8, [&](char32_t c) { append_utf16(out, c); })) return std::nullopt;
  return out;
}

}  // namespace kov::text
