#include "text/unicode.h"

#include <algorithm>

#include "unicode_tables.h"

namespace kov::text {

namespace {

template <std::size_t N>
bool contains(const std::array<unicode_data::CodeRange, N>& ranges, char32_t c) {
  // The first range that ends at or after c is the only one that can hold it.
  const auto it = std::lower_bound(ranges.begin(), ranges.end(), c,
                                   [](const unicode_data::CodeRange& r, char32_t v) { return r.last < v; });
  return it != ranges.end() && it->first <= c;
}

}  // namespace

bool is_grapheme_extend(char32_t c) { return contains(unicode_data::grapheme_extend, c); }

bool is_invisible_or_unassigned(char32_t c) { return contains(unicode_data::invisible_or_unassigned, c); }

bool is_alphanumeric(char32_t c) { return contains(unicode_data::alphanumeric, c); }

bool is_white_space(char32_t c) { return contains(unicode_data::white_space, c); }

bool changes_when_casemapped(char32_t c) { return contains(unicode_data::changes_when_casemapped, c); }

}  // namespace kov::text
