#include "text/diagnostic.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace kov::text {
namespace {

struct Case {
  std::string_view input;
  std::string_view text_form;
  std::string_view path_form;
};

// UTF-8 input; each row gives the text rule's and the path rule's form.
constexpr Case rule_cases[] = {
    {"", R"("")", R"("")"},
    {"abc", R"("abc")", R"("abc")"},
    {R"(C:\Users\a\x.exe)", R"("C:\\Users\\a\\x.exe")", R"("C:\\Users\\a\\x.exe")"},
    {R"(say "hi" \o/)", R"("say \"hi\" \\o/")", R"("say \"hi\" \\o/")"},
    {"it's", R"("it's")", R"("it\'s")"},
    {std::string_view("nul\0here", 8), R"("nul\0here")", R"("nul\0here")"},
    {"a\tb\rc\nd", R"("a\tb\rc\nd")", R"("a\tb\rc\nd")"},
    {"\x01\x1f\x7f", R"("\u{1}\u{1f}\u{7f}")", R"("\u{1}\u{1f}\u{7f}")"},
    {"a b", R"("a b")", R"("a b")"},
    {"no\u00a0break", R"("no\u{a0}break")", R"("no\u{a0}break")"},
    {"soft\u00adhyphen", R"("soft\u{ad}hyphen")", R"("soft\u{ad}hyphen")"},
    {"zero\u200bwidth", R"("zero\u{200b}width")", R"("zero\u{200b}width")"},
    {"\ufeffbom", R"("\u{feff}bom")", R"("\u{feff}bom")"},
    {"line\u2028para\u2029", R"("line\u{2028}para\u{2029}")", R"("line\u{2028}para\u{2029}")"},
    // Chinese text and full-width punctuation stay; the ideographic space does not.
    {"管理后台（测试）：好。", "\"管理后台（测试）：好。\"", "\"管理后台（测试）：好。\""},
    {"中\u3000文", R"("中\u{3000}文")", R"("中\u{3000}文")"},
    // A combining acute accent (Grapheme_Extend) is escaped even after a letter.
    {"e\u0301", R"("e\u{301}")", R"("e\u{301}")"},
    // Variation selector 16 and a zero width joiner in an emoji sequence.
    {"\u2764\ufe0f", "\"\u2764\\u{fe0f}\"", "\"\u2764\\u{fe0f}\""},
    {"\U0001F468\u200d\U0001F469", "\"\U0001F468\\u{200d}\U0001F469\"", "\"\U0001F468\\u{200d}\U0001F469\""},
    // Private use, in the BMP and in plane 16.
    {"\ue000\U00100000", R"("\u{e000}\u{100000}")", R"("\u{e000}\u{100000}")"},
    // Unassigned in Unicode 15.0: U+0378, U+2FFC and U+2EBF0 (both assigned in 15.1),
    // noncharacters U+FFFF and U+10FFFF.
    {"\u0378\u2ffc\U0002EBF0", R"("\u{378}\u{2ffc}\u{2ebf0}")", R"("\u{378}\u{2ffc}\u{2ebf0}")"},
    {"\uffff\U0010FFFF", R"("\u{ffff}\u{10ffff}")", R"("\u{ffff}\u{10ffff}")"},
    // Assigned in 15.0 itself (CJK Extension H, Kawi): written as is.
    {"\U00031350\U00011F04", "\"\U00031350\U00011F04\"", "\"\U00031350\U00011F04\""},
    // Hangul syllables and CJK ideographs, given as ranges in the data files.
    {"\uac00\ud7a3\u4e00\u9fff", "\"\uac00\ud7a3\u4e00\u9fff\"", "\"\uac00\ud7a3\u4e00\u9fff\""},
};

TEST(DiagnosticText, TextAndPathRules) {
  for (const auto& c : rule_cases) {
    EXPECT_EQ(debug_text(c.input), c.text_form) << c.input;
    EXPECT_EQ(debug_path(c.input), c.path_form) << c.input;
    const auto utf16 = to_utf16(c.input);
    ASSERT_TRUE(utf16.has_value()) << c.input;
    EXPECT_EQ(debug_path(*utf16), c.path_form) << c.input;
  }
}

TEST(DiagnosticText, UnpairedSurrogatesInUtf16Paths) {
  struct SurrogateCase {
    std::u16string_view input;
    std::string_view form;
  };
  const SurrogateCase cases[] = {
      {u"C:\\a\xd800", R"("C:\\a\u{d800}")"},
      {u"\xdfff"
       u"x",
       R"("\u{dfff}x")"},
      // A low surrogate before its high one pairs with nothing.
      {u"\xdc00\xd800", R"("\u{dc00}\u{d800}")"},
      // A high surrogate followed by a non-surrogate, then a proper pair.
      {u"\xdbff"
       u"a\xd83d\xde00",
       "\"\\u{dbff}a\U0001F600\""},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_path(c.input), c.form);
}

#ifdef _WIN32
TEST(DiagnosticText, WidePathsAreUtf16) {
  EXPECT_EQ(debug_path(std::wstring_view(L"C:\\Users\\it's\\\xd800")), R"("C:\\Users\\it\'s\\\u{d800}")");
  EXPECT_EQ(debug_path(std::wstring_view(L"\U0001F600")), "\"\U0001F600\"");
}
#endif

TEST(DiagnosticText, BytesThatAreNotUtf8OnPosixPaths) {
  struct ByteCase {
    std::string_view input;
    std::string_view form;
  };
  const ByteCase cases[] = {
      {"/tmp/\xff", R"("/tmp/\xFF")"},
      // Truncated three-byte sequence, then ASCII.
      {"\xe4\xb8"
       "A",
       R"("\xE4\xB8A")"},
      // Overlong slash, encoded surrogate, beyond U+10FFFF.
      {"\xc0\xaf", R"("\xC0\xAF")"},
      {"\xed\xa0\x80", R"("\xED\xA0\x80")"},
      {"\xf4\x90\x80\x80", R"("\xF4\x90\x80\x80")"},
      // A stray continuation byte between valid characters.
      {"中\x80'", "\"中\\x80\\'\""},
  };
  for (const auto& c : cases) EXPECT_EQ(debug_path(c.input), c.form);
}

TEST(DiagnosticText, ComposedValues) {
  const auto version = [](const std::optional<std::tuple<unsigned, unsigned, unsigned>>& v) {
    return debug_optional(v, [](const auto& t) {
      return debug_tuple(
          {debug_unsigned(std::get<0>(t)), debug_unsigned(std::get<1>(t)), debug_unsigned(std::get<2>(t))});
    });
  };
  EXPECT_EQ(version(std::nullopt), "None");
  EXPECT_EQ(version(std::tuple{6u, 1u, 7601u}), "Some((6, 1, 7601))");
  EXPECT_EQ(version(std::tuple{6u, 2u, 9200u}), "Some((6, 2, 9200))");

  const auto text = [](const std::optional<std::string>& v) { return debug_optional(v, debug_text); };
  EXPECT_EQ(text(std::string("abc")), R"(Some("abc"))");
  EXPECT_EQ(text(std::string()), R"(Some(""))");
  EXPECT_EQ(text(std::nullopt), "None");

  EXPECT_EQ(debug_unsigned(0), "0");
  EXPECT_EQ(debug_unsigned(4294967295u), "4294967295");
  EXPECT_EQ(debug_bool(true), "true");
  EXPECT_EQ(debug_bool(false), "false");
  EXPECT_EQ(debug_tuple({}), "()");
  EXPECT_EQ(debug_tuple({"1"}), "(1)");
}

TEST(DiagnosticText, NamedRecordsAndTuples) {
  EXPECT_EQ(debug_record("Point", {{"x", "1"}, {"y", debug_text("a")}}), R"(Point { x: 1, y: "a" })");
  EXPECT_EQ(debug_named_tuple("Runtime", {"InvalidWindowLabel"}), "Runtime(InvalidWindowLabel)");
  EXPECT_EQ(debug_named_tuple("InvalidUrl", {"EmptyHost"}), "InvalidUrl(EmptyHost)");
  EXPECT_EQ(debug_named_tuple("Shell", {debug_text(R"(failed to open: ^((mailto:\w+)|(tel:\w+)))")}),
            R"x(Shell("failed to open: ^((mailto:\\w+)|(tel:\\w+))"))x");
  EXPECT_EQ(debug_named_tuple("Pair", {"1", "2"}), "Pair(1, 2)");
}

}  // namespace
}  // namespace kov::text
