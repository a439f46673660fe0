/*
 * Turns the host text of a URL into a typed, serialised host. Bracketed text goes to the IPv6
 * parser and comes back in compressed hex. A non-special scheme keeps its host as written, with C0
 * controls percent-encoded. A special scheme's host is percent-decoded, repaired to valid UTF-8
 * and mapped by domain_to_ascii; when its last label looks numeric, it is read as IPv4 and written
 * back in dotted decimal. Each failure is returned as a ParseErrorKind.
 */
#include "framework/url/host.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "framework/url/encoding.h"
#include "framework/url/idna.h"

namespace kov::framework::url::detail {

namespace {

// The explicit length keeps the leading NUL inside the view; building it from the literal alone
// would stop at that NUL and leave the set empty.
constexpr std::string_view forbidden_host_chars{"\0\t\n\r #/:<>?@[\\]^|", 18};

bool is_forbidden_host_char(unsigned char c) {
  return forbidden_host_chars.find(static_cast<char>(c)) != std::string_view::npos;
}

// Mapped domains also refuse every C0 control, '%' and DEL, which the opaque-host check lets
// through.
bool is_forbidden_domain_char(unsigned char c) {
  return is_forbidden_host_char(c) || c <= 0x1f || c == '%' || c == 0x7f;
}

// Always returns at least one part: "" gives [""] and "a.b." gives ["a", "b", ""], so callers may
// use back() without a check.
std::vector<std::string_view> split_dots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const std::size_t dot = text.find('.', start);
    parts.push_back(text.substr(start, dot - start));
    if (dot == std::string_view::npos) return parts;
    start = dot + 1;
  }
}

// One number of an IPv4 address: decimal, octal after "0", hex after "0x".
// Values beyond 32 bits are clamped; they fail the range checks anyway.
std::optional<std::uint64_t> parse_ipv4_number(std::string_view text) {
  // Empty text, as from "1..2", is no number. A bare "0x" leaves nothing after its prefix and
  // reads as 0, and a lone "0" stays decimal.
  if (text.empty()) return std::nullopt;
  unsigned radix = 10;
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    radix = 16;
    text.remove_prefix(2);
  } else if (text.size() >= 2 && text[0] == '0') {
    radix = 8;
    text.remove_prefix(1);
  }
  std::uint64_t value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (radix == 16 && is_ascii_hex(c)) {
      digit = static_cast<unsigned>((c | 0x20) - 'a' + 10);
    } else {
      return std::nullopt;
    }
    if (digit >= radix) return std::nullopt;
    // Clamping at 2^40 keeps value * radix far from wrapping on long digit runs while still
    // failing every later range check.
    value = std::min<std::uint64_t>(value * radix + digit, std::uint64_t{1} << 40);
  }
  return value;
}

// One trailing dot is ignored, so "1.2.3." ends in "3", and "." alone ends in no number. An
// all-decimal last label counts even when invalid, so "a.09" goes on to fail as IPv4, while "a.b9"
// stays a domain.
bool ends_in_a_number(std::string_view domain) {
  auto parts = split_dots(domain);
  if (parts.back().empty()) {
    if (parts.size() == 1) return false;
    parts.pop_back();
  }
  const std::string_view last = parts.back();
  if (!last.empty() && last.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return parse_ipv4_number(last).has_value();
}

std::optional<std::uint32_t> parse_ipv4(std::string_view text) {
  auto parts = split_dots(text);
  if (parts.back().empty() && parts.size() > 1) parts.pop_back();
  if (parts.size() > 4) return std::nullopt;
  std::vector<std::uint64_t> numbers;
  for (std::string_view part : parts) {
    const auto number = parse_ipv4_number(part);
    if (!number) return std::nullopt;
    numbers.push_back(*number);
  }
  // Every number but the last must fit one byte, and the last fills the remaining bytes.
  // "192.168.1" has two leading numbers, so 1 must be below 2^16, and the address 192<<24 +
  // 168<<16 + 1 is written back as 192.168.0.1.
  for (std::size_t i = 0; i + 1 < numbers.size(); ++i) {
    if (numbers[i] > 255) return std::nullopt;
  }
  const std::size_t leading = numbers.size() - 1;
  if (numbers.back() >= (std::uint64_t{1} << (8 * (4 - leading)))) return std::nullopt;
  std::uint64_t address = numbers.back();
  for (std::size_t i = 0; i < leading; ++i) address += numbers[i] << (8 * (3 - i));
  return static_cast<std::uint32_t>(address);
}

std::string serialize_ipv4(std::uint32_t address) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8) {
    out += std::to_string((address >> shift) & 0xff);
    if (shift != 0) out += '.';
  }
  return out;
}

using Ipv6 = std::array<std::uint16_t, 8>;

