#include "framework/updater/update_check.h"

#include "framework/updater/endpoint.h"
#include "framework/updater/http_client.h"
#include "framework/updater/http_status.h"
#include "framework/updater/manifest.h"
#include "framework/updater/update_error.h"

namespace kov::updater {
namespace {

[[noreturn]] void failed_read(const std::string& reason) {
  throw UpdateError("error decoding response body: " + reason);
}

}  // namespace

std::optional<OfferedUpdate> check_for_update(const std::vector<std::string>& endpoints,
                                              std::string_view current_version, const TransferLimits& limits) {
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
    HttpHead head;
    try {
      head = http_get(request,
                      [&](std::span<const char> piece, const HttpHead&) { body.append(piece.data(), piece.size()); });
    } catch (const NoResponse&) {
      continue;  // the next endpoint may answer
    } catch (const BodyReadError& e) {
      failed_read(e.what());  // a 2xx answer that cannot be read stops the check
    }
    if (!is_success(head.status)) continue;
    if (head.status == 204) return std::nullopt;
    try {
      manifest = parse_manifest(body);
      break;
    } catch (const NotJson& e) {
      failed_read(e.what());
    } catch (const UpdateError& e) {
      remembered = e;
    }
  }
  if (!manifest) throw remembered.value_or(UpdateError("Could not fetch a valid release JSON from the remote"));

  const auto current = parse_version(current_version);
  if (!current) throw UpdateError(current.error().text);
  const PackageEntry& package = select_package(*manifest, platform_key);
  return OfferedUpdate{
      .version = to_string(manifest->version),
      .current_version = std::string(current_version),
      .notes = manifest->notes,
      .pub_date = manifest->pub_date,
      .url = package.url,
      .signature = package.signature,
      .with_elevated_task = package.with_elevated_task,
      .newer = manifest->version > *current,
  };
}

}  // namespace kov::updater
