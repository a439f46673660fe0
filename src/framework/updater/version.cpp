/*
 * Parses semantic versions strictly and orders them. parse_version splits off build metadata at
 * the first '+', then the pre-release at the first '-', then the three numbers at two dots; each
 * part goes through parse_number or parse_identifiers, and the first failure returns as a
 * Version-kind SyntaxError. Ordering compares numbers, then pre-release, then build identifiers
 * through compare_identifiers; to_string rebuilds the normal form.
 */
#include "framework/updater/version.h"

#include <algorithm>
#include <limits>

namespace kov::updater {
namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Dots never reach here because the parser splits on them, but a second '+' in build metadata does
// and is refused.
bool is_identifier_char(char c) { return is_digit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-'; }

bool is_numeric(std::string_view id) { return !id.empty() && std::all_of(id.begin(), id.end(), is_digit); }

Failure<SyntaxError> refused(std::string text) { return fail(SyntaxError{Syntax::Version, std::move(text)}); }

// Accepts "0" or digits without a leading zero: "7" and "10" pass, "07" and "" do not.
Result<std::uint64_t, SyntaxError> parse_number(std::string_view part, const char* name) {
  if (part.empty()) return refused(std::string("empty ") + name + " version number");
  if (!is_numeric(part))
    return refused(std::string("invalid character in ") + name + " version number: '" + std::string(part) + "'");
  if (part.size() > 1 && part[0] == '0') return refused(std::string("leading zero in ") + name + " version number");
  std::uint64_t value = 0;
  for (char c : part) {
    const auto digit = static_cast<std::uint64_t>(c - '0');
    // Checked before multiplying: value * 10 + digit fits exactly when value <= (max - digit) /
    // 10, so 18446744073709551615 parses and 18446744073709551616 is refused as too large.
    if (value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
      return refused(std::string(name) + " version number is too large");
    }
    value = value * 10 + digit;
  }
  return value;
}

// Splits on every dot, so a leading, trailing or doubled dot yields an empty identifier and is
// refused: "rc..1" fails at its second identifier.
Result<std::vector<std::string>, SyntaxError> parse_identifiers(std::string_view part, const char* name,
                                                                bool numeric_without_leading_zero) {
  std::vector<std::string> ids;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = part.find('.', start);
    const std::string_view id =
        part.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (id.empty()) return refused(std::string("empty identifier in ") + name);
    if (!std::all_of(id.begin(), id.end(), is_identifier_char)) {
      return refused(std::string("invalid character in ") + name + ": '" + std::string(id) + "'");
    }
    // Leading zeros are refused only where the flag is set, as for the pre-release: "rc.01" fails
    // there, while "build.01" is kept as text; "0a" is not numeric and passes.
    if (numeric_without_leading_zero && is_numeric(id) && id.size() > 1 && id[0] == '0') {
      return refused(std::string("leading zero in numeric identifier of ") + name + ": '" + std::string(id) + "'");
    }
    ids.emplace_back(id);
    if (dot == std::string_view::npos) return ids;
    start = dot + 1;
  }
}

// Numeric identifiers compare as numbers of any length (leading zeros, allowed
// in build identifiers, do not count); the text itself settles ties so that
// only identical identifiers compare equal.
std::strong_ordering compare_identifier(std::string_view a, std::string_view b) {
  const bool a_num = is_numeric(a);
  const bool b_num = is_numeric(b);
  if (a_num && b_num) {
    // find_first_not_of gives npos for all zeros and min clamps it to the size, so "0" and "000"
    // both strip to empty and compare equal by size before the text tie-break.
    const auto strip = [](std::string_view s) { return s.substr(std::min(s.find_first_not_of('0'), s.size())); };
    const std::string_view sa = strip(a);
    const std::string_view sb = strip(b);
    // A longer digit run is the larger number, so "10" beats "9" without converting, and without
    // overflow at any length.
    if (sa.size() != sb.size()) return sa.size() <=> sb.size();
    if (const auto c = sa <=> sb; c != 0) return c;
    // For example "007" and "7" are equal as numbers, and "007" ranks below "7" as text.
    return a <=> b;
  }
  if (a_num != b_num) return a_num ? std::strong_ordering::less : std::strong_ordering::greater;
  return a <=> b;
}

std::strong_ordering compare_identifiers(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (const auto c = compare_identifier(a[i], b[i]); c != 0) return c;
  }
  // When one list is a prefix of the other, the longer ranks higher: "rc" < "rc.1".
  return a.size() <=> b.size();
}

