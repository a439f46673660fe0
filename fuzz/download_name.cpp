// Names a page or a server suggests for a download, and the line each
// download leaves: whatever comes in, the name is a bounded, visible file
// name of its own folder, and the line stays one line of UTF-8.

#include "framework/downloads/download_name.h"
#include "framework/downloads/download_line.h"
#include "fuzz_input.h"
#include "text/utf.h"

namespace {

bool has_control(std::string_view text) {
  for (std::size_t at = 0; at < text.size();) {
    auto decoded = kov::text::decode_utf8(text, at);
    auto c = decoded.code_point;
    if (c < 0x20 || (c >= 0x7f && c <= 0x9f)) return true;
    at += decoded.units;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kov;
  const auto input = fuzz::as_text(data, size);
  const auto name = framework::clean_download_name(input);
  fuzz::require(!name.empty() && name.size() <= framework::max_download_name, "a name of 1 to 200 bytes");
  fuzz::require(name.find_first_of("/\\") == std::string::npos, "no folder part");
  fuzz::require(name.front() != '.' && name.front() != ' ' && name.back() != ' ', "no leading dot or blank");
  fuzz::require(text::is_valid_utf8(name) && !has_control(name), "UTF-8 without control characters");
  fuzz::require(framework::clean_download_name(name) == name, "a clean name stays as it is");

  const auto line = framework::download_line(input, input, input);
  fuzz::require(text::is_valid_utf8(line) && !has_control(line), "one line of UTF-8");
  return 0;
}
