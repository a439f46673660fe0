#pragma once

// The command body that hands a link to the system's default handler.

#include <optional>
#include <string>

#include "framework/core/app.h"

namespace kov::shell {

// Opens `url` with the system handler once it has passed the shell-open
// check. Nothing on success, or "open_default_brower failed: " + the
// framework's shell error.
std::optional<std::string> open_default_brower(const framework::App& app, const std::string& url);

}  // namespace kov::shell
