// Turning a configured update endpoint into the address that is requested.
#pragma once

#include <string>
#include <string_view>

namespace kov::updater {

// Percent-decodes the endpoint (so that placeholders written into a URL
// survive its encoding; bytes that are not UTF-8 become U+FFFD) and replaces
// every "{{current_version}}", then "{{target}}", then "{{arch}}".
std::string request_url(std::string_view endpoint, std::string_view current_version);

}  // namespace kov::updater
