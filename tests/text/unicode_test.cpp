/*
 * Checks five Unicode property predicates against hand-picked code points. Each test is a table of
 * code point and expected answer, and its loop prints any failing code point in hex.
 */
#include "text/unicode.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kov::text {
namespace {

// Spot checks at the edges of the generated ranges: a table that lost or
// shifted a range fails here.
TEST(UnicodeTables, GraphemeExtend) {
  // Pairs such as 0x036F/0x0370 and 0xE01EF/0xE01F0 straddle the end of a range. 0x200C is in
  // while the very next point, 0x200D, is out, so a range stretched by one would show here.
  const std::pair<char32_t, bool> cases[] = {
      {0x02FF, false}, {0x0300, true},   {0x036F, true}, {0x0370, false},  {0x200C, true},
      {0x200D, false}, {0xFE0F, true},   {0xFF9E, true}, {0x1F3FB, false}, {0xE0020, true},
      {0xE01EF, true}, {0xE01F0, false}, {U'a', false},  {0x4E00, false},
  };
  // char32_t has no usable stream output, so it is cast to std::uint32_t for the hex failure
  // message.
  for (const auto& [c, expected] : cases)
    EXPECT_EQ(is_grapheme_extend(c), expected) << std::hex << static_cast<std::uint32_t>(c);
}

TEST(UnicodeTables, InvisibleOrUnassigned) {
  // Surrogates, private-use points, the space and the no-break space all count as invisible, while
  // U+FFFD stays visible. 0xD7A3/0xD7A4 and 0x323AF/0x323B0 straddle the ends of assigned blocks.
  const std::pair<char32_t, bool> cases[] = {
      {0x0000, true},  {0x001F, true},  {0x0020, true},   {0x0021, false},  {0x007E, false}, {0x007F, true},
      {0x009F, true},  {0x00A0, true},  {0x00A1, false},  {0x00AD, true},   {0x0378, true},  {0x1680, true},
      {0x200B, true},  {0x2028, true},  {0x2029, true},   {0x3000, true},   {0x3001, false}, {0xD800, true},
      {0xDFFF, true},  {0xE000, true},  {0xF8FF, true},   {0xF900, false},  {0xFEFF, true},  {0xFFFD, false},
      {0xFFFE, true},  {0x2FFC, true},  {0x31350, false}, {0x323AF, false}, {0x323B0, true}, {0x2EBF0, true},
      {0xE0001, true}, {0xF0000, true}, {0x10FFFF, true}, {0x4E00, false},  {0x9FFF, false}, {0xAC00, false},
      {0xD7A3, false}, {0xD7A4, true},  {0x20000, false},
  };
  for (const auto& [c, expected] : cases)
    EXPECT_EQ(is_invisible_or_unassigned(c), expected) << std::hex << static_cast<std::uint32_t>(c);
}

TEST(UnicodeTables, Alphanumeric) {
  // Alphanumeric reaches beyond ASCII: superscripts, fractions, Roman numerals and non-Latin
  // digits count, but underscore does not. The combining mark 0x0301 is out while 0x0345 is in.
  const std::pair<char32_t, bool> cases[] = {
      {U'a', true},     {U'Z', true},    {U'0', true},     {U'9', true},    {U'_', false},   {U'-', false},
      {U' ', false},    {0x00B2, true},  {0x00BD, true},   {0x2167, true},  {0x0660, true},  {0x4E2D, true},
      {0x3007, true},   {0x3000, false}, {0x3001, false},  {0x0301, false}, {0x0345, true},  {0xFF10, true},
      {0x1F600, false}, {0x31350, true}, {0x2EBF0, false}, {0x00AA, true},  {0x00D7, false},
  };
  for (const auto& [c, expected] : cases)
    EXPECT_EQ(is_alphanumeric(c), expected) << std::hex << static_cast<std::uint32_t>(c);
}

TEST(UnicodeTables, WhiteSpace) {
  // 0x200B and 0xFEFF expect false even though the previous test calls them invisible, so white
  // space and invisibility stay separate properties.
  const std::pair<char32_t, bool> cases[] = {
      {0x0009, true}, {0x000D, true},  {0x000E, false}, {0x0020, true},  {0x0085, true}, {0x00A0, true},
      {0x200A, true}, {0x200B, false}, {0x3000, true},  {0xFEFF, false}, {U'x', false},
  };
  for (const auto& [c, expected] : cases)
    EXPECT_EQ(is_white_space(c), expected) << std::hex << static_cast<std::uint32_t>(c);
}

// Letters whose case mappings leave ASCII count, such as dotless i, long s and the Kelvin sign.
// The modifier letter 0x02B0 does not.
TEST(UnicodeTables, ChangesWhenCasemapped) {
  const std::pair<char32_t, bool> cases[] = {
      {0x0040, false}, {U'A', true},    {U'Z', true},    {0x005B, false},  {0x0060, false},
      {U'a', true},    {U'z', true},    {0x007B, false}, {0x00B5, true},   {0x00DF, true},
      {0x00F7, false}, {0x017F, true},  {0x0131, true},  {0x212A, true},   {0x02B0, false},
      {0x4E2D, false}, {0x10400, true}, {0x1E943, true}, {0x1E944, false}, {0x1F600, false},
  };
  for (const auto& [c, expected] : cases)
    EXPECT_EQ(changes_when_casemapped(c), expected) << std::hex << static_cast<std::uint32_t>(c);
}

}  // namespace
}  // namespace kov::text
