#pragma once

// Helpers shared by the fuzz targets: the input as text and as parts, and a
// check that stops the run with a message when a property fails.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace kov::fuzz {

inline std::string_view as_text(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// The input cut at every `separator`: a list of texts none of which holds it.
inline std::vector<std::string> split(std::string_view input, char separator) {
  std::vector<std::string> parts;
  for (std::size_t start = 0;;) {
    const auto end = input.find(separator, start);
    parts.emplace_back(input.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

// A failed property is a finding: libFuzzer keeps the input that caused it.
inline void require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "property failed: %s\n", property);
  std::abort();
}

}  // namespace kov::fuzz
