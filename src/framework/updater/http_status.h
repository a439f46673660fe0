#pragma once

// Standard reason phrases of HTTP status codes.

#include <string>

namespace kov::updater {

// "404 Not Found"; a code without a standard phrase is written alone.
std::string status_text(long code);

inline bool is_success(long code) { return code >= 200 && code <= 299; }

}  // namespace kov::updater
