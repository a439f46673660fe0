#pragma once

#include <string>
#include <vector>

namespace kov::startup {

// Every start, in its fixed order: options, profile, the WebView2
// environment, the report, the pre-flight checks, then the shell, handed the
// profile folder and the start-up page as values. Returns
// only when a check failed (or the shell returned); the process then ends
// with exit code 0.
void run(const std::vector<std::string>& args);

}  // namespace kov::startup
