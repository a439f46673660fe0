// The HTTP client's bounds: body size and a stalled transfer.
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "fixture.h"
#include "framework/updater/http_client.h"
#include "framework/updater/update_error.h"

namespace kov::updater {
namespace {

// Returns the UpdateError text, or "no error" when http_get succeeds; exceptions of any other type
// are not caught here.
std::string error_of(const HttpRequest& request) {
  try {
    http_get(request);
  } catch (const UpdateError& e) {
    return e.what();
  }
  return "no error";
}

// "/stall" answers with its headers and then sends nothing until the test
// lets it go; "/big" and "/chunked-big" send 5000 bytes, with and without
// Content-Length.
class BoundsServer {
 public:
  BoundsServer() {
    // The provider blocks until the destructor sets release_, then returns false to end the
    // transfer; the predicate makes the wait survive spurious wakeups.
    server_.Get("/stall", [this](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream", [this](std::size_t, httplib::DataSink&) {
        std::unique_lock lock(mutex_);
        released_.wait(lock, [this] { return release_; });
        return false;
      });
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(5000, 'x'), "application/octet-stream");
    });
    server_.Get("/chunked-big", [](const httplib::Request&, httplib::Response& res) {
      // Writes 1000 bytes on each call until the offset reaches 5000, so five chunks carry 5000
      // bytes and no Content-Length is sent.
      res.set_chunked_content_provider("application/octet-stream", [](std::size_t offset, httplib::DataSink& sink) {
        if (offset >= 5000) {
          sink.done();
          return true;
        }
        sink.write(std::string(1000, 'y').data(), 1000);
        return true;
      });
    });
    port_ = testing::listen_on_free_port(server_, thread_);
  }
  // Releases any stalled handler before stopping the server; otherwise stop and join could wait on
  // a provider that stays blocked.
  ~BoundsServer() {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }
  std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }

 private:
  httplib::Server server_;
  std::thread thread_;
  int port_ = 0;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

// Only the start of the client library's own message is checked.
TEST(HttpClient, StalledTransferFailsWithTheClientsText) {
  BoundsServer server;
  HttpRequest request;
  request.url = server.url("/stall");
  request.stall_limit = std::chrono::seconds(1);
  const std::string error = error_of(request);
  EXPECT_TRUE(error.starts_with("Operation too slow")) << error;
}

// A limit of 4999, one byte under the 5000 sent, must fail for both the sized and the chunked
// body, and a limit of exactly 5000 must pass, so the bound is inclusive.
TEST(HttpClient, BodiesAboveTheBoundAreRefused) {
  BoundsServer server;
  for (const char* path : {"/big", "/chunked-big"}) {
    HttpRequest request;
    request.url = server.url(path);
    request.max_body_bytes = 4999;
    EXPECT_EQ(error_of(request), "the response body is larger than the limit of 4999 bytes") << path;
    request.max_body_bytes = 5000;
    EXPECT_EQ(http_get(request).body.size(), 5000u) << path;
  }
}

// Only that some error is raised is checked, not its text.
TEST(HttpClient, OnlyHttpSchemes) {
  HttpRequest request;
  request.url = "file:///etc/hostname";
  EXPECT_NE(error_of(request), "no error");
}

// Nothing is expected to listen on loopback port 1, so the connection fails.
TEST(HttpClient, NoResponseGivesTheClientsText) {
  HttpRequest request;
  request.url = "http://127.0.0.1:1/";
  const std::string error = error_of(request);
  EXPECT_TRUE(error.starts_with("Failed to connect")) << error;
}

}  // namespace
}  // namespace kov::updater
