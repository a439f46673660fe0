// Joining and splitting native paths by the platform's rules.
#include <gtest/gtest.h>

#include "os/os.h"

namespace kov::os {
namespace {

// One expectation: base joined with component must give joined as text.
struct JoinCase {
  std::string base, component, joined;
};

// parent is nullopt when the path has no parent, such as a root.
struct ParentCase {
  std::string path;
  std::optional<std::string> parent;
};

#ifdef _WIN32
// An absolute or drive-qualified component replaces the base. A leading single backslash keeps
// only the base's drive, so "C:\\a" + "\\b" gives "C:\\b". A trailing separator is not doubled,
// and ".." stays literal.
const JoinCase join_cases[] = {
    {"C:\\Users\\a", "app.kovai.desktop", "C:\\Users\\a\\app.kovai.desktop"},
    {"C:\\Users\\a\\", "x", "C:\\Users\\a\\x"},
    {"C:\\Users\\a/", "x", "C:\\Users\\a/x"},
    {"", "msedgewebview2.exe", "msedgewebview2.exe"},
    {"C:\\a", "..", "C:\\a\\.."},
    {"C:\\a", "D:\\b", "D:\\b"},
    {"C:\\a", "\\\\server\\share\\b", "\\\\server\\share\\b"},
    {"C:\\a", "\\b", "C:\\b"},
};
// Doubled separators are collapsed, a root keeps its separator, the root itself has no parent, and
// a bare name has "" as its parent.
const ParentCase parent_cases[] = {
    {"C:\\app\\kovdesk.exe", "C:\\app"},
    {"C:\\app\\bin\\\\kovdesk.exe", "C:\\app\\bin"},
    {"C:\\kovdesk.exe", "C:\\"},
    {"C:\\", std::nullopt},
    {"\\\\server\\share\\kovdesk.exe", "\\\\server\\share\\"},
    {"\\\\?\\C:\\app\\kovdesk.exe", "\\\\?\\C:\\app"},
    {"kovdesk.exe", ""},
};
#else
const JoinCase join_cases[] = {
    {"/home/a/.config", "app.kovai.desktop", "/home/a/.config/app.kovai.desktop"},
    {"/home/a/", "x", "/home/a/x"},
    {"", "msedgewebview2.exe", "msedgewebview2.exe"},
    {"/opt/kovdesk", "..", "/opt/kovdesk/.."},
    {"/opt/kovdesk", "/etc", "/etc"},
};
const ParentCase parent_cases[] = {
    {"/opt/kovdesk/kovdesk", "/opt/kovdesk"},
    {"/opt/kovdesk//kovdesk", "/opt/kovdesk"},
    {"/kovdesk", "/"},
    {"/", std::nullopt},
    {"kovdesk", ""},
};
#endif

TEST(Paths, JoinByThePlatformRule) {
  for (const auto& c : join_cases) {
    EXPECT_EQ(to_text(join(from_text(c.base), from_text(c.component))), c.joined) << c.base << " + " << c.component;
  }
}

TEST(Paths, ParentDropsTheLastComponent) {
  for (const auto& c : parent_cases) {
    const auto parent_path = parent(from_text(c.path));
    // A present parent is converted to text, so an absent parent and nullopt compare the same way.
    EXPECT_EQ(parent_path ? to_text(*parent_path) : std::nullopt, c.parent) << c.path;
  }
}

TEST(Paths, TextRoundTripsAndBrokenStringsAreNoText) {
  EXPECT_EQ(to_text(from_text("C:/用户/a b")), "C:/用户/a b");
#ifdef _WIN32
  // Each sample is invalid in its platform's native encoding, so to_text gives nullopt instead of
  // lossy text.
  EXPECT_EQ(to_text(std::wstring(L"a\xDC00")), std::nullopt);
#else
  EXPECT_EQ(to_text(std::string("a\xC0\x80")), std::nullopt);
#endif
}

}  // namespace
}  // namespace kov::os
