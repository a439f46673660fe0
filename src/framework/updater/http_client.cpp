#include "framework/updater/http_client.h"

#include <charconv>
#include <exception>
#include <memory>
#include <string_view>

#include "framework/updater/curl_library.h"
#include "framework/updater/http_status.h"

namespace kov::updater {
namespace {

using Clock = std::chrono::steady_clock;

// The client follows this many redirects unless told otherwise.
constexpr long default_max_redirects = 10;
// All header lines of one answer, 1xx answers included; real servers send a
// few KiB.
constexpr std::size_t max_header_bytes = 256 * 1024;

bool is_redirect(long status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool iequals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// Why a transfer ended before curl would have ended it.
enum class Stop { none, redirect, not_success, headers_too_large, body_too_large, stalled, sink_failed };

// One request of a redirect chain.
struct Transfer {
  Transfer(const HttpRequest& request, const BodySink& sink) : request(request), sink(sink) {}

  const HttpRequest& request;
  const BodySink& sink;
  HttpHead head;
  std::string location;
  std::size_t header_bytes = 0;
  std::size_t body_bytes = 0;
  bool body_due = false;  // a 2xx head has ended: what fails now is the body's read
  Stop stop = Stop::none;
  std::exception_ptr sink_error;
  Clock::time_point last_byte = Clock::now();
};

// The end of a head: the status says whether its body is wanted.
bool head_ended(Transfer& t) {
  if (t.head.status >= 100 && t.head.status <= 199) return true;  // the real answer follows
  if (is_redirect(t.head.status) && !t.location.empty()) {
    t.stop = Stop::redirect;
  } else if (!is_success(t.head.status)) {
    t.stop = Stop::not_success;  // no error text of ours needs its body
  } else if (t.head.content_length && *t.head.content_length > t.request.max_body_bytes) {
    t.stop = Stop::body_too_large;
  } else {
    t.body_due = true;
    return true;
  }
  return false;
}

// Header lines of every answer of this request pass here, one at a time;
// each status line starts a new answer.
size_t on_header(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  t.last_byte = Clock::now();
  t.header_bytes += n;
  if (t.header_bytes > max_header_bytes) {
    t.stop = Stop::headers_too_large;
    return 0;
  }
  const std::string_view line(data, n);
  if (line.starts_with("HTTP/")) {
    t.head = {};
    t.location.clear();
    t.body_due = false;
    const auto blank = line.find(' ');
    if (blank != std::string_view::npos)
      std::from_chars(line.data() + blank + 1, line.data() + line.size(), t.head.status);
    return n;
  }
  if (trim(line).empty()) return head_ended(t) ? n : 0;
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return n;
  const std::string_view name = trim(line.substr(0, colon));
  const std::string_view value = trim(line.substr(colon + 1));
  if (iequals(name, "content-length")) {
    std::uint64_t length = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), length);
    if (ec == std::errc() && end == value.data() + value.size() && !value.empty()) t.head.content_length = length;
  } else if (iequals(name, "location")) {
    t.location = value;
  }
  return n;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t n = size * count;
  t.last_byte = Clock::now();
  if (!t.body_due) return CURL_WRITEFUNC_ERROR;  // not reached: other heads end the transfer
  if (t.body_bytes + n > t.request.max_body_bytes) {
    t.stop = Stop::body_too_large;
    return CURL_WRITEFUNC_ERROR;
  }
  t.body_bytes += n;
  try {
    t.sink({data, n}, t.head);
  } catch (...) {
    t.sink_error = std::current_exception();
    t.stop = Stop::sink_failed;
    return CURL_WRITEFUNC_ERROR;
  }
  return n;
}

// Called at least once a second while the transfer lives, data or not.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto& t = *static_cast<Transfer*>(user);
  if (Clock::now() - t.last_byte < t.request.stall_limit) return 0;
  t.stop = Stop::stalled;
  return 1;
}

