// The HTTP client on its own: what it reads, when it stops, what it says.
#include <gtest/gtest.h>

#include "framework/updater/http_client.h"
#include "misbehaving_server.h"

namespace kov::updater {
namespace {

using testing::Answer;
using testing::complete;
using testing::head_of;
using testing::MisbehavingServer;

// Everything one http_get call left behind. head stays default-constructed when the call fails,
// and body may still hold pieces that arrived before a failure.
struct Outcome {
  HttpHead head;
  std::string body;
  std::string error;  // "no response: ...", "failed read: ..." or empty
};

// Runs http_get and appends every piece the callback receives to body. It then turns the error
// kind into a prefix so a test compares one string: NoResponse gives "no response: ", BodyRead
// gives "failed read: ", and any other kind gives "other: ".
Outcome get(const HttpRequest& request) {
  Outcome out;
  const auto head = http_get(
      request, [&](std::span<const char> piece, const HttpHead&) { out.body.append(piece.data(), piece.size()); });
  if (head) {
    out.head = *head;
  } else if (head.error().kind == UpdateErrorKind::NoResponse) {
    out.error = "no response: " + head.error().text;
  } else if (head.error().kind == UpdateErrorKind::BodyRead) {
    out.error = "failed read: " + head.error().text;
  } else {
    out.error = "other: " + head.error().text;
  }
  return out;
}

// A request with only the URL set; max_body_bytes, max_redirects and stall_limit keep whatever
// defaults HttpRequest gives them.
HttpRequest request_for(const std::string& url) {
  HttpRequest request;
  request.url = url;
  return request;
}

TEST(HttpClient, BodiesAboveTheBoundAreRefused) {
  MisbehavingServer server;
  const std::string body(5000, 'x');
  server.serve("/announced", complete(body));
  // No length: pieces until the connection ends.
  server.serve("/unannounced", {head_of(200), {body.substr(0, 2500), body.substr(2500)}});
  for (const char* path : {"/announced", "/unannounced"}) {
    SCOPED_TRACE(path);
    HttpRequest request = request_for(server.url(path));
    // The bound is inclusive. A 5000-byte body against 4999 fails as a read error that names the
    // limit, and against 5000 the whole body arrives. This holds when the length is announced and
    // when two 2500-byte pieces run until the connection ends.
    request.max_body_bytes = 4999;
    EXPECT_EQ(get(request).error, "failed read: the response body is larger than the limit of 4999 bytes");
    request.max_body_bytes = 5000;
    const Outcome whole = get(request);
    EXPECT_EQ(whole.error, "");
    EXPECT_EQ(whole.body, body);
  }
}

TEST(HttpClient, OnlyA2xxBodyIsRead) {
  MisbehavingServer server;
  for (const int status : {204, 301, 404, 500}) {
    SCOPED_TRACE(status);
    // A non-2xx answer is not an error of http_get: the status comes back in the head, and the
    // four announced body bytes never reach the callback.
    server.serve("/a", {head_of(status, {"Content-Length: 4"}), {"body"}});
    const Outcome out = get(request_for(server.url("/a")));
    EXPECT_EQ(out.error, "");
    EXPECT_EQ(out.head.status, status);
    EXPECT_EQ(out.body, "");
  }
}

TEST(HttpClient, RedirectsAreBoundAndStayOnHttp) {
  MisbehavingServer server;
  server.serve("/loop", {head_of(302, {"Location: /loop", "Content-Length: 0"})});
  server.serve("/to-file", {head_of(302, {"Location: file:///etc/hostname", "Content-Length: 0"})});
  server.serve("/to-target", {head_of(307, {"Location: target?q=1", "Content-Length: 0"})});
  server.serve("/target?q=1", complete("here"));
  HttpRequest request = request_for(server.url("/loop"));
  request.max_redirects = 3;
  // The first request plus three followed redirects makes four; the fourth 302 goes past
  // max_redirects 3 and is reported as no response.
  EXPECT_EQ(get(request).error, "no response: Maximum (3) redirects followed");
  EXPECT_EQ(server.requested().size(), 4u);
  EXPECT_TRUE(
      get(request_for(server.url("/to-file"))).error.starts_with("no response: Protocol \"file\" not supported"));
  // The relative Location "target?q=1" is resolved against /to-target with its query kept, and the
  // 307 is followed to a 200 whose body is "here".
  const Outcome relative = get(request_for(server.url("/to-target")));
  EXPECT_EQ(relative.body, "here");
  EXPECT_EQ(relative.head.status, 200);
}

TEST(HttpClient, NoResponse) {
  MisbehavingServer server;
  server.serve("/hang-up", {});
  EXPECT_TRUE(
      get(request_for("file:///etc/hostname")).error.starts_with("no response: Protocol \"file\" not supported"));
  EXPECT_TRUE(get(request_for("http://127.0.0.1:1/")).error.starts_with("no response: Failed to connect"));
  EXPECT_EQ(get(request_for(server.url("/hang-up"))).error, "no response: Empty reply from server");
  std::string many_headers = head_of(200);
  // Each filler line is 10 + 50 + 2 = 62 bytes, so 5000 of them make 310000 bytes, past the
  // 262144-byte bound on the head.
  for (int i = 0; i < 5000; ++i) many_headers += "X-Filler: " + std::string(50, 'f') + "\r\n";
  server.serve("/endless-head", {many_headers});
  EXPECT_EQ(get(request_for(server.url("/endless-head"))).error,
            "no response: the response headers are larger than the limit of 262144 bytes");
}

TEST(HttpClient, AStallBeforeTheHeadIsNoResponseAfterItAFailedRead) {
  MisbehavingServer server;
  server.serve("/silent", {"", {}, {}, Answer::Then::stall});
  server.serve("/head-only", {head_of(200), {}, {}, Answer::Then::stall});
  HttpRequest request = request_for(server.url("/silent"));
  request.stall_limit = std::chrono::seconds(1);
  // With stall_limit at one second, silence before any head counts as no response, while the same
  // silence after a complete 200 head counts as a failed read of the body.
  EXPECT_EQ(get(request).error, "no response: no data received for 1 second");
  request.url = server.url("/head-only");
  EXPECT_EQ(get(request).error, "failed read: no data received for 1 second");
}

}  // namespace
}  // namespace kov::updater
