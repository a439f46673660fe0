/*
 * Builds the address an update check requests. The configured endpoint is parsed, percent-decoded,
 * has its placeholders filled with the version, a fixed target and a fixed architecture, and is
 * then parsed again.
 */
#include "framework/updater/endpoint.h"

#include "framework/url/url.h"

namespace kov::updater {
namespace {

// The search resumes past the inserted text, so a replacement that itself contains `from` is not
// replaced again.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (std::size_t pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size())) {
    text.replace(pos, from.size(), to);
  }
}

}  // namespace

Result<std::string, framework::url::ParseError> request_url(std::string_view endpoint,
                                                            std::string_view current_version) {
  const auto configured = KOV_TRY(framework::url::Url::parse(endpoint));
  std::string text = framework::url::percent_decode_lossy(configured.href());
  replace_all(text, "{{current_version}}", current_version);
  replace_all(text, "{{target}}", "windows");
  replace_all(text, "{{arch}}", "x86_64");
  return KOV_TRY(framework::url::Url::parse(text)).href();
}

}  // namespace kov::updater
