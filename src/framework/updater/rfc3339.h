#pragma once

// Validation of RFC 3339 date-time texts ("2024-05-01T08:00:00Z").

#include <string_view>

#include "base/result.h"
#include "framework/updater/syntax_error.h"

namespace kov::updater {

// Nothing when the text is a date-time; the error names the first component
// that is wrong.
Result<void, SyntaxError> check_rfc3339(std::string_view text);

}  // namespace kov::updater
