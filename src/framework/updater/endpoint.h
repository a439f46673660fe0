#pragma once

// Turning a configured update endpoint into the address that is requested.

#include <string>
#include <string_view>

#include "base/result.h"
#include "framework/url/url.h"

namespace kov::updater {

// The endpoint as a URL, written out and percent-decoded (so that placeholders
// survive the URL's encoding), with every "{{current_version}}", then
// "{{target}}", then "{{arch}}" replaced, and parsed as a URL again; the
// failure of either parse.
Result<std::string, framework::url::ParseError> request_url(std::string_view endpoint,
                                                            std::string_view current_version);

}  // namespace kov::updater
