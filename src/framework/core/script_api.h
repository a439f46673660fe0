#pragma once

// The built-in script API's native half: the calls that pages make through
// window.__KOV__ once the access decision has let them through.

#include <string_view>

#include "framework/core/app.h"

namespace kov::framework {

// The framework's own version text, answered to pages that ask.
inline constexpr std::string_view framework_version = "1.0.0";

void run_script_api(std::string_view module, Invoke call);

}  // namespace kov::framework
