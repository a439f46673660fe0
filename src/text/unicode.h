#pragma once

// Unicode 15.0 character properties: those that decide which characters the
// diagnostic text form escapes, letters and digits, white space and case. The tables are generated at
// build time from the Unicode data files, so a character assigned after 15.0
// reads as unassigned.

namespace kov::text {

bool is_grapheme_extend(char32_t c);

// General category Cc, Cf, Cs, Co, Cn, Zl, Zp or Zs: control, format,
// surrogate, private use, unassigned and separator characters, the space
// U+0020 included.
bool is_invisible_or_unassigned(char32_t c);

// The Alphabetic property or a number category (Nd, Nl, No): letters of
// every script, Chinese characters included, and digits.
bool is_alphanumeric(char32_t c);

// The White_Space property (what trimming a text removes).
bool is_white_space(char32_t c);

// The Changes_When_Casemapped property: upper- and lower-case letters and
// every other character that case mapping changes.
bool changes_when_casemapped(char32_t c);

}  // namespace kov::text
