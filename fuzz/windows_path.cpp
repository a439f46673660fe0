// Joining Windows paths: a component with a drive or share replaces the
// path, one that begins with a separator keeps only the path's prefix, and
// every other goes after a separator; the component always ends the result.

#include "text/windows_path.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace kov;
  const auto input = fuzz::as_text(data, size);
  const auto cut = input.find('\0');
  std::string path(input.substr(0, cut));
  const auto component = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 1);
  const std::string before = path;
  const auto prefix = std::string(text::windows_path_prefix(before));
  fuzz::require(before.starts_with(prefix), "the prefix begins the path");

  text::push_windows_path(path, component);
  fuzz::require(path.ends_with(component), "the component ends the joined path");
  if (!text::windows_path_prefix(component).empty()) {
    fuzz::require(path == component, "a component with a prefix replaces the path");
  } else if (!component.empty() && (component.front() == '\\' || component.front() == '/')) {
    fuzz::require(path == prefix + std::string(component), "a rooted component keeps the path's prefix only");
  } else {
    fuzz::require(path.starts_with(before), "a relative component goes after the path");
    fuzz::require(path.size() - before.size() - component.size() <= 1, "at most one separator goes between");
  }
  return 0;
}
