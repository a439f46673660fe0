#include "text/escape_controls.h"

#include <gtest/gtest.h>

namespace kov::text {
namespace {

TEST(EscapeControls, EscapesControlsAndKeepsEverythingElse) {
  using namespace std::string_view_literals;
  const struct {
    std::string_view text, escaped;
  } cases[] = {
      // Texts without controls read byte for byte, backslashes and braces too.
      {"", ""},
      {"assets/logo.png", "assets/logo.png"},
      {R"(a\u{1b}b {x} \x41)", R"(a\u{1b}b {x} \x41)"},
      {"张三 é \U0001F600 \u00a0 \u2028", "张三 é \U0001F600 \u00a0 \u2028"},
      // C0, the line breaks among them, and DEL.
      {"\x1b[31mred\x1b[0m", R"(\u{1b}[31mred\u{1b}[0m)"},
      {"one\ntwo\rthree\r\n", R"(one\u{a}two\u{d}three\u{d}\u{a})"},
      {"\0x\t\x1f\x7f"sv, R"(\u{0}x\u{9}\u{1f}\u{7f})"},
      // C1 as code points, at both ends of the range and just outside it.
      {"\u0080\u0085\u009b\u009f\u00a0", R"(\u{80}\u{85}\u{9b}\u{9f})"
                                         "\u00a0"},
      // Bytes outside well-formed UTF-8, a lone C1 byte among them.
      {"a\x9b"
       "b",
       R"(a\x9bb)"},
      {"\xc3", R"(\xc3)"},
      {"\xc0\x8a", R"(\xc0\x8a)"},
      {"\xed\xa0\x80 \xff", R"(\xed\xa0\x80 \xff)"},
  };
  for (const auto& c : cases) EXPECT_EQ(escape_controls(c.text), c.escaped) << c.text;
}

TEST(EscapeControls, OneLineWhateverTheText) {
  std::string every_byte;
  for (int byte = 0; byte < 256; ++byte) every_byte += static_cast<char>(byte);
  const std::string escaped = escape_controls(every_byte + "\u0085\u2029");
  for (const char c : escaped) {
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_FALSE(byte < 0x20 || byte == 0x7f) << static_cast<int>(byte);
  }
  EXPECT_EQ(escaped.find("\xc2\x85"), std::string::npos);
}

}  // namespace
}  // namespace kov::text
