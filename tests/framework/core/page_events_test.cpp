// Page events reach the documents that listen to them through accepted calls
// of the Event module, and no other: the native side keeps the names per
// document, from its own record of the document.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/invoke_json.h"
#include "framework/core/page_listeners.h"
#include "framework/script_api/script_api.h"
#include "recording_backend.h"
#include "test_support.h"

namespace kov::framework {
namespace {

Settings granted_on_localhost() {
  Settings settings;
  settings.remote_ipc = {{"localhost", {"admin_window", "chat_window", "other_window"}, {}, std::nullopt, true}};
  return settings;
}

class PageEventsTest : public ::testing::Test {
 protected:
  // An Event module call as the window's relay posts it; its answer.
  nlohmann::json event_call(const std::string& label, const std::string& nonce, const std::string& command,
                            const std::string& event) {
    const int callback = next_id_++, error = next_id_++;
    nlohmann::json body = {{"cmd", command}, {"module", "Event"}, {"args", {{"event", event}}}};
    app.post(label, nonce + " call " + std::to_string(callback) + " " + std::to_string(error) + " " + body.dump());
    std::lock_guard lock(app.recorded->mutex);
    const auto& deliveries = app.recorded->deliveries;
    // The answer is among the last deliveries: looked for from the end.
    for (auto it = deliveries.rbegin(); it != deliveries.rend(); ++it) {
      const auto& [to, delivery] = *it;
      if (to != label || delivery.kind != "settle") continue;
      for (int id : {callback, error}) {
        const auto head = std::to_string(id) + " ";
        if (delivery.text.starts_with(head)) {
          auto value = nlohmann::json::parse(delivery.text.substr(head.size()));
          return id == callback ? nlohmann::json{{"answer", value}} : nlohmann::json{{"rejection", value}};
        }
      }
    }
    ADD_FAILURE() << command << " " << event << " of " << label << " was not settled";
    return nullptr;
  }
  nlohmann::json listen(const std::string& label, const std::string& nonce, const std::string& event) {
    return event_call(label, nonce, "listen", event);
  }
  nlohmann::json unlisten(const std::string& label, const std::string& nonce, const std::string& event) {
    return event_call(label, nonce, "unlisten", event);
  }

  // "<label> <document> <text>" of each event delivered since the last look.
  std::vector<std::string> events_delivered() {
    std::vector<std::string> events;
    auto all = app.recorded->deliveries_snapshot();
    for (auto i = seen_; i < all.size(); ++i)
      if (all[i].second.kind == "event")
        events.push_back(all[i].first + " " + all[i].second.document + " " + all[i].second.text);
    seen_ = all.size();
    return events;
  }

  static std::string event_text(const std::string& event, const std::string& payload = "null") {
    return R"({"event":")" + event + R"(","payload":)" + payload + "}";
  }

