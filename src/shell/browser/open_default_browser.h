#pragma once

// The command body that hands a link to the system's default handler.

#include <string>

#include "framework/core/app.h"

namespace kov::shell {

// Opens `url` with the system handler once it has passed the shell-open
// check. A refusal keeps the framework's kind; its text is
// "open_default_brower failed: " + the framework's shell error.
Result<void, framework::Error> open_default_browser(const framework::App& app, const std::string& url);

}  // namespace kov::shell
