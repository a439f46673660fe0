#include "text/windows_path.h"

#include <gtest/gtest.h>

#include "text/utf.h"

namespace kov::text {
namespace {

struct JoinCase {
  std::string_view path;
  std::string_view component;
  std::string_view joined;
};

constexpr JoinCase join_cases[] = {
    // A separator goes between, unless one is already there.
    {R"(C:\Users\a\AppData\Roaming)", "app.kovai.desktop", R"(C:\Users\a\AppData\Roaming\app.kovai.desktop)"},
    {R"(C:\Users\a\)", "x", R"(C:\Users\a\x)"},
    {"C:/Users/a/", "x", "C:/Users/a/x"},
    {R"(C:\)", "x", R"(C:\x)"},
    {"C:", "x", R"(C:\x)"},
    {"relative", "x", R"(relative\x)"},
    // An empty path (APPDATA set but empty) stays relative.
    {"", "app.kovai.desktop", "app.kovai.desktop"},
    {"a", "", R"(a\)"},
    // Nested separators and dot components are kept as they are.
    {R"(C:\p)", R"(work\team)", R"(C:\p\work\team)"},
    {R"(C:\p\profiles)", R"(..\x)", R"(C:\p\profiles\..\x)"},
    {R"(C:\p)", ".", R"(C:\p\.)"},
    {R"(C:\p)", "a/b", R"(C:\p\a/b)"},
    // A drive with its root, a drive alone, a UNC share: the whole path is replaced.
    {R"(C:\p\profiles)", R"(D:\p)", R"(D:\p)"},
    {R"(C:\p\profiles)", "D:p", "D:p"},
    {R"(C:\p\profiles)", "d:", "d:"},
    {R"(C:\p)", R"(\\server\share\x)", R"(\\server\share\x)"},
    {R"(C:\p)", "//server/share", "//server/share"},
    {R"(C:\p)", R"(\\?\C:\x)", R"(\\?\C:\x)"},
    {R"(C:\p)", R"(\\.\pipe\name)", R"(\\.\pipe\name)"},
    // Not a drive: only an ASCII letter before the colon makes one.
    {R"(C:\p)", "1:x", R"(C:\p\1:x)"},
    {R"(C:\p)", "é:x", R"(C:\p\é:x)"},
    // A leading separator keeps only the path's drive or share.
    {R"(C:\p\profiles)", R"(\x)", R"(C:\x)"},
    {R"(C:\p\profiles)", "/x", "C:/x"},
    {"C:relative", R"(\x)", R"(C:\x)"},
    {R"(\\server\share\a\b)", R"(\x)", R"(\\server\share\x)"},
    {R"(//server/share/a)", R"(\x)", R"(//server/share\x)"},
    {R"(\\server)", R"(\x)", R"(\\server\x)"},
    {R"(\\?\C:\a\b)", R"(\x)", R"(\\?\C:\x)"},
    {R"(\\?\UNC\server\share\a)", R"(\x)", R"(\\?\UNC\server\share\x)"},
    {R"(\\?\Volume{1234}\a)", R"(\x)", R"(\\?\Volume{1234}\x)"},
    {R"(\\.\COM1)", R"(\x)", R"(\\.\COM1\x)"},
    {R"(\rooted\a)", R"(\x)", R"(\x)"},
    {"relative", R"(\x)", R"(\x)"},
    // Verbatim paths separate only with "\".
    {R"(\\?\C:\a)", "b", R"(\\?\C:\a\b)"},
    {R"(\\server\share)", "x", R"(\\server\share\x)"},
};

TEST(WindowsPath, PushUtf8) {
  for (const auto& c : join_cases) {
    std::string path(c.path);
    push_windows_path(path, c.component);
    EXPECT_EQ(path, c.joined) << c.path << " + " << c.component;
  }
}

TEST(WindowsPath, PushUtf16) {
  for (const auto& c : join_cases) {
    auto path = *to_utf16(c.path);
    push_windows_path(path, *to_utf16(c.component));
    EXPECT_EQ(to_utf8(path), std::string(c.joined)) << c.path << " + " << c.component;
  }
}

TEST(WindowsPath, PushWide) {
  std::wstring path = L"C:\\Users\\张三\\AppData\\Roaming";
  for (const auto component : {L"app.kovai.desktop", L"profiles", L"default"}) push_windows_path(path, component);
  EXPECT_EQ(path, L"C:\\Users\\张三\\AppData\\Roaming\\app.kovai.desktop\\profiles\\default");
  push_windows_path(path, L"\\other");
  EXPECT_EQ(path, L"C:\\other");
}

TEST(WindowsPath, PushKeepsUnpairedSurrogates) {
  std::u16string path = u"C:\\a\xd800";
  push_windows_path(path, u"b");
  EXPECT_EQ(path, std::u16string(u"C:\\a\xd800\\b"));
}

TEST(WindowsPath, Prefix) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {R"(C:\x)", "C:"},
      {"c:", "c:"},
      {R"(\\server\share\x)", R"(\\server\share)"},
      {R"(\\server\share)", R"(\\server\share)"},
      {R"(\\server\)", R"(\\server\)"},
      {R"(\\server)", R"(\\server)"},
      {R"(\\?\C:\x)", R"(\\?\C:)"},
      {R"(\\?\UNC\server\share\x)", R"(\\?\UNC\server\share)"},
      {R"(\\?\UNC\server)", R"(\\?\UNC\server)"},
      {R"(\\?\pictures\x)", R"(\\?\pictures)"},
      // In a verbatim path "/" is an ordinary character.
      {R"(\\?\C:/x)", R"(\\?\C:)"},
      {R"(\\?\a/b\c)", R"(\\?\a/b)"},
      {R"(\\.\COM1)", R"(\\.\COM1)"},
      {R"(//./pipe/x)", R"(//./pipe)"},
      {R"(\x)", ""},
      {"x", ""},
      {"", ""},
  };
  for (const auto& [path, prefix] : cases) EXPECT_EQ(windows_path_prefix(path), prefix) << path;
}

}  // namespace
}  // namespace kov::text
