// HTTP GET for the updater (libcurl).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kov::updater {

struct HttpRequest {
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::optional<long> max_redirects;  // none: the client's default
  // No overall time-out; a transfer without any progress for this long fails.
  std::chrono::seconds stall_limit{300};
  // Bodies are read into memory; a larger one fails rather than exhausting it.
  std::size_t max_body_bytes = std::size_t{1} << 30;
};

struct HttpResponse {
  long status = 0;
  std::optional<std::uint64_t> content_length;  // as announced by the final response
  std::string body;  // only of a response with a 2xx status
};

// Called after each piece of a 2xx response's body arrives, with its size and
// the announced length.
using PieceCallback = std::function<void(std::size_t piece, std::optional<std::uint64_t> content_length)>;

// Throws UpdateError with the client's error text when there is no response
// or the body cannot be read whole.
HttpResponse http_get(const HttpRequest& request, const PieceCallback& on_piece = {});

}  // namespace kov::updater
