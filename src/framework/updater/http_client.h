#pragma once

// HTTP GET for the updater (libcurl). The status decides before the body: only
// the body of a 2xx answer is read, piece by piece, into the caller's hands;
// redirects are followed as soon as their headers are in.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "framework/updater/update_error.h"

namespace kov::updater {

struct HttpRequest {
  std::string url;
  std::vector<std::string> headers;   // "Name: value"
  std::optional<long> max_redirects;  // none: the client's default
  // No overall time-out; a transfer that receives no byte for this long fails,
  // however long it has run.
  std::chrono::seconds stall_limit{300};
  // A 2xx body larger than this (announced or received) fails rather than
  // exhausting memory.
  std::size_t max_body_bytes = std::size_t{1} << 30;
};

// The head of the final answer.
struct HttpHead {
  long status = 0;
  std::optional<std::uint64_t> content_length;  // as announced
};

// No answer at all: name resolution, connection, TLS, headers that never
// ended, too many redirects.
struct NoResponse : UpdateError {
  using UpdateError::UpdateError;
};

// A 2xx answer whose body could not be read whole: it stalled, broke off or
// is larger than the request's bound.
struct BodyReadError : UpdateError {
  using UpdateError::UpdateError;
};

// Gets each piece of a 2xx answer's body as it arrives, with the answer's
// head. An exception thrown here ends the transfer and leaves http_get.
using BodySink = std::function<void(std::span<const char> piece, const HttpHead& head)>;

// Returns the final answer's head once the body of a 2xx answer has been
// read whole into `sink`; the body of any other answer is not read at all.
// Throws NoResponse or BodyReadError with the client's text.
HttpHead http_get(const HttpRequest& request, const BodySink& sink);

}  // namespace kov::updater
