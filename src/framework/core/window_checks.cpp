#include "framework/core/window_checks.h"

#include "framework/core/asset_origin.h"
#include "framework/url/url.h"
#include "text/diagnostic.h"
#include "text/unicode.h"
#include "text/utf.h"

namespace kov::framework {

bool is_valid_label(std::string_view label) {
  for (std::size_t at = 0; at < label.size();) {
    auto decoded = text::decode_utf8(label, at);
    if (!decoded.valid) return false;
    char32_t c = decoded.code_point;
    if (!text::is_alphanumeric(c) && c != U'-' && c != U'/' && c != U':' && c != U'_') return false;
    at += decoded.units;
  }
  return true;
}

Error create_webview_error(std::string_view why) {
  return runtime_error("CreateWebview(" + text::debug_text(why) + ")");
}

std::variant<std::string, Error> window_address(const WebviewUrl& url) {
  if (url.kind == WebviewUrl::Kind::External) return url.value;
  // Resolved as against the https origin that the embedded pages stand for,
  // so that a path reads as it would there; then carried to our scheme.
  static const std::string stand_for = "https://" + std::string(asset_host);
  static const url::Url base = *url::Url::parse(stand_for + "/");
  auto resolved = url::Url::parse(url.value, &base);
  if (!resolved) return Error{"InvalidUrl(" + std::string(text::debug_url_error(resolved.error())) + ")"};
  if (resolved->scheme() == "data")
    return Error{"InvalidWindowUrl(" +
                 text::debug_text("data URLs are not supported without the `window-data-url` feature.") + ")"};
  auto href = resolved->href();
  if (href.starts_with(stand_for + "/")) return std::string(asset_origin) + href.substr(stand_for.size());
  return href;
}

}  // namespace kov::framework
