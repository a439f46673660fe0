#include "text/diagnostic.h"

#include "text/unicode.h"

namespace kov::text {

namespace {

// Code points are written in lower-case hex, raw bytes in upper-case.
constexpr char lower_hex[] = "0123456789abcdef";
constexpr char upper_hex[] = "0123456789ABCDEF";

// The two rules differ only in the single quote, which the path rule escapes.
enum class Rule { text, path };

void append_unicode_escape(std::string& out, char32_t c) {
  out += "\\u{";
  int shift = 20;
  while (shift > 0 && ((c >> shift) & 0xF) == 0) shift -= 4;
  for (; shift >= 0; shift -= 4) out += lower_hex[(c >> shift) & 0xF];
  out += '}';
}

void append_byte_escape(std::string& out, unsigned char byte) {
  out += "\\x";
  // Writes two upper-case digits; for example, byte 0xE9 reads \xE9.
  out += upper_hex[byte >> 4];
  out += upper_hex[byte & 0xF];
}

void append_char(std::string& out, char32_t c, Rule rule) {
  // The named escapes are checked first, so these characters never reach the tables below.
  switch (c) {
    case U'\0':
      out += "\\0";
      return;
    case U'\t':
      out += "\\t";
      return;
    case U'\r':
      out += "\\r";
      return;
    case U'\n':
      out += "\\n";
      return;
    case U'\\':
      out += "\\\\";
      return;
    case U'"':
      out += "\\\"";
      return;
    case U'\'':
      out += rule == Rule::path ? "\\'" : "'";
      return;
    default:
      break;
  }
  // Printable ASCII, from space to tilde, is written as is; DEL and the other control characters
  // go on to the Unicode tests.
  if (c >= U' ' && c < 0x7F) {
    out += static_cast<char>(c);  // printable ASCII needs no table
  } else if (is_grapheme_extend(c) || is_invisible_or_unassigned(c)) {
    append_unicode_escape(out, c);
  } else {
    // Visible non-ASCII characters are kept readable as UTF-8, not escaped.
    append_utf8(out, c);
  }
}

std::string quote_utf8(std::string_view bytes, Rule rule) {
  std::string out;
  // Reserves one output byte per input byte plus the two quotes, which suffices when nothing needs
  // escaping.
  out.reserve(bytes.size() + 2);
  out += '"';
  for (std::size_t pos = 0; pos < bytes.size();) {
    const Decoded d = decode_utf8(bytes, pos);
    if (d.valid) {
      append_char(out, d.code_point, rule);
    } else {
      // Invalid input is written as a \xNN escape rather than replaced, so the raw bytes stay
      // visible in the report.
      append_byte_escape(out, static_cast<unsigned char>(d.code_point));
    }
    pos += d.units;
  }
  out += '"';
  return out;
}

void append_joined(std::string& out, std::initializer_list<std::string_view> forms) {
  bool first = true;
  for (const auto form : forms) {
    if (!first) out += ", ";
    first = false;
    out += form;
  }
}

}  // namespace

std::string debug_text(std::string_view utf8) { return quote_utf8(utf8, Rule::text); }

std::string debug_path(std::string_view bytes) { return quote_utf8(bytes, Rule::path); }

std::string debug_path(std::u16string_view units) {
  std::string out;
  out.reserve(units.size() + 2);
  out += '"';
  for (std::size_t pos = 0; pos < units.size();) {
    const Decoded d = decode_utf16(units, pos);
    // An unpaired surrogate is its own escape, which the category table
    // (surrogates are Cs) already produces.
    append_char(out, d.code_point, Rule::path);
    pos += d.units;
  }
  out += '"';
  return out;
}

std::string debug_unsigned(std::uint64_t value) { return std::to_string(value); }

std::string debug_bool(bool value) { return value ? "true" : "false"; }

std::string debug_some(std::string_view form) {
  std::string out = "Some(";
  out += form;
  out += ')';
  return out;
}

// Pieces are joined with a comma and a blank; for example, 6, 1 and 7601 read (6, 1, 7601), and no
// pieces read ().
std::string debug_tuple(std::initializer_list<std::string_view> forms) {
  std::string out = "(";
  append_joined(out, forms);
  out += ')';
  return out;
}

std::string debug_named_tuple(std::string_view name, std::initializer_list<std::string_view> forms) {
  std::string out(name);
  // The name is followed directly by the tuple with no blank, so Name and a, b read Name(a, b).
  out += debug_tuple(forms);
  return out;
}

// With no fields, the result reads Name {  } with two blanks between the braces.
std::string debug_record(std::string_view name, std::initializer_list<DebugField> fields) {
  std::string out(name);
  out += " { ";
  bool first = true;
  for (const auto& field : fields) {
    if (!first) out += ", ";
    first = false;
    out += field.name;
    out += ": ";
    out += field.form;
  }
  out += " }";
  return out;
}

}  // namespace kov::text
