#pragma once

// Update packages: zip archives unpacked into a new temporary folder.

#include <filesystem>
#include <optional>
#include <span>
#include <string_view>

#include "framework/updater/installer_start.h"

namespace kov::updater {

// Makes a new folder ".tmp" + random characters inside `parent`, which must
// be an absolute path; throws UpdateError with the OS error between grave
// accents.
std::filesystem::path make_unique_folder(const std::filesystem::path& parent);

// Unpacks every entry of the zip archive held in `pieces` (in order) into
// `folder`, creating folders and replacing files. An entry name that is not
// UTF-8 or would not stay inside `folder` refuses the whole archive before
// anything is written.
void unpack_zip(std::span<const std::span<const unsigned char>> pieces, const std::filesystem::path& folder);

// The first entry of `folder` itself, in listing order, whose extension is
// exactly "exe" or "msi".
std::optional<Installer> find_installer(const std::filesystem::path& folder);

}  // namespace kov::updater
