/*
 * Passes the URL to the framework's opener and wraps any refusal in a prefixed text, keeping its
 * kind.
 */
#include "shell/browser/open_default_browser.h"

namespace kov::shell {

Result<void, framework::Error> open_default_browser(const framework::App& app, const std::string& url) {
  auto opened = app.open_url(url);
  if (!opened) return fail(framework::Error{opened.error().kind, "open_default_brower failed: " + opened.error().text});
  return {};
}

}  // namespace kov::shell
