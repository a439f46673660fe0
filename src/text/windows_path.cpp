/*
 * Finds where the prefix of a Windows path ends and joins components around it. prefix_length
 * recognises verbatim, device, UNC and drive forms from their leading characters. push uses it
 * twice: once to decide whether a component replaces the path, and once to cut the path back to
 * its prefix for a rooted component. Templates over the character type let the UTF-8, UTF-16 and
 * wide overloads share one implementation.
 */
#include "text/windows_path.h"

namespace kov::text {

namespace {

template <class Char>
constexpr bool is_separator(Char c) {
  return c == Char('\\') || c == Char('/');
}

template <class Char>
constexpr bool is_drive(std::basic_string_view<Char> path) {
  if (path.size() < 2 || path[1] != Char(':')) return false;
  const Char letter = path[0];
  return (letter >= Char('a') && letter <= Char('z')) || (letter >= Char('A') && letter <= Char('Z'));
}

// Position of the first character at or after `from` for which `stop` holds,
// or the end.
template <class Char, class Stop>
std::size_t find_from(std::basic_string_view<Char> path, std::size_t from, Stop stop) {
  while (from < path.size() && !stop(path[from])) ++from;
  return from;
}

template <class Char>
std::size_t prefix_length(std::basic_string_view<Char> path) {
  // Compares each ASCII character converted to Char, so one literal serves every character type.
  const auto starts_with = [&](std::string_view ascii) {
    if (path.size() < ascii.size()) return false;
    for (std::size_t i = 0; i < ascii.size(); ++i) {
      if (path[i] != Char(ascii[i])) return false;
    }
    return true;
  };
  const auto backslash = [](Char c) { return c == Char('\\'); };
  const auto separator = [](Char c) { return is_separator(c); };

  // Verbatim paths go to the file system unparsed: only "\" separates.
  if (starts_with(R"(\\?\)")) {
    if (starts_with(R"(\\?\UNC\)")) {
      // The server starts after "\\?\UNC\" (8 characters). The prefix ends at the backslash after
      // the share, or at the end of the text.
      const std::size_t server_end = find_from(path, 8, backslash);
      if (server_end == path.size()) return server_end;
      return find_from(path, server_end + 1, backslash);
    }
    // "\\?\C:" gives 6; the root backslash after it is not part of the prefix.
    if (is_drive(path.substr(4))) return 6;
    return find_from(path, 4, backslash);
  }
  if (path.size() >= 2 && is_separator(path[0]) && is_separator(path[1])) {
    // Device namespace \\.\name, or UNC \\server\share.
    if (path.size() >= 4 && path[2] == Char('.') && is_separator(path[3])) {
      return find_from(path, 4, separator);
    }
    const std::size_t server_end = find_from(path, 2, separator);
    if (server_end == path.size()) return server_end;
    // For "\\server\share\dir" this gives the length of "\\server\share". A path with a server but
    // no share is all prefix.
    return find_from(path, server_end + 1, separator);
  }
  // A drive letter alone makes the prefix, so "C:\x" gives 2.
  return is_drive(path) ? 2 : 0;
}

template <class Char>
void push(std::basic_string<Char>& path, std::basic_string_view<Char> component) {
  // A component with any prefix, even a bare "D:", discards the old path entirely.
  if (prefix_length(component) > 0) {
    path.assign(component);
    return;
  }
  if (!component.empty() && is_separator(component.front())) {
    // A rooted component keeps only the drive or share, so pushing "\x" onto "C:\a\b" gives
    // "C:\x".
    path.resize(prefix_length(std::basic_string_view<Char>(path)));
  } else if (!path.empty() && !is_separator(path.back())) {
    // Pushing "x" onto "C:" gives "C:\x", because a bare drive does not end in a separator.
    path += Char('\\');
  }
  path += component;
}

}  // namespace

void push_windows_path(std::string& path, std::string_view component) { push(path, component); }
void push_windows_path(std::u16string& path, std::u16string_view component) { push(path, component); }
void push_windows_path(std::wstring& path, std::wstring_view component) { push(path, component); }

std::string_view windows_path_prefix(std::string_view path) { return path.substr(0, prefix_length(path)); }
std::u16string_view windows_path_prefix(std::u16string_view path) { return path.substr(0, prefix_length(path)); }
std::wstring_view windows_path_prefix(std::wstring_view path) { return path.substr(0, prefix_length(path)); }

}  // namespace kov::text
