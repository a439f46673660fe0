// The update check and the question, against a local server.
#include <gtest/gtest.h>

#include "fixture.h"
#include "framework/updater/updater.h"
#include "scripted_system.h"

namespace kov::updater::testing {
namespace {

// The status event sent when no newer version is found.
const std::string uptodate = R"({"status":"UPTODATE","error":null})";
// The text is spliced into the JSON without escaping, so callers pass texts with no quotes or
// backslashes.
std::string error_status(const std::string& text) { return R"({"status":"ERROR","error":")" + text + R"("})"; }

// A manifest with the given version and a fixed top-level url and signature.
std::string single(const std::string& version) {
  return R"({"version":")" + version + R"(","url":"http://127.0.0.1:1/p.zip","signature":"c2ln"})";
}

// The expected question body. The current version 2.0.1 is fixed in the text, and the notes follow
// "Release Notes:" unchanged.
std::string question_text(const std::string& version, const std::string& notes = "") {
  return "Kovdesk " + version + " is now available -- you have 2.0.1.\n\nWould you like to install it now?\n\n" +
         "Release Notes:\n" + notes;
}

class UpdateCheck : public ::testing::Test {
 protected:
  // Each test gets a fresh key pair in its own folder, and the folder is removed afterward.
  void SetUp() override { key_ = generate_key_pair(folder_ / "key"); }
  void TearDown() override { fs::remove_all(folder_); }

  // One dialog check against these endpoints; every question is answered No.
  void check(const std::vector<std::string>& endpoints) {
    // The temp directory lives under the test folder and is created before the check.
    system_.temp = (folder_ / "tmp").string();
    fs::create_directories(system_.temp);
    // Tests read the statuses and questions right after this returns, so the check has completed
    // by then.
    Updater(test_config(endpoints, key_), test_app(), app_, system_).run_dialog_check();
  }

  fs::path folder_ = new_test_folder();
  KeyPair key_;
  LocalServer server_;
  ScriptedApp app_;
  ScriptedSystem system_;
};

TEST_F(UpdateCheck, Outcomes) {
  // Against the current 2.0.1: a leading v is stripped but V is not. 2.0.1-rc.1 sorts below 2.0.1,
  // while 2.0.1+1 counts as newer. A 204 counts as up to date; 404 and 500 are fetch errors.
  struct Case {
    const char* name;
    Route manifest;
    std::string status;    // the one status event, or empty for none
    std::string question;  // the question's text, or empty for none
  } cases[] = {
      {"equal", {200, single("2.0.1")}, uptodate, ""},
      {"older", {200, single("1.9.9")}, uptodate, ""},
      {"leading v", {200, single("v2.0.2")}, "", question_text("2.0.2")},
      {"leading capital V",
       {200, single("V2.0.2")},
       error_status("JSON error: invalid character in major version number: 'V2'"),
       ""},
      {"newer pre-release", {200, single("2.0.2-beta.1")}, "", question_text("2.0.2-beta.1")},
      {"older pre-release", {200, single("2.0.1-rc.1")}, uptodate, ""},
      {"build part breaks the tie", {200, single("2.0.1+1")}, "", question_text("2.0.1+1")},
      {"no content", {204, ""}, uptodate, ""},
      {"not found", {404, "{}"}, error_status("Could not fetch a valid release JSON from the remote"), ""},
      {"server error",
       {500, single("9.0.0")},
       error_status("Could not fetch a valid release JSON from the remote"),
       ""},
      {"per-platform without this platform, older",
       {200, R"({"version":"1.0.0","platforms":{"linux-x86_64":{"url":"http://h/p","signature":"s"}}})"},
       error_status("the platform `windows-x86_64` was not found on the response `platforms` object"),
       ""},
      {"another platform's entry lacks its signature",
       {200, R"({"version":"2.0.2","platforms":{"windows-x86_64":{"url":"http://h/p","signature":"s"},
                 "darwin-aarch64":{"url":"http://h/p"}}})"},
       error_status("JSON error: missing field `platforms.darwin-aarch64.signature`"),
       ""},
      {"platforms and url",
       {200, R"({"version":"2.0.2","url":"http://h/top.zip","signature":"top",
                 "platforms":{"windows-x86_64":{"url":"http://h/p","signature":"s"}}})"},
       "",
       question_text("2.0.2")},
      {"notes as received",
       {200, R"({"version":"2.0.2","notes":"<b>\"New\"</b>\r\nline 2\n","url":"http://h/p","signature":"s"})"},
       "",
       question_text("2.0.2", "<b>\"New\"</b>\r\nline 2\n")},
      {"missing url",
       {200, R"({"version":"2.0.2","signature":"s"})"},
       error_status("JSON error: the `url` field was not set on the updater response"),
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case uses its own server, app and system rather than the fixture's, so requests and
    // answers do not carry over between cases.
    LocalServer server;
    server.serve("/kov_pc_updater.json", c.manifest);
    ScriptedApp app;
    ScriptedSystem system;
    Updater(test_config({server.url("/kov_pc_updater.json")}, key_), test_app(), app, system).run_dialog_check();
    // At most one status event per check. An empty expected status means none was sent.
    EXPECT_EQ(app.statuses(), c.status.empty() ? std::vector<std::string>{} : std::vector{c.status});
    const auto questions = app.questions();
    if (c.question.empty()) {
      EXPECT_TRUE(questions.empty());
    } else {
      ASSERT_EQ(questions.size(), 1u);
      // The question's title is fixed; its body is compared with question_text.
      EXPECT_EQ(questions[0].first, "A new version of Kovdesk is available! ");
      EXPECT_EQ(questions[0].second, c.question);
    }
    // No on the question downloads nothing.
    EXPECT_EQ(server.requests().size(), 1u);
  }
}

