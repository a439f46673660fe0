#pragma once

// UTF-8 and UTF-16 decoding and conversion. Native texts are UTF-8; the
// Windows API speaks UTF-16, and either side may hold data that is not valid
// Unicode (unpaired surrogates, stray bytes), which callers must be able to
// detect rather than have silently replaced.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kov::text {

// One step of decoding: the code point and how many code units it took.
// `valid` is false for an ill-formed sequence; then `units` is 1 and
// `code_point` holds that single unit (a stray byte, or an unpaired surrogate).
struct Decoded {
  char32_t code_point;
  std::size_t units;
  bool valid;
};

// Decodes the code point that starts at `pos` (which must be < text.size()).
// Rejects overlong forms, encoded surrogates and values above U+10FFFF.
Decoded decode_utf8(std::string_view text, std::size_t pos);
Decoded decode_utf16(std::u16string_view text, std::size_t pos);

void append_utf8(std::string& out, char32_t code_point);
void append_utf16(std::u16string& out, char32_t code_point);

bool is_valid_utf8(std::string_view text);

// The largest length at or below `limit` that does not end inside a UTF-8
// sequence of `text`: where a text may be cut leaving whole characters.
std::size_t utf8_cut(std::string_view text, std::size_t limit);
bool is_valid_utf16(std::u16string_view text);

// Conversions that fail (nullopt) on input that is not valid Unicode.
std::optional<std::string> to_utf8(std::u16string_view text);
std::optional<std::u16string> to_utf16(std::string_view utf8);

#ifdef _WIN32
// wchar_t is a UTF-16 code unit on Windows.
inline std::u16string_view as_utf16(std::wstring_view text) {
  return {reinterpret_cast<const char16_t*>(text.data()), text.size()};
}
inline std::optional<std::string> to_utf8(std::wstring_view text) { return to_utf8(as_utf16(text)); }
inline std::optional<std::wstring> to_wide(std::string_view utf8) {
  auto units = to_utf16(utf8);
  if (!units) return std::nullopt;
  return std::wstring(units->begin(), units->end());
}
#endif

}  // namespace kov::text
