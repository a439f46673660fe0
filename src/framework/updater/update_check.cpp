#include "update_check.h"

#include <nlohmann/json.hpp>

#include "endpoint.h"
#include "http_client.h"
#include "http_status.h"
#include "manifest.h"
#include "update_error.h"

namespace kov::updater {

std::optional<OfferedUpdate> check_for_update(const std::vector<std::string>& endpoints,
                                              std::string_view current_version) {
  std::optional<Manifest> manifest;
  std::optional<UpdateError> remembered;
  for (const auto& endpoint : endpoints) {
    auto url = request_url(endpoint, current_version);
    if (!url) continue;  // not a URL: nothing to ask
    HttpRequest request;
    request.url = std::move(*url);
    request.headers = {"Accept: application/json"};
    HttpResponse response;
    try {
      response = http_get(request);
    } catch (const UpdateError&) {
      continue;  // no response: the next endpoint may answer
    }
    if (!is_success(response.status)) continue;
    if (response.status == 204) return std::nullopt;
    nlohmann::json document;
    try {
      document = nlohmann::json::parse(response.body);
    } catch (const nlohmann::json::parse_error& e) {
      throw UpdateError(std::string("error decoding response body: ") + e.what());
    }
    try {
      manifest = read_manifest(document);
      break;
    } catch (const UpdateError& e) {
      remembered = e;
    }
  }
  if (!manifest) throw remembered.value_or(UpdateError("Could not fetch a valid release JSON from the remote"));

  const Version current = parse_version(current_version);
  const PackageEntry& package = select_package(*manifest, platform_key);
  return OfferedUpdate{
      .version = to_string(manifest->version),
      .current_version = std::string(current_version),
      .notes = manifest->notes,
      .pub_date = manifest->pub_date,
      .url = package.url,
      .signature = package.signature,
      .with_elevated_task = package.with_elevated_task,
      .newer = manifest->version > current,
  };
}

}  // namespace kov::updater
