#pragma once

// The table of files carried inside the executable, generated at build time:
// each file compressed with Brotli under its path, and the script hashes that
// the content security policy of its HTML pages admits.

#include <span>
#include <string_view>

namespace kov::framework::assets {

struct Asset {
  std::string_view key;  // the file's path, beginning with "/"
  std::span<const unsigned char> compressed;
};

struct PageScriptHashes {
  std::string_view key;
  std::span<const std::string_view> hashes;
};

// A script hash reads "'sha256-" + base64 of the digest + "'".
struct AssetTable {
  std::span<const Asset> assets;
  std::span<const std::string_view> global_script_hashes;  // for every HTML page
  std::span<const PageScriptHashes> page_script_hashes;

  const Asset* find(std::string_view key) const;
  // The page's own hashes; empty for a page without any.
  std::span<const std::string_view> page_hashes(std::string_view key) const;
};

}  // namespace kov::framework::assets
