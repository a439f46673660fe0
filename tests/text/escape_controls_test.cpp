#include "text/escape_controls.h"

#include <gtest/gtest.h>

namespace kov::text {
namespace {

TEST(EscapeControls, WritesControlCharactersAsEscapesAndLeavesTheRest) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"notes.txt", "notes.txt"},
      {"", ""},
      {"C:\\path\\u{1b}", "C:\\path\\u{1b}"},  // text that merely looks escaped stays
      {"\x1b[31mred\r\nfake line", "\\u{1b}[31mred\\u{d}\\u{a}fake line"},
      {std::string_view("a\0b", 3), "a\\u{0}b"},
      {"\t\x1f\x7f", "\\u{9}\\u{1f}\\u{7f}"},
      {"\xc2\x80\xc2\x9b\xc2\x9f\xc2\xa0", "\\u{80}\\u{9b}\\u{9f}\xc2\xa0"},  // C1 escaped, NBSP kept
      {"f\xc3\xa9 \xe2\x80\xae \xf0\x9f\x98\x80", "f\xc3\xa9 \xe2\x80\xae \xf0\x9f\x98\x80"},
      {"\x9b"
       "2J \xff\xc3",
       "\\x9B2J \\xFF\\xC3"},  // stray bytes, a cut sequence
  };
  for (auto [input, escaped] : cases) EXPECT_EQ(escape_controls(input), escaped) << input;
}

}  // namespace
}  // namespace kov::text
