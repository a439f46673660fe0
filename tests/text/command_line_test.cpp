/*
 * Table tests pin quote_argument, join_command_line and split_command_line to exact strings, then
 * generated round trips check that splitting a joined line gives back the program and every
 * argument unchanged, in UTF-8, UTF-16 and wide strings. The expected forms follow the Windows
 * rule that backslashes are literal except in a run before a quote, where each pair stands for one
 * backslash and an odd one escapes the quote.
 */
#include "text/command_line.h"

#include <gtest/gtest.h>

#include <random>

#include "text/utf.h"

namespace kov::text {
namespace {

using Args = std::vector<std::string>;

TEST(CommandLine, QuoteArgument) {
  // Only an empty argument or one holding a space or tab is wrapped in quotes; a line feed alone
  // leaves it bare, and a trailing backslash run is doubled only when a closing quote follows it.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"work", "work"},
      {"", R"("")"},
      {"a b", R"("a b")"},
      {"a\tb", "\"a\tb\""},
      {" ", R"(" ")"},
      {R"(a"b)", R"(a\"b)"},
      {R"(say "hi")", R"("say \"hi\"")"},
      // Backslashes are literal unless a quote follows.
      {R"(C:\dir\)", R"(C:\dir\)"},
      {R"(C:\my dir\)", R"("C:\my dir\\")"},
      {R"(a\\b)", R"(a\\b)"},
      {R"(a\"b)", R"(a\\\"b)"},
      {R"(a\\"b c)", R"("a\\\\\"b c")"},
      {R"(\)", R"(\)"},
      {"管理 后台", "\"管理 后台\""},
      {"line\nbreak", "line\nbreak"},
  };
  for (const auto& [argument, quoted] : cases) EXPECT_EQ(quote_argument(argument), quoted) << argument;
}

TEST(CommandLine, JoinQuotesTheProgramAlways) {
  // The program is quoted even without spaces, and one containing a quote cannot be written, so
  // join answers nullopt for it.
  EXPECT_EQ(join_command_line(R"(C:\app\kov.exe)", {"--profile", "work"}), R"("C:\app\kov.exe" --profile work)");
  EXPECT_EQ(join_command_line(R"(C:\Program Files\kov.exe)", {"--profile", ""}),
            R"("C:\Program Files\kov.exe" --profile "")");
  EXPECT_EQ(join_command_line(R"(C:\kov.exe)", {}), R"("C:\kov.exe")");
  EXPECT_EQ(join_command_line(R"(bad"name.exe)", {"x"}), std::nullopt);
}

TEST(CommandLine, Split) {
  const std::pair<std::string_view, Args> cases[] = {
      {"", {""}},
      {"kov.exe", {"kov.exe"}},
      {R"("C:\Program Files\kov.exe" -p work)", {R"(C:\Program Files\kov.exe)", "-p", "work"}},
      {"kov.exe  \t a\t\tb  ", {"kov.exe", "a", "b"}},
      // The program name: quotes group anywhere, backslashes are literal,
      // and a backslash before a quote does not escape it.
      {R"(C:\a" "b\kov.exe x)", {R"(C:\a b\kov.exe)", "x"}},
      {R"("C:\dir\"x y)", {R"(C:\dir\x)", "y"}},
      {R"("unterminated program)", {"unterminated program"}},
      {" leading", {"", "leading"}},
      // Other arguments.
      {R"(p "")", {"p", ""}},
      {R"(p "" "")", {"p", "", ""}},
      {R"(p a"b c"d)", {"p", "ab cd"}},
      {R"(p a\\b c\d)", {"p", R"(a\\b)", R"(c\d)"}},
      {R"(p a\"b)", {"p", R"(a"b)"}},
      {R"(p a\\"b c")", {"p", R"(a\b c)"}},
      {R"(p a\\\"b)", {"p", R"(a\"b)"}},
      {R"(p "a\\")", {"p", R"(a\)"}},
      {R"(p "a\\" b)", {"p", R"(a\)", "b"}},
      // "" inside quotes is one literal quote and the quoting goes on.
      {R"(p "a""b c")", {"p", R"(a"b c)"}},
      {R"(p """)", {"p", R"(")"}},
      {R"(p """" x)", {"p", R"(")", "x"}},
      {R"(p "unterminated arg)", {"p", "unterminated arg"}},
      {"p \"tab\there\"", {"p", "tab\there"}},
      {"p \"管理 后台\"", {"p", "管理 后台"}},
      // A line feed is no separator.
      {"p a\nb", {"p", "a\nb"}},
  };
  for (const auto& [line, args] : cases) EXPECT_EQ(split_command_line(line), args) << line;
}

// Arguments made of the characters that matter to quoting.
std::string random_text(std::mt19937& rng, std::initializer_list<std::string_view> alphabet) {
  // Between 0 and 8 pieces, so empty arguments occur; some pieces are two characters, such as a
  // doubled quote or backslash.
  const std::vector<std::string_view> letters(alphabet);
  std::string text;
  for (auto n = rng() % 9; n > 0; --n) text += letters[rng() % letters.size()];
  return text;
}

TEST(CommandLine, JoinThenSplitRoundTripsGeneratedArguments) {
  // A fixed seed makes every run generate the same 5000 cases, and the failing line is printed, so
  // a failure can be repeated.
  std::mt19937 rng(20240611);
  for (int round = 0; round < 5000; ++round) {
    // The program alphabet has no quote, since join refuses a program containing one.
    const std::string program = random_text(rng, {"C:", "\\", "/", " ", "\t", "a", "é", "程"});
    Args arguments;
    for (auto n = rng() % 5; n > 0; --n) {
      arguments.push_back(random_text(rng, {"\"", "\\", " ", "\t", "a", "\"\"", "\\\\", "é", "程", "\n"}));
    }
    const auto line = join_command_line(program, arguments);
    ASSERT_TRUE(line.has_value());
    Args expected{program};
    expected.insert(expected.end(), arguments.begin(), arguments.end());
    ASSERT_EQ(split_command_line(*line), expected) << *line;
  }
}

TEST(CommandLine, RoundTripsInUtf16AndWide) {
  // Includes an empty argument, trailing backslashes and backslash runs before a quote, the cases
  // where quoting must double backslashes.
  const Args arguments = {"--profile", "", "a b", R"(x\")", R"(\\")", "程 序\\", "\t"};
  std::vector<std::u16string> utf16;
  std::vector<std::wstring> wide;
  for (const auto& argument : arguments) {
    utf16.push_back(*to_utf16(argument));
    // Each UTF-16 unit is copied into a wchar_t, so the wide arguments hold the same units.
    wide.emplace_back(utf16.back().begin(), utf16.back().end());
  }
  const std::u16string program = u"C:\\Program Files\\程序\\kov.exe";
  const std::wstring wide_program(program.begin(), program.end());

  auto split16 = split_command_line(*join_command_line(program, utf16));
  ASSERT_EQ(split16.size(), arguments.size() + 1);
  EXPECT_EQ(split16.front(), program);
  EXPECT_EQ(std::vector(split16.begin() + 1, split16.end()), utf16);

  auto split_wide = split_command_line(*join_command_line(wide_program, wide));
  ASSERT_EQ(split_wide.size(), arguments.size() + 1);
  EXPECT_EQ(split_wide.front(), wide_program);
  EXPECT_EQ(std::vector(split_wide.begin() + 1, split_wide.end()), wide);
}

}  // namespace
}  // namespace kov::text
