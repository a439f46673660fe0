#include "framework/downloads/download_name.h"

#include "text/escape_controls.h"
#include "text/utf.h"

namespace kov::framework {

std::string clean_download_name(std::string_view suggested) {
  // A folder part, in either system's form, names no folder of ours.
  if (auto slash = suggested.find_last_of("/\\"); slash != std::string_view::npos) suggested.remove_prefix(slash + 1);

  std::string name;
  for (std::size_t at = 0; at < suggested.size();) {
    auto decoded = text::decode_utf8(suggested, at);
    if (decoded.valid && !text::is_control(decoded.code_point)) name.append(suggested, at, decoded.units);
    at += decoded.units;
  }
  // A leading dot hides the file; blanks around a name are never meant.
  auto first = name.find_first_not_of(". ");
  if (first == std::string::npos) return std::string(fallback_download_name);
  name.erase(0, first);
  name.erase(name.find_last_not_of(' ') + 1);

  if (name.size() > max_download_name) {
    auto dot = name.rfind('.');
    std::string extension;
    if (dot != std::string::npos && dot > 0 && name.size() - dot <= max_kept_extension) extension = name.substr(dot);
    name.resize(text::utf8_cut(name, max_download_name - extension.size()));
    name.erase(name.find_last_not_of(' ') + 1);
    name += extension;
  }
  return name;
}

}  // namespace kov::framework