TEST_F(UpdateCheck, NonJsonBodyStopsTheCheck) {
  // A 200 reply that is not JSON stops the check at once. Unlike a 404, it does not move on to the
  // next endpoint.
  server_.serve("/a.json", {200, "<html>not json</html>", "text/html"});
  server_.serve("/b.json", {200, single("2.0.2")});
  check({server_.url("/a.json"), server_.url("/b.json")});
  const auto statuses = app_.statuses();
  ASSERT_EQ(statuses.size(), 1u);
  EXPECT_TRUE(statuses[0].starts_with(R"({"status":"ERROR","error":"error decoding response body: )")) << statuses[0];
  EXPECT_EQ(server_.requests().size(), 1u);
}

TEST_F(UpdateCheck, EndpointsAreTriedInOrder) {
  // Nothing listens on port 1; a 404; a bad manifest whose error a later
  // success forgets; then a good one.
  server_.serve("/bad.json", {200, R"({"url":"http://h/p","signature":"s"})"});
  server_.serve("/good.json", {200, single("2.0.3")});
  check({"http://127.0.0.1:1/kov_pc_updater.json", server_.url("/missing.json"), server_.url("/bad.json"),
         server_.url("/good.json"), server_.url("/never.json")});
  EXPECT_TRUE(app_.statuses().empty());
  ASSERT_EQ(app_.questions().size(), 1u);
  EXPECT_EQ(app_.questions()[0].second, question_text("2.0.3"));
  std::vector<std::string> paths;
  for (const auto& r : server_.requests()) paths.push_back(r.path);
  // Port 1 records nothing here. The paths show each endpoint tried in turn, stopping at the first
  // good manifest, so /never.json is never asked.
  EXPECT_EQ(paths, (std::vector<std::string>{"/missing.json", "/bad.json", "/good.json"}));
}

TEST_F(UpdateCheck, TheLastErrorRemains) {
  server_.serve("/bad.json", {200, R"({"url":"http://h/p","signature":"s"})"});
  check({server_.url("/bad.json"), server_.url("/missing.json")});
  // The 404 from the second endpoint does not replace the first endpoint's JSON error, so the
  // status reports the missing version field.
  EXPECT_EQ(app_.statuses(), std::vector{error_status("JSON error: missing field `version`")});
}

TEST_F(UpdateCheck, RequestCarriesOnlyTheAcceptHeaderAndFillsPlaceholders) {
  server_.serve("/windows/x86_64/2.0.1.json", {200, single("2.0.1")});
  // Placeholders are filled whether written plainly or percent-encoded, giving
  // /windows/x86_64/2.0.1.json.
  check({server_.url("/%7B%7Btarget%7D%7D/{{arch}}/{{current_version}}.json")});
  EXPECT_EQ(app_.statuses(), std::vector{uptodate});
  ASSERT_EQ(server_.requests().size(), 1u);
  EXPECT_EQ(server_.requests()[0].accept, "application/json");
  // No User-Agent header is sent; the server records it as empty.
  EXPECT_EQ(server_.requests()[0].user_agent, "");
}

TEST_F(UpdateCheck, RedirectsAreFollowed) {
  // The redirect leads to 2.0.0, older than 2.0.1, so the answer is up to date.
  server_.serve("/old.json", Route::redirect_to("/new.json"));
  server_.serve("/new.json", {200, single("2.0.0")});
  check({server_.url("/old.json")});
  EXPECT_EQ(app_.statuses(), std::vector{uptodate});
}

TEST_F(UpdateCheck, WithoutEndpointsNothingHappens) {
  check({});
  EXPECT_TRUE(app_.statuses().empty());
  EXPECT_TRUE(app_.questions().empty());
}

TEST_F(UpdateCheck, StartChecksOnceAndAgainForEveryRequestEvent) {
  server_.serve("/kov_pc_updater.json", {200, single("2.0.2")});
  system_.temp = folder_.string();
  // start checks once, then once more each time the page sends update-check. The questions arrive
  // asynchronously, so the test waits for their counts.
  const Updater updater(test_config({server_.url("/kov_pc_updater.json")}, key_), test_app(), app_, system_);
  updater.start();
  ASSERT_TRUE(app_.wait_for_questions(1));
  app_.page_sends("update-check");
  app_.page_sends("update-check");
  // Three questions: one from start and one for each of the two events.
  ASSERT_TRUE(app_.wait_for_questions(3));
  EXPECT_EQ(app_.questions().size(), 3u);
}

TEST_F(UpdateCheck, InactiveUpdaterDoesNothing) {
  server_.serve("/kov_pc_updater.json", {200, single("2.0.2")});
  auto config = test_config({server_.url("/kov_pc_updater.json")}, key_);
  // With the updater inactive, neither start nor the page event makes a request.
  config.active = false;
  Updater(config, test_app(), app_, system_).start();
  app_.page_sends("update-check");
  EXPECT_TRUE(server_.requests().empty());
}

}  // namespace
}  // namespace kov::updater::testing
