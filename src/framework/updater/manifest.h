#pragma once

// The update manifest: the JSON document at an update endpoint.

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "framework/updater/update_error.h"
#include "framework/updater/version.h"

namespace kov::updater {

// The one platform this program updates itself on.
inline constexpr std::string_view platform_key = "windows-x86_64";

struct PackageEntry {
  std::string url;
  std::string signature;  // base64 of a minisign signature file
  bool with_elevated_task = false;
};

using PlatformEntries = std::map<std::string, PackageEntry, std::less<>>;

struct Manifest {
  Version version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  // The single-platform form, or the per-platform form keyed by platform key.
  std::variant<PackageEntry, PlatformEntries> packages;
};

// A manifest holds a version, notes and an entry of some 500 bytes per
// platform: a few KiB. 1 MiB leaves room for long notes and many platforms,
// while its parsed document (some 35 times the text for tiny values) stays
// far below what a machine notices.
inline constexpr std::size_t max_manifest_bytes = std::size_t{1} << 20;
// The manifest itself nests 3 levels deep.
inline constexpr int max_manifest_depth = 32;

// The text is not a JSON document; the reader's message.
struct NotJson : UpdateError {
  using UpdateError::UpdateError;
};

// Reads a manifest from its text. Throws NotJson, or UpdateError with a text
// beginning "JSON error: " for a document of the wrong shape or one nested
// deeper than max_manifest_depth.
Manifest parse_manifest(std::string_view text);

// The package for `platform`; throws UpdateError when the per-platform form
// has no entry for it.
const PackageEntry& select_package(const Manifest& manifest, std::string_view platform);

}  // namespace kov::updater
