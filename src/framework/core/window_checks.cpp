/*
 * Checks what may reach the window system before a window is built or changed: label characters,
 * text lengths, finite sizes and positions within max_window_extent, and the address a window
 * opens. Failures come back as framework errors whose text gives the bound and the offending
 * value, with numbers written by number_text. window_address resolves paths of the embedded pages
 * as if under an https origin, then rewrites them onto the embedded-asset origin.
 */
#include "framework/core/window_checks.h"

#include <charconv>
#include <cmath>

#include "framework/core/asset_origin.h"
#include "framework/url/url.h"
#include "text/unicode.h"
#include "text/utf.h"

namespace kov::framework {

bool is_valid_label(std::string_view label) {
  for (std::size_t at = 0; at < label.size();) {
    // Each code point is decoded in turn; a byte sequence that is not valid UTF-8 refuses the
    // label at once.
    auto decoded = text::decode_utf8(label, at);
    if (!decoded.valid) return false;
    char32_t c = decoded.code_point;
    if (!text::is_alphanumeric(c) && c != U'-' && c != U'/' && c != U':' && c != U'_') return false;
    at += decoded.units;
  }
  return true;
}

// std::to_chars with no format gives the shortest text that reads back as the same double, such as
// "1e+300" or "3e+09"; the exponent is then stripped of its "+" and leading zeros.
std::string number_text(double value) {
  char buffer[64];
  auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string text(buffer, end);
  if (auto e = text.find('e'); e != std::string::npos) {
    auto digits = e + 1;
    // A "-" sign is kept: for "1e-07" the erase starts after it and removes only the "0", giving
    // "1e-7".
    if (text[digits] == '-') ++digits;
    auto first = text.find_first_not_of("+0", digits);
    // For "1e+300", `digits` is 2 and the first character that is not "+" or "0" is at 3, so one
    // character goes and "1e300" remains.
    text.erase(digits, first == std::string::npos ? std::string::npos : first - digits);
  }
  return text;
}

namespace {

// NaN and the infinities fail isfinite, so they are out of range whatever the bounds.
bool within(double value, double low, double high) { return std::isfinite(value) && value >= low && value <= high; }

}  // namespace

Result<void, Error> check_window_text(std::string_view what, std::string_view text) {
  // The length is counted in bytes, not characters: a text of exactly max_window_text_bytes bytes
  // still passes.
  if (text.size() <= max_window_text_bytes) return {};
  return fail(text_too_long_error(std::string(what) + " of " + std::to_string(text.size()) + " bytes is longer than " +
                                  std::to_string(max_window_text_bytes) + " bytes"));
}

Result<void, Error> check_window_size(double width, double height) {
  if (within(width, 1, max_window_extent) && within(height, 1, max_window_extent)) return {};
  return fail(invalid_size_error("size " + number_text(width) + " x " + number_text(height) + " is not within 1 to " +
                                 number_text(max_window_extent)));
}

Result<void, Error> check_window_config(const WindowConfig& config) {
  KOV_TRY(check_window_text("the title", config.title));
  return check_window_size(config.width, config.height);
}

Result<void, Error> check_window_change(const WindowChange& change) {
  // Both coordinates must be finite and lie within plus or minus max_window_extent; the message
  // shows both.
  const auto position = [](LogicalPosition at) -> Result<void, Error> {
    if (within(at.x, -max_window_extent, max_window_extent) && within(at.y, -max_window_extent, max_window_extent))
      return {};
    return fail(invalid_position_error("position " + number_text(at.x) + ", " + number_text(at.y) + " is not within -" +
                                       number_text(max_window_extent) + " to " + number_text(max_window_extent)));
  };
  if (auto* title = std::get_if<SetTitle>(&change)) return check_window_text("the title", title->title);
  // A SetSize without a size removes a limit, so there is nothing to check.
  if (auto* size = std::get_if<SetSize>(&change); size && size->size)
    return check_window_size(size->size->width, size->size->height);
  if (auto* at = std::get_if<SetPosition>(&change)) return position(at->position);
  if (auto* at = std::get_if<SetCursorPosition>(&change)) return position(at->position);
  if (auto* cursor = std::get_if<SetCursorIcon>(&change)) return check_window_text("the cursor name", cursor->name);
  // Every other kind of change (actions, flags, icons, attention requests) needs no check.
  return {};
}

Result<std::string, Error> window_address(const WebviewUrl& url, std::string_view asset_host) {
  if (url.kind == WebviewUrl::Kind::External) return url.value;
  // Resolved as against the https origin that the embedded pages stand for,
  // so that a path reads as it would there; then carried to our scheme.
  const std::string stand_for = "https://" + std::string(asset_host);
  auto base = url::Url::parse(stand_for + "/");
  if (!base) return fail(invalid_url_error(base.error()));
  auto resolved = url::Url::parse(url.value, &*base);
  if (!resolved) return fail(invalid_url_error(resolved.error()));
  if (resolved->scheme() == "data")
    return fail(invalid_window_url_error("data URLs are not supported without the `window-data-url` feature."));
  auto href = resolved->href();
  if (href.starts_with(stand_for + "/")) return asset_origin(asset_host) + href.substr(stand_for.size());
  return href;
}

}  // namespace kov::framework
