#pragma once

// The diagnostic text form: the one developer-facing way a value is written
// into the start-up report and into the error texts that pages show. Small
// composable pieces; a caller builds a value's form from its parts, e.g.
//   debug_some(debug_tuple({debug_unsigned(6), debug_unsigned(1), debug_unsigned(7601)}))
// reads Some((6, 1, 7601)).

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "text/utf.h"

namespace kov::text {

// A text, quoted, each character by the text rule: \0 \t \r \n \\ \" escaped,
// invisible, unassigned and combining characters as \u{hex}, the rest as is.
// Bytes that are not valid UTF-8 (which a text should never hold) read \xNN.
std::string debug_text(std::string_view utf8);

// An operating-system string, quoted, by the path rule: the text rule, and a
// single quote reads \'.
// POSIX: bytes that are not valid UTF-8 read \xNN.
std::string debug_path(std::string_view bytes);
// Windows: an unpaired surrogate reads \u{d800}..\u{dfff}.
std::string debug_path(std::u16string_view units);
#ifdef _WIN32
inline std::string debug_path(std::wstring_view units) { return debug_path(as_utf16(units)); }
#endif

std::string debug_unsigned(std::uint64_t value);
std::string debug_bool(bool value);

inline constexpr std::string_view debug_none = "None";
std::string debug_some(std::string_view form);

// None, or Some(format(value)).
template <class T, class Format>
std::string debug_optional(const std::optional<T>& value, Format&& format) {
  return value ? debug_some(format(*value)) : std::string(debug_none);
}

// (a, b, c)
std::string debug_tuple(std::initializer_list<std::string_view> forms);
// Name(a, b)
std::string debug_named_tuple(std::string_view name, std::initializer_list<std::string_view> forms);

struct DebugField {
  std::string_view name;
  std::string_view form;
};
// Name { field: form, other: form }
std::string debug_record(std::string_view name, std::initializer_list<DebugField> fields);

}  // namespace kov::text
