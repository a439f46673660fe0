// What the framework decides a page message by: the document the engine
// committed, never what the message says.

#include <gtest/gtest.h>

#include <optional>

#include "framework/access/access.h"
#include "recording_backend.h"
#include "test_support.h"

namespace kov::shell {
namespace {

using framework::Delivery;

framework::Settings granted_localhost() {
  framework::Settings settings;
  settings.remote_ipc = {{"localhost", {"admin_window", "chat_window"}, {}, std::nullopt, true}};
  settings.refusal_docs = {"https://docs.test.example/remote-access", "https://docs.test.example/settings", ""};
  return settings;
}

const std::string see =
    " See https://docs.test.example/remote-access and https://docs.test.example/settings to grant remote pages access.";

class PageMessageTest : public ::testing::Test {
 protected:
  // The command call as the relay posts it.
  static std::string call(const std::string& nonce, int callback, const std::string& body) {
    return nonce + " call " + std::to_string(callback) + " " + std::to_string(callback + 1) + " " + body;
  }

  // The settlement delivered for the callback or error id `id`.
  std::optional<Delivery> settled(int id) {
    for (const auto& [label, delivery] : app.recorded->deliveries_snapshot())
      if (label == "chat_window" && delivery.kind == "settle" && delivery.text.starts_with(std::to_string(id) + " "))
        return delivery;
    return std::nullopt;
  }

