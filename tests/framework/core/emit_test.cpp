// Page events the application sends: the payload as the caller wrote it
// reaches the pages that listen to it and the native listeners.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/core/asset_origin.h"
#include "recording_backend.h"
#include "test_support.h"

namespace kov::framework {
namespace {

class EmitTest : public ::testing::Test {
 protected:
  EmitTest() { app.post("main", document + R"( call 1 2 {"cmd":"listen","module":"Event","args":{"event":"status"}})"); }

  // The texts of the page events handed to the window "main".
  std::vector<std::string> delivered() {
    std::vector<std::string> texts;
    for (const auto& [label, delivery] : app.recorded->deliveries_snapshot())
      if (label == "main" && delivery.kind == "event") texts.push_back(delivery.text);
    return texts;
  }

  test::TempDir local;
  test::RecordingApp app{*os::to_text(local.path())};
  Window main = app.add_window("main");
  // The launcher page in "main", listening to the event.
  const std::string document = app.commit("main", asset_origin(app.app().settings().asset_host) + "/");
  std::vector<std::string> heard;  // payloads the native listener was called with
  ListenerId listener =
      app.app().listen_global("status", [this](const std::string& payload) { heard.push_back(payload); });
};

TEST_F(EmitTest, PagesGetTheKeysInTheOrderWrittenAndListenersTheSameValue) {
  app.app().emit("status", R"({"status":"ERROR","error":"x","a":[1,null]})");
  EXPECT_EQ(delivered(),
            std::vector<std::string>{R"({"event":"status","payload":{"status":"ERROR","error":"x","a":[1,null]}})"});
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(nlohmann::json::parse(heard[0]), nlohmann::json::parse(R"({"a":[1,null],"error":"x","status":"ERROR"})"));
}

TEST_F(EmitTest, APayloadThatIsNoJsonTextIsSentNowhere) {
  for (const char* payload : {"", R"({"status":)", "{} {}", "undefined"}) {
    ::testing::internal::CaptureStderr();
    app.app().emit("status", payload);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "page event `status` not sent: its payload is no JSON text\n")
        << payload;
  }
  EXPECT_TRUE(delivered().empty());
  EXPECT_TRUE(heard.empty());
}

}  // namespace
}  // namespace kov::framework
