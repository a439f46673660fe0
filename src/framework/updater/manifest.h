// The update manifest: the JSON document at an update endpoint.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "version.h"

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

// Reads a manifest; a document of the wrong shape throws UpdateError with a
// text beginning "JSON error: ".
Manifest read_manifest(const nlohmann::json& document);

// The package for `platform`; throws UpdateError when the per-platform form
// has no entry for it.
const PackageEntry& select_package(const Manifest& manifest, std::string_view platform);

}  // namespace kov::updater