std::string join(const std::vector<std::string>& ids) {
  std::string out;
  for (const auto& id : ids) {
    if (!out.empty()) out += '.';
    out += id;
  }
  return out;
}

}  // namespace

std::strong_ordering operator<=>(const Version& a, const Version& b) {
  if (const auto c = a.major <=> b.major; c != 0) return c;
  if (const auto c = a.minor <=> b.minor; c != 0) return c;
  if (const auto c = a.patch <=> b.patch; c != 0) return c;
  // A release ranks above its pre-releases.
  if (a.pre_release.empty() != b.pre_release.empty()) {
    return a.pre_release.empty() ? std::strong_ordering::greater : std::strong_ordering::less;
  }
  if (const auto c = compare_identifiers(a.pre_release, b.pre_release); c != 0) return c;
  // An empty build list is shorter than any other, so it ranks lowest.
  return compare_identifiers(a.build, b.build);
}

Result<Version, SyntaxError> parse_version(std::string_view text) {
  if (text.empty()) return refused("empty string, expected a semver version");
  std::string_view rest = text;
  std::string_view build;
  std::string_view pre;
  // '+' is split off first so that a '-' inside build metadata, as in "1.0.0+build-5", is not
  // taken for a pre-release.
  if (const auto plus = rest.find('+'); plus != std::string_view::npos) {
    build = rest.substr(plus + 1);
    rest = rest.substr(0, plus);
    if (build.empty()) return refused("empty build metadata");
  }
  // The first '-' starts the pre-release and later dashes stay inside it: "1.0.0-rc-1" has the
  // single identifier "rc-1".
  if (const auto dash = rest.find('-'); dash != std::string_view::npos) {
    pre = rest.substr(dash + 1);
    rest = rest.substr(0, dash);
    if (pre.empty()) return refused("empty pre-release");
  }
  const auto dot1 = rest.find('.');
  if (dot1 == std::string_view::npos) return refused("unexpected end of input while parsing minor version number");
  const auto dot2 = rest.find('.', dot1 + 1);
  if (dot2 == std::string_view::npos) return refused("unexpected end of input while parsing patch version number");
  const auto major = parse_number(rest.substr(0, dot1), "major");
  if (!major) return fail(major.error());
  const auto minor = parse_number(rest.substr(dot1 + 1, dot2 - dot1 - 1), "minor");
  if (!minor) return fail(minor.error());
  const auto patch = parse_number(rest.substr(dot2 + 1), "patch");
  if (!patch) return fail(patch.error());
  Version v{*major, *minor, *patch, {}, {}};
  if (!pre.empty()) {
    auto ids = parse_identifiers(pre, "pre-release", true);
    if (!ids) return fail(ids.error());
    v.pre_release = std::move(ids).value();
  }
  if (!build.empty()) {
    auto ids = parse_identifiers(build, "build metadata", false);
    if (!ids) return fail(ids.error());
    v.build = std::move(ids).value();
  }
  return v;
}

// Numbers print without leading zeros, which parse_version refuses anyway; identifiers are joined
// back exactly as stored.
std::string to_string(const Version& v) {
  std::string out = std::to_string(v.major) + '.' + std::to_string(v.minor) + '.' + std::to_string(v.patch);
  if (!v.pre_release.empty()) out += '-' + join(v.pre_release);
  if (!v.build.empty()) out += '+' + join(v.build);
  return out;
}

}  // namespace kov::updater
