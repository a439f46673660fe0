// Standard reason phrases of HTTP status codes.
#pragma once

#include <string>

namespace kov::updater {

// "404 Not Found"; a code without a standard phrase is written alone.
std::string status_text(long code);

}  // namespace kov::updater
