/*
 * Passes the URL to the framework's open_url and turns any returned error into prefixed debug
 * text.
 */
#include "lib/browser/open_default_brower.h"

namespace kov::shell {

std::optional<std::string> open_default_brower(const framework::App& app, const std::string& url) {
  if (auto error = app.open_url(url)) return "open_default_brower failed: " + error->debug;
  return std::nullopt;
}

}  // namespace kov::shell