// `compress` holds the piece index just after a "::", and the pieces read after it are later
// swapped to the end. For "1::2", 1 goes to piece 0, the "::" sets compress to 2, 2 lands in piece
// 2, and the swap loop moves it to piece 7, giving 1:0:0:0:0:0:0:2.
std::optional<Ipv6> parse_ipv6(std::string_view input) {
  Ipv6 address{};
  std::size_t piece = 0;
  std::optional<std::size_t> compress;
  std::size_t p = 0;
  const auto at = [&](std::size_t i) { return i < input.size() ? input[i] : '\0'; };
  const auto is_digit = [](char c) { return c >= '0' && c <= '9'; };

  if (at(p) == ':') {
    if (at(p + 1) != ':') return std::nullopt;
    p += 2;
    compress = ++piece;
  }
  while (p < input.size()) {
    if (piece == 8) return std::nullopt;
    if (input[p] == ':') {
      if (compress) return std::nullopt;
      ++p;
      compress = ++piece;
      continue;
    }
    unsigned value = 0, length = 0;
    while (length < 4 && p < input.size() && is_ascii_hex(input[p])) {
      const char c = input[p];
      value = value * 16 + static_cast<unsigned>(is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
      ++p, ++length;
    }
    if (at(p) == '.') {
      // An embedded IPv4 address fills the last two pieces.
      if (length == 0) return std::nullopt;
      // Rewinds to the first digit just read, which is now read as decimal IPv4; at most six
      // pieces may precede it, since it needs two.
      p -= length;
      if (piece > 6) return std::nullopt;
      int numbers_seen = 0;
      while (p < input.size()) {
        std::optional<unsigned> number;
        if (numbers_seen > 0) {
          if (input[p] != '.' || numbers_seen >= 4) return std::nullopt;
          ++p;
        }
        if (!is_digit(at(p))) return std::nullopt;
        while (is_digit(at(p))) {
          const auto digit = static_cast<unsigned>(input[p] - '0');
          // A digit after a number that is already 0 is a leading zero, as in "01".
          if (number == 0u) return std::nullopt;  // no leading zeros
          number = number.value_or(0) * 10 + digit;
          if (*number > 255) return std::nullopt;
          ++p;
        }
        address[piece] = static_cast<std::uint16_t>(address[piece] * 0x100 + *number);
        ++numbers_seen;
        // Two numbers fill one 16-bit piece, high byte first.
        if (numbers_seen == 2 || numbers_seen == 4) ++piece;
      }
      if (numbers_seen != 4) return std::nullopt;
      break;
    }
    if (at(p) == ':') {
      ++p;
      if (p >= input.size()) return std::nullopt;
    } else if (p < input.size()) {
      return std::nullopt;
    }
    address[piece++] = static_cast<std::uint16_t>(value);
  }
  // Without a "::", exactly eight pieces must have been read.
  if (compress) {
    std::size_t swaps = piece - *compress;
    piece = 7;
    while (piece != 0 && swaps > 0) {
      std::swap(address[piece], address[*compress + swaps - 1]);
      --piece, --swaps;
    }
  } else if (piece != 8) {
    return std::nullopt;
  }
  return address;
}

std::string serialize_ipv6(const Ipv6& address) {
  // The first longest run of two or more zero pieces is written as "::".
  std::size_t best_start = 8, best_length = 1;
  // Starting best_length at 1 means only runs of two or more zeros qualify, and the strict '>'
  // keeps the first of equal runs. For 1,0,0,0,0,0,0,2 the run at index 1 of length 6 yields
  // "1::2".
  for (std::size_t i = 0; i < 8;) {
    std::size_t j = i;
    while (j < 8 && address[j] == 0) ++j;
    if (j - i > best_length) best_start = i, best_length = j - i;
    i = j == i ? i + 1 : j;
  }
  static constexpr char digits[] = "0123456789abcdef";
  std::string out;
  for (std::size_t i = 0; i < 8; ++i) {
    if (i == best_start) {
      // At index 0 no colon precedes, so the gap is written as "::"; elsewhere the previous
      // piece's ':' supplies one half.
      out += i == 0 ? "::" : ":";
      i += best_length - 1;
      continue;
    }
    std::string piece;
    for (unsigned v = address[i]; v != 0 || piece.empty(); v >>= 4) piece.insert(piece.begin(), digits[v & 0xf]);
    out += piece;
    if (i != 7) out += ':';
  }
  return out;
}

}  // namespace

// For special schemes the forbidden-character test runs only after percent-decoding and mapping,
// so "%2F" is refused too, and only a mapped domain that ends in a number is read as IPv4.
Result<Host, ParseErrorKind> parse_host(std::string_view input, bool special) {
  if (!input.empty() && input.front() == '[') {
    if (input.back() != ']') return fail(ParseErrorKind::InvalidIpv6Address);
    const auto address = parse_ipv6(input.substr(1, input.size() - 2));
    if (!address) return fail(ParseErrorKind::InvalidIpv6Address);
    return Host{HostKind::Ipv6, serialize_ipv6(*address)};
  }
  if (!special) {
    for (char c : input) {
      if (is_forbidden_host_char(static_cast<unsigned char>(c))) return fail(ParseErrorKind::InvalidDomainCharacter);
    }
    if (input.empty()) return Host{HostKind::Empty, {}};
    return Host{HostKind::Opaque, percent_encode(input, EncodeSet::C0Control)};
  }
  const auto ascii = domain_to_ascii(utf8_lossy(percent_decode(input)));
  if (!ascii) return fail(ParseErrorKind::IdnaError);
  if (ascii->empty()) return fail(ParseErrorKind::EmptyHost);
  for (char c : *ascii) {
    if (is_forbidden_domain_char(static_cast<unsigned char>(c))) return fail(ParseErrorKind::InvalidDomainCharacter);
  }
  if (ends_in_a_number(*ascii)) {
    const auto address = parse_ipv4(*ascii);
    if (!address) return fail(ParseErrorKind::InvalidIpv4Address);
    return Host{HostKind::Ipv4, serialize_ipv4(*address)};
  }
  return Host{HostKind::Domain, *ascii};
}

}  // namespace kov::framework::url::detail
