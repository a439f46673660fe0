// Validation of RFC 3339 date-time texts ("2024-05-01T08:00:00Z").
#pragma once

#include <string_view>

namespace kov::updater {

// Throws std::invalid_argument naming the first component that is wrong.
void check_rfc3339(std::string_view text);

}  // namespace kov::updater
