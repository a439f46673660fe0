// The resources Windows reads from kovdesk.exe: its icon group, its version
// block and its manifest.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

#pragma pack(push, 2)
// One entry of an icon group resource, packed to 2 bytes so that sizeof matches the 14 bytes each
// record takes: four bytes, two words, a doubleword and a word.
struct IconGroupEntry {
  BYTE width, height, colors, reserved;
  WORD planes, bit_count;
  DWORD bytes;
  WORD id;
};
#pragma pack(pop)

class Resources : public ::testing::Test {
 protected:
  // Loads the built executable only as a data file and image resource, so none of its code runs;
  // if loading fails, the test stops.
  void SetUp() override {
    const std::wstring path = kov::test::build_file(KOVDESK_EXE);
    module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(module, nullptr);
  }
  void TearDown() override {
    if (module) FreeLibrary(module);
  }

  // Returns an empty view when the resource is absent; otherwise the view points into the loaded
  // module and stays valid only while module is loaded.
  std::string_view resource(LPCWSTR name, LPCWSTR type) {
    HRSRC found = FindResourceW(module, name, type);
    if (!found) return {};
    return {static_cast<const char*>(LockResource(LoadResource(module, found))), SizeofResource(module, found)};
  }

  HMODULE module = nullptr;
};

TEST_F(Resources, IconGroupHoldsFourBitmapsAndAPng) {
  // The group starts with a 6-byte header whose count word sits at offset 4; the entries follow
  // right after it.
  const auto group = resource(MAKEINTRESOURCEW(32512), MAKEINTRESOURCEW(14) /* RT_GROUP_ICON */);
  ASSERT_GE(group.size(), 6u);
  WORD count = 0;
  std::memcpy(&count, group.data() + 4, 2);
  ASSERT_EQ(count, 5);
  ASSERT_EQ(group.size(), 6 + 5 * sizeof(IconGroupEntry));
  const int sizes[] = {16, 32, 64, 128, 256};
  for (int i = 0; i < 5; ++i) {
    IconGroupEntry entry;
    std::memcpy(&entry, group.data() + 6 + i * sizeof entry, sizeof entry);
    // A width byte of 0 stands for 256 pixels, since a byte cannot hold 256.
    EXPECT_EQ(entry.width ? entry.width : 256, sizes[i]);
    EXPECT_EQ(entry.bit_count, 32);
    const auto image = resource(MAKEINTRESOURCEW(entry.id), MAKEINTRESOURCEW(3) /* RT_ICON */);
    ASSERT_EQ(image.size(), entry.bytes);
    // Only the 256-pixel image is expected to be PNG, recognised by the 8-byte PNG signature; the
    // other four must not start with it.
    const bool png = image.substr(0, 8) == std::string_view("\x89PNG\r\n\x1a\n", 8);
    EXPECT_EQ(png, sizes[i] == 256) << sizes[i] << " px";
  }
}

TEST_F(Resources, VersionBlock) {
  const auto block = resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(16) /* RT_VERSION */);
  ASSERT_FALSE(block.empty());
  std::vector<char> copy(block.begin(), block.end());
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT size = 0;
  ASSERT_TRUE(VerQueryValueW(copy.data(), L"\\", reinterpret_cast<void**>(&fixed), &size));
  EXPECT_EQ(fixed->dwFileVersionMS, 0x00020000u);
  EXPECT_EQ(fixed->dwFileVersionLS, 0x00010000u);
  EXPECT_EQ(fixed->dwProductVersionMS, 0x00020000u);
  EXPECT_EQ(fixed->dwProductVersionLS, 0x00010000u);
  EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
  EXPECT_EQ(fixed->dwFileOS, static_cast<DWORD>(VOS__WINDOWS32));
  const std::pair<const wchar_t*, const wchar_t*> strings[] = {
      {L"FileDescription", L"A Kov App"},
      {L"FileVersion", L"2.0.1"},
      {L"ProductName", L"Kovdesk"},
      {L"ProductVersion", L"2.0.1"},
  };
  for (const auto& [name, value] : strings) {
    wchar_t* text = nullptr;
    // 000004b0 selects language 0000 with code page 0x04b0, which is 1200, UTF-16.
    const std::wstring query = std::wstring(L"\\StringFileInfo\\000004b0\\") + name;
    ASSERT_TRUE(VerQueryValueW(copy.data(), query.c_str(), reinterpret_cast<void**>(&text), &size));
    EXPECT_EQ(std::wstring(text), value);
  }
}

TEST_F(Resources, ManifestAsksForCommonControls6AndNothingElse) {
  const std::string manifest(resource(MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24) /* RT_MANIFEST */));
  // Each check is a plain substring search over the whole manifest text.
  EXPECT_NE(manifest.find("name=\"Microsoft.Windows.Common-Controls\" version=\"6.0.0.0\""), std::string::npos);
  for (const char* absent : {"compatibility", "supportedOS", "dpiAware", "requestedExecutionLevel"})
    EXPECT_EQ(manifest.find(absent), std::string::npos) << absent;
}

}  // namespace
