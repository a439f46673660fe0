#pragma once

// Semantic versions (major.minor.patch with optional pre-release and build
// parts) and their precedence, with the build part as the last tie-break.
// Texts that are not versions are answered with an error, never thrown.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "framework/updater/syntax_error.h"

namespace kov::updater {

struct Version {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> pre_release;  // dot-separated identifiers
  std::vector<std::string> build;

  // Precedence: numbers first, then the pre-release part (a version without
  // one ranks higher), then the build part (a version without one ranks lower).
  friend std::strong_ordering operator<=>(const Version& a, const Version& b);
  friend bool operator==(const Version& a, const Version& b) { return (a <=> b) == 0; }
};

// Parses a version in its strict form; the error's text names what is wrong.
Result<Version, SyntaxError> parse_version(std::string_view text);

// The normal form: "1.2.3", "1.2.3-rc.1", "1.2.3+build.5".
std::string to_string(const Version& version);

}  // namespace kov::updater
