#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "framework/assets/serve.h"
#include "shell/settings/app_settings.h"

namespace kov::shell {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// ASSET_TABLE holds the launcher page's build output, every file under its
// path and nothing else, each decompressing to the file's bytes.
TEST(LauncherAssets, HoldEveryFileOfTheLauncherPage) {
  std::size_t files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(KOV_DIST_DIR)) {
    if (!entry.is_regular_file()) continue;
    ++files;
    // Appended rather than "/" + ...: GCC 12 at -O2 and above misreports that
    // form's inlined insert as an overlapping copy (-Wrestrict, GCC bug 105651).
    std::string key = "/";
    key += fs::relative(entry.path(), KOV_DIST_DIR).generic_string();
    const auto* asset = ASSET_TABLE.find(key);
    ASSERT_NE(asset, nullptr) << key;
    EXPECT_EQ(framework::assets::decompress(asset->compressed), read(entry.path())) << key;
  }
  EXPECT_EQ(ASSET_TABLE.assets.size(), files);
  EXPECT_NE(ASSET_TABLE.find("/index.html"), nullptr);
  EXPECT_EQ(ASSET_TABLE.global_script_hashes.size(), 1u);
  // The page's only script element has a source address and no content.
  ASSERT_EQ(ASSET_TABLE.page_hashes("/index.html").size(), 1u);
  EXPECT_EQ(ASSET_TABLE.page_hashes("/index.html")[0], "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
}

}  // namespace
}  // namespace kov::shell
