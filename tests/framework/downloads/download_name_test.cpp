#include "framework/downloads/download_name.h"

#include <gtest/gtest.h>

namespace kov::framework {
namespace {

TEST(DownloadName, KeepsNoFolderPartHiddenNameOrControlCharacter) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"notes.txt", "notes.txt"},
      {"../../.bashrc", "bashrc"},
      {"/etc/passwd", "passwd"},
      {"..\\..\\Startup\\evil.bat", "evil.bat"},
      {"folder/", "download"},
      {"...", "download"},
      {". . .config", "config"},
      {"", "download"},
      {"  report 1.pdf  ", "report 1.pdf"},
      {"in\x1b[31mred\r\n.txt", "in[31mred.txt"},
      {"\x7f\xc2\x9b"
       "a.txt",
       "a.txt"},                               // DEL and a C1 character
      {"bad\xff\xc3name.txt", "badname.txt"},  // not UTF-8
      {"\xd0\xbe\xd1\x82\xd1\x87\xd1\x91\xd1\x82.txt", "\xd0\xbe\xd1\x82\xd1\x87\xd1\x91\xd1\x82.txt"},
      {"a.tar.gz", "a.tar.gz"},
  };
  for (auto [suggested, offered] : cases) EXPECT_EQ(clean_download_name(suggested), offered) << suggested;
}

std::string repeat(std::string_view part, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += part;
  return text;
}

TEST(DownloadName, IsCutToItsBoundWithTheExtensionKept) {
  const auto bound = static_cast<int>(max_download_name);
  const std::pair<std::string, std::string> cases[] = {
      {repeat("n", bound), repeat("n", bound)},
      {repeat("n", 300) + ".pdf", repeat("n", bound - 4) + ".pdf"},
      // An "extension" too long to be one is cut with the rest.
      {repeat("n", 300) + "." + repeat("x", 40), repeat("n", bound)},
      // No character is split: each "é" takes two bytes.
      {std::string("a").append(repeat("\xc3\xa9", 150)).append(".txt"),
       std::string("a").append(repeat("\xc3\xa9", 97)).append(".txt")},
  };
  for (const auto& [suggested, offered] : cases) {
    EXPECT_EQ(clean_download_name(suggested), offered);
    EXPECT_LE(clean_download_name(suggested).size(), max_download_name);
  }
}

}  // namespace
}  // namespace kov::framework
