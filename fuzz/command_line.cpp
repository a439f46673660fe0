// Windows command lines: any line splits without harm, and whatever is
// quoted and joined splits back into the same program and arguments, in
// UTF-8 and in UTF-16.

#include "text/command_line.h"
#include "fuzz_input.h"
#include "text/utf.h"

namespace {

template <class Text>
void round_trip(const std::vector<Text>& parts) {
  using namespace kov;
  const Text& program = parts.front();
  const std::vector<Text> arguments(parts.begin() + 1, parts.end());
  const auto line = text::join_command_line(program, arguments);
  if (program.find(typename Text::value_type('"')) != Text::npos) {
    fuzz::require(!line, "a program holding a double quote is refused");
    return;
  }
  fuzz::require(line.has_value(), "the line is joined");
  fuzz::require(text::split_command_line(*line) == parts, "split(join(program, arguments)) gives them back");
  for (const auto& argument : arguments) {
    auto single = text::split_command_line(Text(1, typename Text::value_type('p')) + typename Text::value_type(' ') +
                                           text::quote_argument(argument));
    fuzz::require(single.size() == 2 && single[1] == argument, "one quoted argument splits into itself");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kov;
  const auto input = fuzz::as_text(data, size);
  (void)text::split_command_line(input);

  // No argument can carry U+0000, so it separates them here.
  const auto parts = fuzz::split(input, '\0');
  round_trip(parts);
  std::vector<std::u16string> wide;
  for (const auto& part : parts) {
    auto units = text::to_utf16(part);
    if (!units) return 0;
    wide.push_back(std::move(*units));
  }
  (void)text::split_command_line(std::u16string_view(wide.front()));
  round_trip(wide);
  return 0;
}
