#pragma once

// Joining Windows paths the way Windows resolves them, for UTF-16 paths in
// the Windows build and for UTF-8 texts that hold Windows-shaped paths.

#include <string>
#include <string_view>

namespace kov::text {

// Appends `component` to `path` as one more component:
// - a component with a prefix (a drive letter, with or without its root, a
//   UNC share \\server\share, a verbatim \\?\ or device \\.\ path) replaces
//   the whole path;
// - a component that begins with a separator keeps only the path's prefix
//   (its drive or share) and goes after it;
// - otherwise a "\" goes between, unless the path is empty or already ends
//   in "\" or "/".
// "." and ".." are kept as they are.
void push_windows_path(std::string& path, std::string_view component);
void push_windows_path(std::u16string& path, std::u16string_view component);
void push_windows_path(std::wstring& path, std::wstring_view component);

// The prefix of a Windows path: "C:", "\\server\share", "\\?\C:",
// "\\?\UNC\server\share", "\\.\COM1", or empty.
std::string_view windows_path_prefix(std::string_view path);
std::u16string_view windows_path_prefix(std::u16string_view path);
std::wstring_view windows_path_prefix(std::wstring_view path);

}  // namespace kov::text
