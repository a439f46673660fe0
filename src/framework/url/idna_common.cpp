/*
 * Lower-cases ASCII letters only, and decides when a domain may skip full IDNA mapping: any byte
 * at or above 0x80, or any label starting with "xn--" in either case, needs it.
 */
#include "framework/url/idna.h"

namespace kov::framework::url::detail {

std::string ascii_lowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool needs_idna_mapping(std::string_view domain) {
  for (char c : domain) {
    if (static_cast<unsigned char>(c) >= 0x80) return true;
  }
  // A label beginning with "xn--" must be checked as punycode.
  for (std::size_t start = 0; start <= domain.size();) {
    const std::size_t end = std::min(domain.find('.', start), domain.size());
    if (ascii_lowercase(domain.substr(start, std::min<std::size_t>(4, end - start))) == "xn--") return true;
    start = end + 1;
  }
  return false;
}

}  // namespace kov::framework::url::detail
