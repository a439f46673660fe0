#pragma once

// The update check: fetch the manifest and compare versions.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/updater/settings.h"

namespace kov::updater {

struct OfferedUpdate {
  std::string version;  // the offered version in its normal form
  std::string current_version;
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::string url;  // of the package
  std::string signature;
  bool with_elevated_task = false;
  bool newer = false;  // than the current version
};

// Tries the endpoints in order. No value means the server said there is no
// update (status 204); failures throw UpdateError.
std::optional<OfferedUpdate> check_for_update(const std::vector<std::string>& endpoints,
                                              std::string_view current_version, const TransferLimits& limits);

}  // namespace kov::updater