  test::TempDir local;
  test::RecordingApp app{*os::to_text(local.path()), granted_on_localhost()};
  Window admin = app.add_window("admin_window");
  Window chat = app.add_window("chat_window");
  Window other = app.add_window("other_window");
  const std::string answered = R"({"answer":null})";
  int next_id_ = 1;
  std::size_t seen_ = 0;
};

TEST_F(PageEventsTest, AnEmitReachesOnlyTheDocumentsListeningToItsName) {
  const auto a = app.commit("admin_window", "http://localhost:8080/admin");
  const auto c = app.commit("chat_window", "http://localhost:8080/chat");
  const auto o = app.commit("other_window", "http://localhost:8080/other");  // listens to nothing
  EXPECT_EQ(listen("admin_window", a, "news").dump(), answered);
  EXPECT_EQ(listen("chat_window", c, "weather").dump(), answered);
  events_delivered();

  // The program's own emit (as the updater's) and a page's emit alike.
  app.app().emit("news", R"({"status":"UPTODATE","error":null})");
  EXPECT_EQ(events_delivered(), std::vector<std::string>{"admin_window " + a + " " +
                                                         event_text("news", R"({"status":"UPTODATE","error":null})")});
  EXPECT_EQ(event_call("other_window", o, "emit", "weather").dump(), answered);
  EXPECT_EQ(events_delivered(), std::vector<std::string>{"chat_window " + c + " " + event_text("weather")});
  app.app().emit("nobody", "null");
  EXPECT_EQ(events_delivered(), std::vector<std::string>{});
}

TEST_F(PageEventsTest, TheNameStaysWhileAnyListenerOfTheDocumentRemains) {
  const auto a = app.commit("admin_window", "http://localhost:8080/admin");
  const auto delivered = std::vector<std::string>{"admin_window " + a + " " + event_text("news")};
  // Unlistening a name never listened to takes nothing from a later listen.
  EXPECT_EQ(unlisten("admin_window", a, "news").dump(), answered);
  for (int i = 0; i < 2; ++i) EXPECT_EQ(listen("admin_window", a, "news").dump(), answered);
  events_delivered();

  EXPECT_EQ(unlisten("admin_window", a, "news").dump(), answered);
  app.app().emit("news", "null");
  EXPECT_EQ(events_delivered(), delivered);

  EXPECT_EQ(unlisten("admin_window", a, "news").dump(), answered);
  app.app().emit("news", "null");
  EXPECT_EQ(events_delivered(), std::vector<std::string>{});
}

TEST_F(PageEventsTest, ANewDocumentStartsWithNoneAndTheOldOneCannotListenForIt) {
  const auto first = app.commit("admin_window", "http://localhost:8080/admin");
  EXPECT_EQ(listen("admin_window", first, "news").dump(), answered);
  const auto second = app.commit("admin_window", "http://localhost:8080/admin");
  app.app().emit("news", "null");
  EXPECT_EQ(events_delivered(), std::vector<std::string>{});

  // A call of the first document decided before the commit but carried out
  // after it registers nothing for the second.
  const std::uint64_t callback = 101, error = 102;
  script_api::event_module(
      make_invoke(admin, "listen", {{"event", "news"}}, callback, error, app.reply("admin_window", first), first));
  const auto settled = app.recorded->deliveries_snapshot().back().second;
  EXPECT_EQ(settled.text, R"(102 "the calling document is no longer the window's")");
  app.app().emit("news", "null");
  EXPECT_EQ(events_delivered(), std::vector<std::string>{});

  EXPECT_EQ(listen("admin_window", second, "news").dump(), answered);
  app.app().emit("news", "null");
  EXPECT_EQ(events_delivered(), std::vector<std::string>{"admin_window " + second + " " + event_text("news")});
}

TEST_F(PageEventsTest, ARefusedListenRegistersNothing) {
  const auto a = app.commit("admin_window", "http://localhost:8080/admin");
  // No grant for an IP address, in any window.
  const auto c = app.commit("chat_window", "http://127.0.0.1:8080/chat");
  EXPECT_EQ(listen("admin_window", a, "news").dump(), answered);
  const auto refused = listen("chat_window", c, "news");
  ASSERT_TRUE(refused.contains("rejection")) << refused;
  EXPECT_TRUE(refused["rejection"].get<std::string>().starts_with("Scope not defined for URL"));
  events_delivered();

  app.app().emit("news", "null");
  EXPECT_EQ(events_delivered(), std::vector<std::string>{"admin_window " + a + " " + event_text("news")});
}

TEST_F(PageEventsTest, ADocumentsNamesAndListenersAreBounded) {
  const auto a = app.commit("admin_window", "http://localhost:8080/admin");
  const std::string longest(PageListeners::max_name_bytes, 'n');
  struct Case {
    std::string what;
    std::string event;
    std::string answer;
  };
  // In order: each case runs on what the ones before it left.
  std::vector<Case> cases = {
      {"a name at the bound", longest, answered},
      {"a name past the bound", longest + "n",
       R"({"rejection":"the event name of 257 bytes is longer than the limit of 256 bytes"})"},
  };
  for (std::size_t i = 1; i < PageListeners::max_names; ++i)
    cases.push_back({"name " + std::to_string(i), "name " + std::to_string(i), answered});
  cases.push_back({"one name too many", "one too many",
                   R"({"rejection":"the page already listens to 256 event names, the limit"})"});
  cases.push_back({"a name it holds, past the bound", longest, answered});
  for (const auto& c : cases) EXPECT_EQ(listen("admin_window", a, c.event).dump(), c.answer) << c.what;

  for (std::size_t i = 2; i < PageListeners::max_listeners_per_name; ++i) listen("admin_window", a, longest);
  EXPECT_EQ(listen("admin_window", a, longest).dump(),
            R"({"rejection":"the page already has 1024 listeners for the event, the limit"})");

  // Refusals leave the names held working, and a freed name makes room.
  events_delivered();
  app.app().emit("name 1", "null");
  app.app().emit("one too many", "null");
  EXPECT_EQ(events_delivered(), std::vector<std::string>{"admin_window " + a + " " + event_text("name 1")});
  EXPECT_EQ(unlisten("admin_window", a, "name 1").dump(), answered);
  EXPECT_EQ(listen("admin_window", a, "one too many").dump(), answered);
}

}  // namespace
}  // namespace kov::framework
