/*
 * Maps a name to a folder name by percent-encoding each byte that Windows could strip, fold by
 * case, refuse or read as a device, and maps it back. The encoder walks the name once and decides
 * at each position: every byte of the trailing dot-and-blank run is escaped, and so is the first
 * byte of a device name. ASCII is kept or escaped by a fixed rule, and other UTF-8 sequences are
 * kept only when they are valid and caseless. The decoder only undoes %XX escapes, so any encoder
 * output decodes back to its input.
 */
#include "text/folder_name.h"

#include "text/unicode.h"
#include "text/utf.h"

namespace kov::text {

namespace {

constexpr std::string_view hex_digits = "0123456789ABCDEF";

// Each byte becomes three characters in upper-case hex, so 'W' (0x57) gives "%57".
void append_escaped(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    out += '%';
    out += hex_digits[byte >> 4];
    out += hex_digits[byte & 0xF];
  }
}

bool is_kept_ascii(char c) {
  const auto byte = static_cast<unsigned char>(c);
  if (byte < 0x20 || byte == 0x7F) return false;
  if (c >= 'A' && c <= 'Z') return false;
  return std::string_view("%~/\\:<>\"|?*").find(c) == std::string_view::npos;
}

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
  return true;
}

// Windows opens a device for these, whatever follows the first dot.
bool is_device_name(std::string_view name) {
  // The stem ends at the first dot and loses its trailing blanks, so "nul.txt" and "NUL .x" both
  // give a stem that matches "nul".
  auto stem = name.substr(0, name.find('.'));
  while (stem.ends_with(' ')) stem.remove_suffix(1);
  for (const std::string_view device : {"con", "prn", "aux", "nul", "conin$", "conout$"})
    if (equals_ignoring_ascii_case(stem, device)) return true;
  if (stem.size() < 4) return false;
  const auto port = stem.substr(0, 3);
  if (!equals_ignoring_ascii_case(port, "com") && !equals_ignoring_ascii_case(port, "lpt")) return false;
  const auto number = stem.substr(3);
  if (number.size() == 1) return number[0] >= '0' && number[0] <= '9';
  // Each superscript digit takes two UTF-8 bytes, so it is compared as a whole string rather than
  // as one char.
  return number == "\u00B9" || number == "\u00B2" || number == "\u00B3";
}

// The length of the trailing run of dots and blanks.
std::size_t trailing_dots_and_blanks(std::string_view name) {
  std::size_t n = 0;
  while (n < name.size() && (name[name.size() - 1 - n] == '.' || name[name.size() - 1 - n] == ' ')) ++n;
  return n;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string encode_folder_name(std::string_view name) {
  // Positions from tail onward form the trailing run, so ".." gives tail 0 and encodes as
  // "%2E%2E".
  const std::size_t tail = name.size() - trailing_dots_and_blanks(name);
  const bool device = is_device_name(name);
  std::string out;
  for (std::size_t at = 0; at < name.size();) {
    // One escaped byte is enough to break a device match, so "nul.txt" becomes "%6Eul.txt".
    if (at >= tail || (device && at == 0)) {
      append_escaped(out, name.substr(at, 1));
      ++at;
      continue;
    }
    const char c = name[at];
    if (static_cast<unsigned char>(c) < 0x80) {
      if (is_kept_ascii(c)) {
        out += c;
      } else {
        append_escaped(out, name.substr(at, 1));
      }
      ++at;
      continue;
    }
    // An ill-formed sequence decodes as one unit, so a stray byte is escaped alone and the byte
    // after it is examined afresh.
    const auto decoded = decode_utf8(name, at);
    const auto bytes = name.substr(at, decoded.units);
    // A caseless character cannot fold into another one.
    if (decoded.valid && !changes_when_casemapped(decoded.code_point)) {
      out += bytes;
    } else {
      append_escaped(out, bytes);
    }
    at += decoded.units;
  }
  return out;
}

std::optional<std::string> decode_folder_name(std::string_view folder) {
  std::string out;
  for (std::size_t at = 0; at < folder.size(); ++at) {
    if (folder[at] != '%') {
      out += folder[at];
      continue;
    }
    // A '%' needs two more characters, so a trailing "%4" is malformed.
    if (folder.size() - at < 3) return std::nullopt;
    const int high = hex_value(folder[at + 1]);
    const int low = hex_value(folder[at + 2]);
    // Only upper-case hex is accepted, which is the form append_escaped writes.
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    at += 2;
  }
  return out;
}

}  // namespace kov::text
