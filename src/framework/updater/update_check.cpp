/*
 * Fetches the update manifest from the first endpoint that yields one, then compares its version
 * with the running one. Endpoints are tried in order: unreachable ones and non-2xx answers pass to
 * the next, while an unreadable 2xx body or another transport error ends the check. The manifest's
 * package for this platform and the version comparison then fill the offered update.
 */
#include "framework/updater/update_check.h"

#include "framework/updater/endpoint.h"
#include "framework/updater/http_client.h"
#include "framework/updater/http_status.h"
#include "framework/updater/manifest.h"

namespace kov::updater {

Result<std::optional<OfferedUpdate>, UpdateError> check_for_update(const std::vector<std::string>& endpoints,
                                                                   std::string_view current_version,
                                                                   const TransferLimits& limits) {
  std::optional<Manifest> manifest;
  std::optional<UpdateError> remembered;
  for (const auto& endpoint : endpoints) {
    auto url = request_url(endpoint, current_version);
    if (!url) continue;  // not a URL: nothing to ask
    HttpRequest request;
    request.url = std::move(*url);
    request.headers = {"Accept: application/json"};
    request.stall_limit = limits.stall;
    request.max_body_bytes = max_manifest_bytes;
    std::string body;
    const auto head = http_get(
        request, [&](std::span<const char> piece, const HttpHead&) { body.append(piece.data(), piece.size()); });
    if (!head) {
      // The next endpoint may answer; a 2xx answer that cannot be read stops
      // the check.
      if (head.error().kind == UpdateErrorKind::NoResponse) continue;
      if (head.error().kind == UpdateErrorKind::BodyRead) return fail(errors::unreadable_manifest(head.error()));
      return fail(head.error());
    }
    if (!is_success(head->status)) continue;
    // Checked after the 2xx test and before parsing, so a 204 with an empty body means no update
    // rather than a bad manifest.
    if (head->status == 204) return std::optional<OfferedUpdate>();
    auto parsed = parse_manifest(body);
    if (parsed) {
      manifest = std::move(parsed).value();
      break;
    }
    // Text that is no JSON stops the check; a document of the wrong shape is
    // remembered while later endpoints are asked.
    if (parsed.error().kind == UpdateErrorKind::NotJson) return fail(errors::unreadable_manifest(parsed.error()));
    // Each later wrong-shaped document replaces the remembered one, so the last such error is
    // reported if no endpoint succeeds.
    remembered = std::move(parsed).error();
  }
  if (!manifest) return fail(remembered ? std::move(*remembered) : errors::no_manifest());

  // Parsed only after a manifest is found, so a failed fetch is reported even when the current
  // version is malformed too.
  const auto current = parse_version(current_version);
  if (!current) return fail(errors::bad_current_version(current.error()));
  const PackageEntry package = KOV_TRY(select_package(*manifest, platform_key));
  // The comparison includes the build tie-break, so a manifest version 1.2.0+5 counts as newer
  // than a current 1.2.0.
  return std::optional<OfferedUpdate>(OfferedUpdate{
      .version = to_string(manifest->version),
      .current_version = std::string(current_version),
      .notes = manifest->notes,
      .pub_date = manifest->pub_date,
      .url = package.url,
      .signature = package.signature,
      .with_elevated_task = package.with_elevated_task,
      .newer = manifest->version > *current,
  });
}

}  // namespace kov::updater
