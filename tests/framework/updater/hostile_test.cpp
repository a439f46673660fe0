// The updater against servers that misbehave: endless bodies, stalls, a
// trickle, huge and deeply nested manifests. Each case ends with its text,
// and the client lets go of an endless body within its bound.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <map>

#include "fixture.h"
#include "framework/updater/updater.h"
#include "misbehaving_server.h"
#include "scripted_system.h"

namespace kov::updater::testing {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

const std::string uptodate = R"({"status":"UPTODATE","error":null})";
const std::string downloaded = R"({"status":"DOWNLOADED","error":null})";
const std::string done = R"({"status":"DONE","error":null})";
// Plain concatenation, so an expected text must hold no quote or backslash that JSON would escape.
std::string error_status(const std::string& text) { return R"({"status":"ERROR","error":")" + text + R"("})"; }

// What the client may have taken in beyond its own bound before it hung up:
// the loopback socket buffers on both sides.
constexpr std::uint64_t socket_slack = std::uint64_t{16} << 20;

// Short bounds, so that stalls end in moments.
constexpr TransferLimits test_limits{seconds(2), std::size_t{8} << 20};

// A head with the given status and extra header lines, followed by body bytes that never end.
Answer endless(int status, std::vector<std::string> headers = {}) {
  return {head_of(status, headers), {}, {}, Answer::Then::endless};
}

class Hostile : public ::testing::Test {
 protected:
  // Key, package and signature are made once for the whole suite, since each runs an external
  // tool; every case reuses them.
  static void SetUpTestSuite() {
    keys_ = new_test_folder();
    key_ = generate_key_pair(keys_ / "key");
    // 100000 bytes keep the package well under the 8 MiB package bound of test_limits.
    package_ = zip_files(keys_, {{"readme.txt", std::string(100000, 'r')}});
    signature_ = sign(keys_, package_, key_);
  }
  static void TearDownTestSuite() { fs::remove_all(keys_); }
  void SetUp() override {
    fs::create_directories(temp_);
    system_.temp = temp_.string();
    system_.windows = false;
  }
  // temp_ lies inside folder_, so this clears both.
  void TearDown() override { fs::remove_all(folder_); }

  // The manifest offering 2.0.2 with the package at `path`.
  Answer offer(const MisbehavingServer& server, const std::string& path) const {
    // The signature covers package_, so only a server that ends up delivering package_ gives a
    // verified download.
    const nlohmann::json manifest = {{"version", "2.0.2"}, {"url", server.url(path)}, {"signature", signature_}};
    return complete(manifest.dump());
  }

  // One dialog check against /m.json; Yes to the offer, No to the restart.
  std::vector<std::string> check(const MisbehavingServer& server, const TransferLimits& limits = test_limits) {
    ScriptedApp app({true, false});
    // Statuses are read once run_dialog_check returns; the app's answer threads are joined when it
    // goes out of scope.
    Updater(test_config({server.url("/m.json")}, key_), test_app(), app, system_, limits).run_dialog_check();
    return app.statuses();
  }