  test::TempDir local;
  std::vector<std::string> loads;       // the addresses the page-load hook saw
  std::vector<framework::Invoke> held;  // calls the dispatcher keeps unanswered
  test::RecordingApp app{
      *os::to_text(local.path()), granted_localhost(),
      [this](framework::Invoke call) {
        if (call.command() == "hold") held.push_back(std::move(call));
        else call.resolve_text("dispatched " + call.command());
      },
      [this](const framework::Window&, const framework::PageLoad& load) { loads.push_back(load.url); }};
  framework::Window chat = app.add_window("chat_window");
};

TEST_F(PageMessageTest, NothingIsTakenBeforeTheFirstDocumentCommits) {
  ::testing::internal::CaptureStderr();
  app.post("chat_window", " load");
  app.post("chat_window", call("", 1, R"({"cmd":"get_args"})"));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "page message of window `chat_window` dropped: it is not from the window's current document\n"
            "page message of window `chat_window` dropped: it is not from the window's current document\n");
  EXPECT_TRUE(loads.empty());
  EXPECT_TRUE(app.recorded->deliveries_snapshot().empty());
}

TEST_F(PageMessageTest, TheCommittedAddressDecidesWhateverTheMessageSays) {
  const std::string address = "http://127.0.0.1:5173/";
  const auto nonce = app.commit("chat_window", address);
  ASSERT_EQ(nonce.size(), 32u);
  const auto begin = app.recorded->deliveries_snapshot().at(0);
  EXPECT_EQ(begin.first, "chat_window");
  EXPECT_EQ(begin.second.kind, "begin");
  EXPECT_EQ(begin.second.document, nonce);

  // Forged addresses in any field of the message change nothing.
  app.post("chat_window", nonce + " load");
  app.post("chat_window",
           call(nonce, 1, R"({"cmd":"get_args","url":"http://localhost/","args":{"url":"http://localhost/"}})"));
  app.post("chat_window",
           call(nonce, 3, R"({"cmd":"listen","module":"Event","kind":"load","url":"http://localhost/"})"));
  EXPECT_EQ(loads, std::vector<std::string>{address});
  const auto refusal = "\"Scope not defined for URL `" + address + "`." + see + "\"";
  for (int id : {2, 4}) {
    auto answer = settled(id);
    ASSERT_TRUE(answer) << id;
    EXPECT_EQ(answer->text, std::to_string(id) + " " + refusal);
    EXPECT_EQ(answer->document, nonce);
  }
  EXPECT_FALSE(settled(1));
  EXPECT_FALSE(settled(3));
}

TEST_F(PageMessageTest, AMessageOfAnEarlierDocumentIsDroppedAndAnswersReachTheCallerOnly) {
  const auto ungranted = app.commit("chat_window", "http://127.0.0.1:5173/");

  // The window moves on to a granted page; the old page's message arrives
  // late, as after a process swap.
  const auto granted = app.commit("chat_window", "http://localhost:8080/console");
  ASSERT_NE(granted, ungranted);
  ::testing::internal::CaptureStderr();
  app.post("chat_window", call(ungranted, 1, R"({"cmd":"get_args"})"));
  app.post("chat_window", ungranted + " load");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "page message of window `chat_window` dropped: it is not from the window's current document\n"
            "page message of window `chat_window` dropped: it is not from the window's current document\n");
  EXPECT_FALSE(settled(1));
  EXPECT_FALSE(settled(2));
  EXPECT_TRUE(loads.empty());

  app.post("chat_window", call(granted, 3, R"({"cmd":"get_args"})"));
  ASSERT_TRUE(settled(3));
  EXPECT_EQ(settled(3)->text, R"(3 "dispatched get_args")");
  EXPECT_EQ(settled(3)->document, granted);

  // A call still running when the page reloads answers the page that made it.
  app.post("chat_window", call(granted, 5, R"({"cmd":"hold"})"));
  ASSERT_EQ(held.size(), 1u);
  app.commit("chat_window", "http://localhost:8080/console");
  held.front().resolve_text("late");
  ASSERT_TRUE(settled(5));
  EXPECT_EQ(settled(5)->document, granted);
}

TEST_F(PageMessageTest, OnlyMovesWithinTheDocumentsOwnOriginChangeItsAddress) {
  const auto nonce = app.commit("chat_window", "http://127.0.0.1:5173/a");
  struct Case {
    std::string moved_to;  // the engine's address, as it changes without a commit
    std::string address;   // the address the refusal names afterwards
  };
  const Case cases[] = {
      {"http://localhost:5173/a", "http://127.0.0.1:5173/a"},  // a load that has not committed
      {"http://127.0.0.1:5174/a", "http://127.0.0.1:5173/a"},
      {"https://127.0.0.1:5173/a", "http://127.0.0.1:5173/a"},
      {"http://127.0.0.1:5173/b?q#f", "http://127.0.0.1:5173/b?q#f"},  // history.pushState, a fragment
  };
  int id = 1;
  for (const auto& c : cases) {
    app.core->on_address_changed(app.recorded->built.at(0).window.lock(), c.moved_to);
    app.post("chat_window", call(nonce, id, R"({"cmd":"get_args"})"));
    ASSERT_TRUE(settled(id + 1)) << c.moved_to;
    EXPECT_EQ(settled(id + 1)->text,
              std::to_string(id + 1) + " \"Scope not defined for URL `" + c.address + "`." + see + "\"")
        << c.moved_to;
    id += 2;
  }
}

TEST_F(PageMessageTest, ABoundBrokenRejectsTheCallAndTheNextCallIsAnswered) {
  const auto nonce = app.commit("chat_window", "http://localhost:8080/console");
  const std::string deep = std::string(60000, '[') + std::string(60000, ']');
  app.post("chat_window", call(nonce, 1, R"({"cmd":"emit","module":"Event","args":{"payload":)" + deep + "}}"));
  ASSERT_TRUE(settled(2));
  EXPECT_EQ(settled(2)->text, "2 \"the call's arguments nest deeper than the bound on a page message, 128 levels\"");

  ::testing::internal::CaptureStderr();
  app.post("chat_window", nonce + " call 3 {}");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "page message of window `chat_window` dropped: the call's ids cannot be read\n");

  app.post("chat_window", call(nonce, 5, R"({"cmd":"get_args"})"));
  ASSERT_TRUE(settled(5));
  EXPECT_EQ(settled(5)->text, R"(5 "dispatched get_args")");
}

TEST_F(PageMessageTest, ScriptsMadeBeforeTheFirstCommitRunInTheCommittedDocument) {
  chat.eval("early();");
  EXPECT_TRUE(app.recorded->ops_snapshot().empty());
  app.commit("chat_window", "http://localhost/");
  chat.eval("later();");
  EXPECT_EQ(app.recorded->ops_snapshot(),
            (std::vector<std::string>{"eval chat_window early();", "eval chat_window later();"}));
}

}  // namespace
}  // namespace kov::shell
