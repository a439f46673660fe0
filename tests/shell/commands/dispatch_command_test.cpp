/*
 * Tests the command dispatcher end to end through a recording app. Each call builds an invoke
 * message with two fresh ids, one for the callback and one for the error, and hands it to the
 * app's core. It then polls the recorded deliveries for a "settle" sent to the "launcher" window
 * whose text starts with one of those ids. The id that shows up tells whether the call resolved or
 * was rejected, and the rest of the text is parsed as the JSON value. The cases cover synchronous
 * commands, exact-name lookup, ordered argument checks, and the answers of the window and browser
 * commands.
 */
#include "shell/commands/dispatch_command.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/core/invoke_json.h"
#include "recording_backend.h"
#include "shell/current_profile/current_profile.h"
#include "shell/page_key/page_key.h"
#include "test_support.h"

namespace kov::shell {
namespace {

using test::TempDir;

// How a call was settled: resolved with a value, or rejected with one.
struct Settled {
  // True when the settle carried the callback id, false when it carried the error id; a call that
  // never settles keeps the default false and null.
  bool resolved = false;
  nlohmann::json value;
};

// The shell-open check admits every address where a pattern compiles, so
// that what the back end answers reaches the page.
framework::Settings shell_open_admitting_all() {
  framework::Settings settings;
#ifdef KOV_HAS_SHELL_OPEN
  // The pattern "^" matches at the start of every string, so every address passes. Without
  // KOV_HAS_SHELL_OPEN the settings keep their defaults.
  settings.shell_open = *framework::shell_open::Pattern::compile("^");
#endif
  return settings;
}

class DispatchTest : public ::testing::Test {
 protected:
  // Makes the call from the window and waits, bounded, for its settlement.
  Settled call(const std::string& command, nlohmann::json args) {
    // Each call takes two new ids from the counter, so a settle left over from an earlier call can
    // never match this one.
    const std::uint64_t callback = next_id_++, error = next_id_++;
    app.core->dispatch(
        framework::make_invoke(caller, command, std::move(args), callback, error, app.reply("launcher")));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
      // Settle text has the form "<id> <json>". The space in head keeps id 1 from matching a
      // delivery for id 12.
      for (const auto& [label, delivery] : app.recorded->deliveries_snapshot()) {
        for (auto [id, resolved] : {std::pair{callback, true}, std::pair{error, false}}) {
          const std::string head = std::to_string(id) + " ";
          if (label == "launcher" && delivery.kind == "settle" && delivery.text.starts_with(head))
            return {resolved, nlohmann::json::parse(delivery.text.substr(head.size()))};
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // After the 20 s deadline the default Settled comes back, with resolved false and a null
    // value, together with a recorded failure.
    ADD_FAILURE() << command << " was never settled";
    return {};
  }

  TempDir local;
  // Members are built in declaration order. local must exist before app takes its path as the
  // local data folder, and app must exist before caller adds its window; dispatch_command is the
  // handler the core routes invokes to.
  test::RecordingApp app{*os::to_text(local.path()), shell_open_admitting_all(), dispatch_command};
  framework::Window caller = app.add_window("launcher");

 private:
  // Atomic and starting at 1, handing out ids in pairs.
  std::atomic<std::uint64_t> next_id_ = 1;
};

TEST_F(DispatchTest, SynchronousCommandsIgnoreTheirArguments) {
  // Keys with the wrong types must not make these commands reject: they read no arguments at all.
  const nlohmann::json noise = {{"label", 5}, {"x", nullptr}};
  EXPECT_EQ(call("get_tauri_key", noise).value, std::string(page_key()));
  EXPECT_EQ(call("get_current_profile", noise).value, current_profile());
  auto args = call("get_args", noise);
  EXPECT_TRUE(args.resolved);
  EXPECT_EQ(args.value, nlohmann::json(os::arguments()));
}

TEST_F(DispatchTest, OtherNamesAreNotFound) {
  // Lookup is exact: case-sensitive, untrimmed, and empty or newline-suffixed names fail. The
  // registered name is "open_default_brower", so "open_default_browser" is not found.
  for (const char* name :
       {"Open_Window", " open_window", "open_window ", "", "get_tauri_key\n", "open_default_browser"}) {
    auto settled = call(name, nlohmann::json::object());
    EXPECT_FALSE(settled.resolved) << name;
    EXPECT_EQ(settled.value, "command " + std::string(name) + " not found");
  }
}

// Keys are read in command order (label, url, title), and the first bad one decides the message
// even if later ones are bad too. For example, {"label": 5, "url": null} reports label. Key names
// are case-sensitive, so "Profile" does not supply profile.
TEST_F(DispatchTest, TaskArgumentsAreReadInOrderAndTheFirstBadOneRejects) {
  struct Case {
    const char* command;
    nlohmann::json args;
    const char* rejection;
  };
  const Case cases[] = {
      {"open_window",
       {{"url", "u"}, {"title", "t"}},
       "invalid args `label` for command `open_window`: command open_window missing required key label"},
      {"open_window",
       {{"label", "a"}, {"url", "u"}},
       "invalid args `title` for command `open_window`: command open_window missing required key title"},
      {"open_window",
       {{"label", 5}, {"url", nullptr}},
       "invalid args `label` for command `open_window`: invalid type: integer `5`, expected a string"},
      {"open_window",
       {{"label", "a"}, {"url", true}, {"title", 1}},
       "invalid args `url` for command `open_window`: invalid type: boolean `true`, expected a string"},
      {"open_window",
       {{"label", "a"}, {"url", "u"}, {"title", -1.5}},
       "invalid args `title` for command `open_window`: invalid type: floating point `-1.5`, expected a string"},
      {"open_default_brower",
       {{"url", nullptr}},
       "invalid args `url` for command `open_default_brower`: invalid type: null, expected a string"},
      {"open_default_brower",
       {{"url", nlohmann::json::array()}},
       "invalid args `url` for command `open_default_brower`: invalid type: sequence, expected a string"},
      {"open_default_brower", nlohmann::json::object(),
       "invalid args `url` for command `open_default_brower`: command open_default_brower missing required key url"},
      {"spawn_new_instance",
       {{"profile", nlohmann::json::object()}},
       "invalid args `profile` for command `spawn_new_instance`: invalid type: map, expected a string"},
      {"spawn_new_instance",
       {{"Profile", "work"}},
       "invalid args `profile` for command `spawn_new_instance`: command spawn_new_instance missing required key "
       "profile"},
  };
  for (const auto& c : cases) {
    auto settled = call(c.command, c.args);
    EXPECT_FALSE(settled.resolved) << c.rejection;
    EXPECT_EQ(settled.value, c.rejection);
  }
  // No body ran.
  EXPECT_EQ(app.app().windows().size(), 1u);
  EXPECT_TRUE(app.recorded->opened.empty());
}

TEST_F(DispatchTest, OpenWindowAnswersWithItsResult) {
  if (os::is_win7()) GTEST_SKIP() << "Windows 7 opens consoles in window processes";
  const nlohmann::json args = {{"label", "admin_window"}, {"url", "http://localhost/manage"}, {"title", "t"}};
  // The same label a second time finds the open window, so the answer changes to focused_existing.
  EXPECT_EQ(call("open_window", args).value, "created_new");
  EXPECT_EQ(call("open_window", args).value, "focused_existing");
  auto refused = call("open_window", {{"label", "chat_window"}, {"url", "http"}, {"title", ""}});
  EXPECT_FALSE(refused.resolved);
  // The URL is parsed before building, so "http" alone is rejected with the parser's error kind.
  EXPECT_EQ(refused.value, "invalid url 'http': RelativeUrlWithoutBase");
}

TEST_F(DispatchTest, OpenDefaultBrowerWrapsTheShellError) {
#ifndef KOV_HAS_SHELL_OPEN
  GTEST_SKIP() << "no shell-open pattern compiles in this build: every address is refused before the back end";
#endif
  // The address reaches the back end unchanged, space included, and a success resolves with null.
  auto opened = call("open_default_brower", {{"url", "https://example.com/a b"}});
  EXPECT_TRUE(opened.resolved);
  EXPECT_EQ(opened.value, nullptr);
  EXPECT_EQ(app.recorded->opened, std::vector<std::string>{"https://example.com/a b"});

  // The recording back end now refuses. The rejection wraps the refusal in a debug form that
  // escapes the backslash, so "\\w" becomes "\\\\w" in the expected text.
  app.recorded->open_refusal = "Scoped command argument at position 0 was found, but failed regex validation ^x\\w";
  auto refused = call("open_default_brower", {{"url", "ftp://x"}});
  EXPECT_FALSE(refused.resolved);
  EXPECT_EQ(refused.value,
            "open_default_brower failed: Shell(\"failed to open: Scoped command argument at position 0 was found, but "
            "failed regex validation ^x\\\\w\")");
}

}  // namespace
}  // namespace kov::shell
