/*
 * Serialises the two updater page-event payloads to compact JSON, with their keys in the order
 * written.
 */
#include "framework/updater/events.h"

#include <nlohmann/json.hpp>

namespace kov::updater::events {

// ordered_json keeps the keys in the order written.
std::string status_payload(std::string_view status, const std::optional<std::string>& error_text) {
  nlohmann::ordered_json payload;
  payload["status"] = status;
  payload["error"] = error_text ? nlohmann::ordered_json(*error_text) : nlohmann::ordered_json(nullptr);
  // The output has no indentation and keeps non-ASCII as is, and invalid UTF-8 in the error text
  // is replaced rather than thrown. The progress payload holds only numbers and uses the default
  // dump.
  return payload.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string progress_payload(std::size_t chunk_length, std::optional<std::uint64_t> content_length) {
  nlohmann::ordered_json payload;
  payload["chunkLength"] = chunk_length;
  payload["contentLength"] = content_length ? nlohmann::ordered_json(*content_length) : nlohmann::ordered_json(nullptr);
  return payload.dump();
}

}  // namespace kov::updater::events
