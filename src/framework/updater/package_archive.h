// Update packages: zip archives unpacked into a new temporary folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

#include "installer_start.h"

namespace kov::updater {

// Makes a new folder ".tmp" + random characters inside `parent`.
std::filesystem::path make_unique_folder(const std::filesystem::path& parent);

// Unpacks every entry of the zip archive `bytes` into `folder`, creating
// folders and replacing files. An entry whose name would land outside
// `folder` refuses the whole archive before anything is written.
void unpack_zip(std::string_view bytes, const std::filesystem::path& folder);

// The first entry of `folder` itself, in listing order, whose extension is
// exactly "exe" or "msi".
std::optional<Installer> find_installer(const std::filesystem::path& folder);

}  // namespace kov::updater