// `location` read against `base`, as a browser would.
std::optional<std::string> resolve(const CurlLibrary& curl, const std::string& base, const std::string& location) {
  const std::unique_ptr<CURLU, decltype(curl.url_cleanup)> url(curl.url(), curl.url_cleanup);
  if (!url || curl.url_set(url.get(), CURLUPART_URL, base.c_str(), 0) != CURLUE_OK ||
      curl.url_set(url.get(), CURLUPART_URL, location.c_str(), 0) != CURLUE_OK) {
    return std::nullopt;
  }
  char* text = nullptr;
  if (curl.url_get(url.get(), CURLUPART_URL, &text, 0) != CURLUE_OK) return std::nullopt;
  std::string resolved = text;
  curl.free(text);
  return resolved;
}

std::string duration_text(std::chrono::seconds duration) {
  return std::to_string(duration.count()) + (duration.count() == 1 ? " second" : " seconds");
}

// A failed read once a 2xx head has ended, else no answer.
UpdateError transfer_failed(const Transfer& t, std::string text) {
  return t.body_due ? errors::body_read_failed(std::move(text)) : errors::no_response(std::move(text));
}

}  // namespace

Result<HttpHead, UpdateError> http_get(const HttpRequest& request, const BodySink& sink) {
  const CurlLibrary& curl = *KOV_TRY(curl_library());
  const std::unique_ptr<CURL, decltype(curl.easy_cleanup)> handle(curl.easy_init(), curl.easy_cleanup);
  if (!handle) return fail(errors::no_response("failed to create an HTTP client"));
  curl_slist* raw_headers = nullptr;
  for (const auto& header : request.headers) raw_headers = curl.slist_append(raw_headers, header.c_str());
  const std::unique_ptr<curl_slist, decltype(curl.slist_free_all)> headers(raw_headers, curl.slist_free_all);

  char error_buffer[CURL_ERROR_SIZE] = {};
  CURL* c = handle.get();
  curl.easy_setopt(c, CURLOPT_HTTPHEADER, headers.get());
  curl.easy_setopt(c, CURLOPT_NOSIGNAL, 1L);  // safe on worker threads
  // An HTTP client: other schemes (file, ftp, ...) are no address of ours,
  // neither at first nor after a redirect.
  curl.easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // A proxy's answer to CONNECT is not the server's.
  curl.easy_setopt(c, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  curl.easy_setopt(c, CURLOPT_HEADERFUNCTION, on_header);
  curl.easy_setopt(c, CURLOPT_WRITEFUNCTION, on_body);
  curl.easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
  curl.easy_setopt(c, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl.easy_setopt(c, CURLOPT_ERRORBUFFER, error_buffer);

  const long max_redirects = request.max_redirects.value_or(default_max_redirects);
  std::string url = request.url;
  for (long redirects = 0;; ++redirects) {
    Transfer t(request, sink);
    curl.easy_setopt(c, CURLOPT_URL, url.c_str());
    curl.easy_setopt(c, CURLOPT_HEADERDATA, &t);
    curl.easy_setopt(c, CURLOPT_WRITEDATA, &t);
    curl.easy_setopt(c, CURLOPT_XFERINFODATA, &t);
    error_buffer[0] = '\0';
    const CURLcode result = curl.easy_perform(c);
    switch (t.stop) {
      case Stop::redirect: {
        if (redirects == max_redirects)
          return fail(errors::no_response("Maximum (" + std::to_string(max_redirects) + ") redirects followed"));
        auto next = resolve(curl, url, t.location);
        if (!next) return fail(errors::no_response("the redirect to '" + t.location + "' is not a URL"));
        url = std::move(*next);
        continue;
      }
      case Stop::not_success:
        return t.head;
      case Stop::headers_too_large:
        return fail(errors::no_response("the response headers are larger than the limit of " +
                                        std::to_string(max_header_bytes) + " bytes"));
      case Stop::body_too_large:
        return fail(errors::body_read_failed("the response body is larger than the limit of " +
                                             std::to_string(request.max_body_bytes) + " bytes"));
      case Stop::stalled:
        return fail(transfer_failed(t, "no data received for " + duration_text(request.stall_limit)));
      case Stop::sink_failed:
        std::rethrow_exception(t.sink_error);
      case Stop::none:
        break;
    }
    if (result != CURLE_OK)
      return fail(transfer_failed(t, error_buffer[0] != '\0' ? error_buffer : curl.easy_strerror(result)));
    return t.head;
  }
}

}  // namespace kov::updater
