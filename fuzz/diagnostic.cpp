// The diagnostic text form: any bytes give one quoted, valid UTF-8 text with
// no raw control character in it.

#include "text/diagnostic.h"
#include "fuzz_input.h"
#include "text/utf.h"

namespace {

void check_form(const std::string& form) {
  using namespace kov;
  fuzz::require(form.size() >= 2 && form.front() == '"' && form.back() == '"', "the form is quoted");
  fuzz::require(text::is_valid_utf8(form), "the form is valid UTF-8");
  for (const char c : form)
    fuzz::require(static_cast<unsigned char>(c) >= 0x20 && c != 0x7F, "no raw control character");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kov;
  const auto input = fuzz::as_text(data, size);
  check_form(text::debug_text(input));
  check_form(text::debug_path(input));
  std::u16string units;
  for (std::size_t i = 0; i + 1 < input.size(); i += 2)
    units +=
        static_cast<char16_t>(static_cast<unsigned char>(input[i]) | static_cast<unsigned char>(input[i + 1]) << 8);
  check_form(text::debug_path(std::u16string_view(units)));
  return 0;
}
