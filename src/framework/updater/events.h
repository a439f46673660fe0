#pragma once

// The page events of the updater: their names and payloads.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kov::updater::events {

// Sent to every page.
inline constexpr std::string_view status = "update-status";
inline constexpr std::string_view progress = "update-progress";
// Sent by a page to ask for one more check.
inline constexpr std::string_view check_request = "update-check";

// Values of the status event's "status".
inline constexpr std::string_view up_to_date = "UPTODATE";
inline constexpr std::string_view error = "ERROR";
inline constexpr std::string_view downloaded = "DOWNLOADED";
inline constexpr std::string_view done = "DONE";

// {"status": ..., "error": text or null}, "status" first.
std::string status_payload(std::string_view status, const std::optional<std::string>& error_text = std::nullopt);

// {"chunkLength": n, "contentLength": n or null}
std::string progress_payload(std::size_t chunk_length, std::optional<std::uint64_t> content_length);

}  // namespace kov::updater::events
