// Folder names for profiles and window labels: reversible, and never a name
// that Windows folds, strips or opens as a device.

#include "text/folder_name.h"
#include "fuzz_input.h"

namespace {

// Every '%' starts an escape of two upper-case hex digits; outside them no
// upper-case letter, path syntax, control character or '~', and no trailing
// dot or blank.
bool is_windows_safe(std::string_view folder) {
  const auto hex = [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); };
  for (std::size_t i = 0; i < folder.size(); ++i) {
    const char c = folder[i];
    if (c == '%') {
      if (i + 2 >= folder.size() || !hex(folder[i + 1]) || !hex(folder[i + 2])) return false;
      i += 2;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || (c >= 'A' && c <= 'Z')) return false;
    if (std::string_view("/\\:<>\"|?*~").find(c) != std::string_view::npos) return false;
  }
  return folder.empty() || (folder.back() != '.' && folder.back() != ' ');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kov;
  const auto name = fuzz::as_text(data, size);
  const auto folder = text::encode_folder_name(name);
  fuzz::require(text::decode_folder_name(folder) == name, "decode(encode(name)) == name");
  fuzz::require(is_windows_safe(folder), "the folder name holds nothing Windows treats specially");
  (void)text::decode_folder_name(name);  // any folder name decodes or is refused
  return 0;
}
