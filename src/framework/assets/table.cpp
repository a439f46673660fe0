/*
 * Looks up the generated asset table by linear search over exact keys; the first entry whose key
 * matches wins.
 */
#include "framework/assets/table.h"

#include <algorithm>

namespace kov::framework::assets {

const Asset* AssetTable::find(std::string_view key) const {
  const auto found = std::find_if(assets.begin(), assets.end(), [&](const Asset& a) { return a.key == key; });
  // Null when no key matches.
  return found == assets.end() ? nullptr : &*found;
}

std::span<const std::string_view> AssetTable::page_hashes(std::string_view key) const {
  for (const auto& page : page_script_hashes) {
    if (page.key == key) return page.hashes;
  }
  return {};
}

}  // namespace kov::framework::assets
