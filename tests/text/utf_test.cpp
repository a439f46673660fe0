/*
 * Tests the UTF-8 and UTF-16 helpers. Conversions round-trip valid text and return an empty
 * optional for ill-formed input in either encoding, while utf8_cut shortens text to a byte limit
 * without splitting a character.
 */
#include "text/utf.h"

#include <gtest/gtest.h>

namespace kov::text {
namespace {

TEST(Utf, ConvertsValidTextBothWays) {
  const std::string_view texts[] = {"", "abc", "C:\\Users\\张三\\AppData", "\u00a0\u3000", "\U0001F600\U0010FFFF"};
  for (const auto text : texts) {
    const auto utf16 = to_utf16(text);
    ASSERT_TRUE(utf16.has_value()) << text;
    EXPECT_TRUE(is_valid_utf16(*utf16));
    EXPECT_EQ(to_utf8(*utf16), std::string(text));
  }
  // Code points above U+FFFF must become a surrogate pair, checked here unit for unit.
  EXPECT_EQ(to_utf16("\U0001F600"), std::u16string(u"\xd83d\xde00"));
}

TEST(Utf, RefusesInvalidUtf8) {
  const std::string_view invalid[] = {
      "\x80",              // lone continuation byte
      "\xc3",              // truncated
      "\xc0\x80",          // overlong NUL
      "\xe0\x80\xaf",      // overlong slash
      "\xed\xa0\x80",      // encoded surrogate
      "\xf4\x90\x80\x80",  // above U+10FFFF
      "\xf8\x88\x80\x80\x80",
      "a\xff",
  };
  for (const auto text : invalid) {
    EXPECT_FALSE(is_valid_utf8(text));
    EXPECT_FALSE(to_utf16(text).has_value());
  }
  EXPECT_TRUE(is_valid_utf8("\xed\x9f\xbf\xee\x80\x80"));  // U+D7FF and U+E000, around the surrogates
}

TEST(Utf, CutsLeaveWholeCharacters) {
  const std::string text = "a\xe4\xb8\xad\xf0\x9f\x98\x80";  // "a", U+4E2D, U+1F600
  const struct {
    std::size_t limit, cut;
  } cases[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 4}, {5, 4}, {7, 4}, {8, 8}, {100, 8}};
  for (const auto& c : cases) EXPECT_EQ(utf8_cut(text, c.limit), c.cut) << c.limit;
}

TEST(Utf, RefusesUnpairedSurrogates) {
  // The last entry is split into two literals so the hex escape cannot absorb the following
  // letter. Each string holds a lone surrogate or a reversed pair.
  const std::u16string_view invalid[] = {u"\xd800", u"a\xdc00", u"\xdc00\xd800",
                                         u"\xdbff"
                                         u"a"};
  for (const auto text : invalid) {
    EXPECT_FALSE(is_valid_utf16(text));
    EXPECT_FALSE(to_utf8(text).has_value());
  }
}

}  // namespace
}  // namespace kov::text