  static inline fs::path keys_;
  static inline KeyPair key_;
  static inline std::string package_;
  static inline std::string signature_;
  fs::path folder_ = new_test_folder();
  fs::path temp_ = folder_ / "tmp";
  ScriptedSystem system_;
};

TEST_F(Hostile, ServerBehaviours) {
  const std::string no_manifest = "Could not fetch a valid release JSON from the remote";
  // 1048576 is the manifest bound of the updater itself; test_limits sets only the package bound,
  // 8 << 20 = 8388608.
  const std::string over_manifest_bound =
      "error decoding response body: the response body is larger than the limit of 1048576 bytes";
  const std::string over_package_bound = "the response body is larger than the limit of 8388608 bytes";
  // 100000 brackets open and then close: far past the 32-level limit, yet only about 200 KB, so
  // the size bound is not reached first.
  std::string nested = R"({"version":"2.0.2","deep":)" + std::string(100000, '[') + std::string(100000, ']') + "}";
  // 400001 empty objects of 3 bytes each make about 1.2 MB, over the 1048576-byte manifest bound
  // with no nesting at all.
  std::string small_objects = "[";
  for (int i = 0; i < 400000; ++i) small_objects += "{},";
  small_objects += "{}]";
  // Version 2.0.0 is older than the app's 2.0.1, so following the redirect ends in UPTODATE and
  // its url is never fetched.
  const std::string real_manifest = R"({"version":"2.0.0","url":"http://h/p.zip","signature":"s"})";

  struct Case {
    const char* name;
    std::map<std::string, Answer> answers;  // by path; the endpoint is /m.json
    std::vector<std::string> statuses;
    std::string endless_path = {};   // whose endless body the client must let go of
    std::uint64_t client_bound = 0;  // the most the client may keep of it
  };
  // One server for every case: offer(s, ...) needs its address while the table is built, and
  // clear() empties its routes between cases.
  MisbehavingServer s;
  const Case cases[] = {
      // The manifest.
      {"manifest 200, endless body",
       {{"/m.json", endless(200)}},
       {error_status(over_manifest_bound)},
       "/m.json",
       std::size_t{1} << 20},
      {"manifest 200, larger than its bound",
       {{"/m.json", complete(small_objects)}},
       {error_status(over_manifest_bound)}},
      {"manifest 302, endless body",
       {{"/m.json", endless(302, {"Location: /real.json"})}, {"/real.json", complete(real_manifest)}},
       {uptodate},
       "/m.json"},
      {"manifest 404, endless body", {{"/m.json", endless(404)}}, {error_status(no_manifest)}, "/m.json"},
      {"manifest 500, endless body", {{"/m.json", endless(500)}}, {error_status(no_manifest)}, "/m.json"},
      {"manifest head, then silence",
       {{"/m.json", {head_of(200, {"Content-Length: 100"}), {R"({"version")"}, {}, Answer::Then::stall}}},
       {error_status("error decoding response body: no data received for 2 seconds")}},
      {"manifest server silent from the start",
       {{"/m.json", {"", {}, {}, Answer::Then::stall}}},
       {error_status(no_manifest)}},
      {"manifest nested 100000 deep",
       {{"/m.json", complete(nested)}},
       {error_status("JSON error: the document nests deeper than 32 levels")}},
      // The package, offered by a good manifest; the user says Yes.
      {"package 200, endless body",
       {{"/m.json", offer(s, "/p.zip")}, {"/p.zip", endless(200)}},
       {error_status(over_package_bound)},
       "/p.zip",
       test_limits.max_package_bytes},
      {"package 200, larger than its bound, announced",
       {{"/m.json", offer(s, "/p.zip")},
        {"/p.zip", {head_of(200, {"Content-Length: 2147483648"}), {}, {}, Answer::Then::endless}}},
       {error_status(over_package_bound)},
       "/p.zip"},
      {"package 302, endless body",
       {{"/m.json", offer(s, "/p.zip")},
        {"/p.zip", endless(302, {"Location: " + s.url("/real.zip")})},
        {"/real.zip", complete(package_)}},
       {downloaded, done},
       "/p.zip"},
      {"package 404, endless body",
       {{"/m.json", offer(s, "/p.zip")}, {"/p.zip", endless(404)}},
       {error_status("Network error: Download request failed with status: 404 Not Found")},
       "/p.zip"},
      {"package 500, endless body",
       {{"/m.json", offer(s, "/p.zip")}, {"/p.zip", endless(500)}},
       {error_status("Network error: Download request failed with status: 500 Internal Server Error")},
       "/p.zip"},
      {"package stalls halfway",
       {{"/m.json", offer(s, "/p.zip")},
        {"/p.zip",
         {head_of(200, {"Content-Length: " + std::to_string(package_.size())}),
          {package_.substr(0, package_.size() / 2)},
          {},
          Answer::Then::stall}}},
       {error_status("no data received for 2 seconds")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    s.clear();
    for (const auto& [path, answer] : c.answers) s.serve(path, answer);
    EXPECT_EQ(check(s), c.statuses);
    if (!c.endless_path.empty()) {
      // Without a client_bound only the socket slack is allowed; the first case allows 1 MiB + 16
      // MiB = 17825792 bytes.
      EXPECT_LE(s.sent(c.endless_path), c.client_bound + socket_slack);
    }
    // A run that does not end in DONE must leave temp_ empty, whether it failed at the manifest or
    // at the package.
    if (c.statuses.back() != done) {
      EXPECT_TRUE(fs::is_empty(temp_)) << "nothing unpacked";
    }
    // Each case starts with a fresh, empty temp_.
    fs::remove_all(temp_);
    fs::create_directories(temp_);
  }
}

// No byte for longer than a second, over and over, and far slower than a
// byte a second on average over the stall limit: it still makes progress.
TEST_F(Hostile, ATrickleThatProgressesGoesOn) {
  MisbehavingServer server;
  // The six trailing spaces are the tail sent one byte per piece; JSON ignores them, so the
  // manifest parses once everything has arrived.
  const std::string manifest = R"({"version":"2.0.0","url":"http://h/p.zip","signature":"s"}     )";
  Answer trickle{head_of(200, {"Content-Length: " + std::to_string(manifest.size())}), {}, milliseconds(1500)};
  trickle.pieces.push_back(manifest.substr(0, manifest.size() - 6));
  for (std::size_t i = manifest.size() - 6; i < manifest.size(); ++i) trickle.pieces.push_back(manifest.substr(i, 1));
  server.serve("/m.json", trickle);
  // The stall bound is raised to 3 seconds, so each 1.5-second gap stays under it while the whole
  // body takes far longer.
  EXPECT_EQ(check(server, {seconds(3), test_limits.max_package_bytes}), std::vector{uptodate});
}

TEST_F(Hostile, UnusableTemporaryFolder) {
  MisbehavingServer server;
  server.serve("/m.json", offer(server, "/p.zip"));
  server.serve("/p.zip", complete(package_));
  // A regular file, used below as a temporary folder that is not a folder.
  std::ofstream(folder_ / "a file") << "x";
  // The current folder's entries, sorted, so the listings before and after can be compared.
  const auto here = [] {
    std::vector<fs::path> entries(fs::directory_iterator(fs::current_path()), {});
    std::sort(entries.begin(), entries.end());
    return entries;
  };
  const auto here_before = here();
  const struct {
    std::string temp;
    std::string error;
  } cases[] = {
      {(folder_ / "missing").string(), "`No such file or directory (os error 2)`"},
      {(folder_ / "a file").string(), "`Not a directory (os error 20)`"},
      {"relative", "`Invalid argument (os error 22)`"},
      {"", "`Invalid argument (os error 22)`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.temp);
    system_.temp = c.temp;
    // The download succeeds first, then unpacking into the unusable folder fails with the system's
    // error text.
    EXPECT_EQ(check(server), (std::vector{downloaded, error_status(c.error)}));
  }
  EXPECT_EQ(here(), here_before) << "nothing is written to the current folder";
}

}  // namespace
}  // namespace kov::updater::testing
