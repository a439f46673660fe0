// The built-in script API's argument checks and what reaches the back end,
// on the recording back end.

#include "framework/script_api/script_api.h"
#include "framework/core/invoke_json.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/utsname.h>
#endif

#include "recording_backend.h"
#include "test_support.h"

namespace kov::framework {
namespace {

using test::TempDir;

// Outcome of one script call: resolved with a JSON value, or rejected with the error text as a
// JSON string. The defaulted == lets tests compare whole outcomes.
struct Settled {
  bool resolved = false;
  nlohmann::json value;
  bool operator==(const Settled&) const = default;
};
Settled answer(nlohmann::json value) { return {true, std::move(value)}; }
Settled rejection(std::string text) { return {false, std::move(text)}; }
// Lets GoogleTest print a Settled in failure messages, for example: rejection "window not found".
void PrintTo(const Settled& s, std::ostream* out) { *out << (s.resolved ? "answer " : "rejection ") << s.value.dump(); }

class ScriptApiTest : public ::testing::Test {
 protected:
  // Makes the call from the window "caller"; the back end carries it out at
  // once, so it is settled when this returns.
  Settled call(std::string_view module, const std::string& command, nlohmann::json args) {
    // Two fresh ids per call, one for success and one for error. The first call uses 1 and 2, the
    // second 3 and 4, so deliveries left from earlier calls never match.
    const std::uint64_t callback = next_id_++, error = next_id_++;
    app.core->run_script_module(module,
                                make_invoke(caller, command, std::move(args), callback, error, app.reply("caller")));
    // A settle delivered to "caller" whose text starts with "<id> " carries the JSON result after
    // that prefix. Which id matched tells whether the call resolved or was rejected.
    for (const auto& [label, delivery] : app.recorded->deliveries_snapshot()) {
      for (auto [id, resolved] : {std::pair{callback, true}, std::pair{error, false}}) {
        // The trailing space keeps id 1 from matching a delivery for id 11.
        const std::string head = std::to_string(id) + " ";
        if (label == "caller" && delivery.kind == "settle" && delivery.text.starts_with(head))
          return {resolved, nlohmann::json::parse(delivery.text.substr(head.size()))};
      }
    }
    // After recording the failure, returns a default Settled (not resolved, null value), so the
    // comparisons that follow fail too.
    ADD_FAILURE() << "the call was not settled";
    return {};
  }
  Settled manage(nlohmann::json args) { return call("Window", "manage", std::move(args)); }
  // The window operations recorded, without the scripts sent to pages.
  std::vector<std::string> changes() {
    std::vector<std::string> found;
    // Ops starting with "eval " are scripts sent to pages. Dropping them leaves only window
    // operations.
    for (const auto& op : app.recorded->ops_snapshot())
      if (!op.starts_with("eval ")) found.push_back(op);
    return found;
  }
  // Clears both records, so each looped case is judged only by its own ops and deliveries. Ids are
  // not reset, which keeps them unique.
  void forget() {
    app.recorded->ops.clear();
    app.recorded->deliveries.clear();
  }

  // Members are built in declaration order, so local exists before app is built from its path, and
  // both windows are added after app.
  TempDir local;
  test::RecordingApp app{*os::to_text(local.path())};
  Window caller = app.add_window("caller");
  Window other = app.add_window("other");
  std::uint64_t next_id_ = 1;
};

TEST_F(ScriptApiTest, EachChangeReachesTheBackEndWithItsArguments) {
  // Each expected change is the operation, the target label and the argument as recorded. The
  // target is the caller unless "label" names another window. For example, setSize 640 by 480.5
  // records "640x480.5", setIcon records the byte count (4), and a null or absent value records
  // "none".
  const struct {
    nlohmann::json args;
    std::string change;
  } cases[] = {
      {{{"op", "maximize"}}, "maximize caller"},
      {{{"op", "setFocus"}, {"label", "other"}}, "focus other"},
      {{{"op", "internalToggleMaximize"}}, "internal_toggle_maximize caller"},
      {{{"op", "setAlwaysOnTop"}, {"value", true}}, "set_always_on_top caller true"},
      {{{"op", "setIgnoreCursorEvents"}, {"value", false}}, "set_ignore_cursor_events caller false"},
      {{{"op", "setTitle"}, {"value", "管理后台"}}, "set_title caller 管理后台"},
      {{{"op", "setSize"}, {"value", {{"width", 640}, {"height", 480.5}}}}, "set_size caller 640x480.5"},
      {{{"op", "setMinSize"}, {"value", {{"width", 1}, {"height", 16384}}}}, "set_min_size caller 1x16384"},
      {{{"op", "setMaxSize"}, {"value", nullptr}}, "set_max_size caller none"},
      {{{"op", "setMaxSize"}}, "set_max_size caller none"},
      {{{"op", "setPosition"}, {"value", {{"x", -16384}, {"y", 0.5}}}}, "set_position caller -16384,0.5"},
      {{{"op", "setCursorPosition"}, {"value", {{"x", 3}, {"y", 4}}}}, "set_cursor_position caller 3,4"},
      {{{"op", "setCursorIcon"}, {"value", "hand"}}, "set_cursor_icon caller hand"},
      {{{"op", "setIcon"}, {"value", {137, 80, 78, 71}}}, "set_icon caller 4"},
      {{{"op", "requestUserAttention"}, {"value", "critical"}}, "request_attention caller critical"},
      {{{"op", "requestUserAttention"}, {"value", nullptr}}, "request_attention caller none"},
  };
  for (const auto& c : cases) {
    forget();
    // Every accepted change resolves with null.
    EXPECT_EQ(manage(c.args), answer(nullptr)) << c.args.dump();
    EXPECT_EQ(changes(), std::vector<std::string>{c.change}) << c.args.dump();
  }
}

TEST_F(ScriptApiTest, ArgumentsOutsideTheirBoundsOrTypesAreRefusedAndNothingIsChanged) {
  // Refusals of the value read with this prefix. A failure inside a nested field names that field
  // instead, as with `width` below.
  const std::string manage_value = "invalid args `value` for command `manage`: ";
  // The text limit is inclusive: 65536 bytes pass, 65537 are refused.
  const std::string too_long = "a text of 65537 bytes is longer than the limit of 65536 bytes";
  // Bounds traced: sizes 1 to 16384, positions -16384 to 16384, icon items 0 to 255, and cursor
  // icon names up to 64 bytes. Fractions and huge values such as 3e9 or 1e300 are refused with the
  // value as written.
  const struct {
    nlohmann::json args;
    std::string error;
  } cases[] = {
      {{{"op", "setTitle"}, {"value", std::string(65537, 'x')}}, manage_value + too_long},
      {{{"op", "setTitle"}}, manage_value + "command manage missing required key value"},
      {{{"op", "setTitle"}, {"value", 5}}, manage_value + "invalid type: integer `5`, expected a string"},
      {{{"op", "setAlwaysOnTop"}, {"value", "true"}},
       manage_value + "invalid type: string \"true\", expected a boolean"},
      {{{"op", "setSize"}, {"value", {{"width", 1e300}, {"height", 10}}}},
       "invalid args `width` for command `manage`: 1e300 is not within 1 to 16384"},
      {{{"op", "setSize"}, {"value", {{"width", 10}, {"height", -1e300}}}},
       "invalid args `height` for command `manage`: -1e300 is not within 1 to 16384"},
      {{{"op", "setSize"}, {"value", {{"width", 3e9}, {"height", 10}}}},
       "invalid args `width` for command `manage`: 3e9 is not within 1 to 16384"},
      {{{"op", "setSize"}, {"value", {{"width", 0.5}, {"height", 10}}}},
       "invalid args `width` for command `manage`: 0.5 is not within 1 to 16384"},
      {{{"op", "setSize"}, {"value", {{"width", nullptr}, {"height", 10}}}},
       "invalid args `width` for command `manage`: command manage missing required key width"},
      {{{"op", "setSize"}, {"value", {1, 2}}}, manage_value + "invalid type: sequence, expected a map"},
      {{{"op", "setPosition"}, {"value", {{"x", 0}, {"y", 16384.5}}}},
       "invalid args `y` for command `manage`: 16384.5 is not within -16384 to 16384"},
      {{{"op", "setIcon"}, {"value", {1, 256}}}, manage_value + "an item is not a byte (0 to 255): integer `256`"},
      {{{"op", "setIcon"}, {"value", {1, -1}}}, manage_value + "an item is not a byte (0 to 255): integer `-1`"},
      {{{"op", "setCursorIcon"}, {"value", std::string(65, 'a')}},
       manage_value + "a text of 65 bytes is longer than the limit of 64 bytes"},
      {{{"op", "requestUserAttention"}, {"value", "loud"}},
       manage_value + "unknown variant `loud`, expected `critical` or `informational`"},
      {{{"op", "maximize"}, {"label", 7}},
       "invalid args `label` for command `manage`: invalid type: integer `7`, expected a string"},
      {{{"op", "maximize"}, {"label", "nowhere"}}, "window not found"},
      {{{"op", "explode"}}, "unsupported window operation `explode`"},
      {nlohmann::json::object(), "invalid args `op` for command `manage`: command manage missing required key op"},
      // Of several bad arguments, the first read is the one the call is refused for.
      {{{"op", 5}, {"label", 7}},
       "invalid args `op` for command `manage`: invalid type: integer `5`, expected a string"},
      {{{"op", "setSize"}, {"value", {{"width", 0}, {"height", 0}}}},
       "invalid args `width` for command `manage`: 0 is not within 1 to 16384"},
  };
  for (const auto& c : cases) {
    forget();
    // Dumps are cut to 100 characters because some arguments hold strings of 65537 bytes.
    EXPECT_EQ(manage(c.args), rejection(c.error)) << c.args.dump().substr(0, 100);
    // No window operation may be recorded, which shows the arguments are checked before anything
    // reaches the back end.
    EXPECT_EQ(changes(), std::vector<std::string>{}) << c.args.dump().substr(0, 100);
  }
}

TEST_F(ScriptApiTest, WindowBuildsCheckTitleAndSizeWhoeverAsks) {
  const struct {
    nlohmann::json args;
    std::string error;
  } cases[] = {
      {{{"label", "w"}, {"width", 1e300}},
       "invalid args `width` for command `createWebview`: 1e300 is not within 1 to 16384"},
      {{{"label", "w"}, {"height", 0}},
       "invalid args `height` for command `createWebview`: 0 is not within 1 to 16384"},
      {{{"label", "w"}, {"title", std::string(65537, 't')}},
       "invalid args `title` for command `createWebview`: a text of 65537 bytes is longer than the limit of 65536 "
       "bytes"},
      {{{"label", "a b"}}, "Runtime(InvalidWindowLabel)"},
  };
  // Each bad build is refused with the field named under the command createWebview. The label "a
  // b" is refused by the runtime as InvalidWindowLabel.
  for (const auto& c : cases)
    EXPECT_EQ(call("Window", "createWebview", c.args), rejection(c.error)) << c.args.dump(0).substr(0, 80);
  // The limits are inclusive: a width of 16384 and a title of 65536 bytes are accepted.
  EXPECT_EQ(call("Window", "createWebview", {{"label", "w"}, {"width", 16384}, {"title", std::string(65536, 't')}}),
            answer(nullptr));

  // Builds and retitles from the application's own code are bounded too.
  WindowConfig config;
  config.label = "long";
  config.title = std::string(65537, 't');
  // build_window, called from application code, refuses an overlong title with its own error form
  // rather than the script form.
  EXPECT_EQ(app.app().build_window(config).error().text,
            "TextTooLong(\"the title of 65537 bytes is longer than 65536 bytes\")");
  config.title.clear();
  config.width = -1e300;
  // With the title cleared, a width of -1e300 is refused. The unset height appears as 600 in the
  // message.
  EXPECT_EQ(app.app().build_window(config).error().text, "InvalidSize(\"size -1e300 x 600 is not within 1 to 16384\")");
  forget();
  // 17 << 20 is 17825792 bytes. set_title returns false for it and records no change.
  EXPECT_FALSE(caller.set_title(std::string(17 << 20, 't')));
  EXPECT_EQ(changes(), std::vector<std::string>{});
}

TEST_F(ScriptApiTest, DialogsAndOtherModules) {
  // The dialog back end records the title, the default path in brackets, and filters as
  // name:.ext.ext, plus "multiple" for open dialogs. The save dialog's record carries no multiple
  // flag even though one is passed.
  EXPECT_EQ(call("Dialog", "openDialog",
                 {{"title", "Pick"},
                  {"defaultPath", "/tmp"},
                  {"multiple", true},
                  {"filters", {{{"name", "Images"}, {"extensions", {"png", "jpg"}}}}}}),
            answer(nullptr));
  EXPECT_EQ(call("Dialog", "saveDialog", {{"title", "Save"}, {"multiple", true}}), answer(nullptr));
  EXPECT_EQ(changes(),
            (std::vector<std::string>{"open_dialog Pick [/tmp] Images:.png.jpg multiple", "save_dialog Save []"}));
  // Each extension must be a string of at most 65536 bytes. Here the error names `filters` as the
  // command, because it comes from the nested reader.
  EXPECT_EQ(
      call("Dialog", "openDialog", {{"filters", nlohmann::json::array({{{"name", "x"}, {"extensions", {1}}}})}}),
      rejection("invalid args `extensions` for command `filters`: an item is not a string of at most 65536 bytes"));
  // 65 filters are one over the limit of 64.
  EXPECT_EQ(call("Dialog", "openDialog", {{"filters", std::vector<nlohmann::json>(65, {{"name", "x"}})}}),
            rejection("invalid args `filters` for command `openDialog`: a sequence of 65 items is longer than the "
                      "limit of 64"));
  EXPECT_EQ(call("Dialog", "messageDialog", {{"text", "t"}, {"kind", "loud"}}),
            rejection("invalid args `kind` for command `messageDialog`: unknown variant `loud`, expected one of "
                      "`info`, `warning`, `error`"));
  // Exit codes must be whole numbers in the 32-bit signed range, so 2.5 is refused.
  EXPECT_EQ(call("Process", "exit", {{"code", 2.5}}),
            rejection("invalid args `code` for command `exit`: 2.5 is not a whole number within -2147483648 to "
                      "2147483647"));
  EXPECT_EQ(call("Event", "emit", {{"event", 5}}),
            rejection("invalid args `event` for command `emit`: invalid type: integer `5`, expected a string"));
}

TEST_F(ScriptApiTest, OsAnswersInThisSystemsForms) {
  // Every Os query is made with an empty object for arguments.
  const auto ask = [&](const char* command) { return call("Os", command, nlohmann::json::object()); };
#ifdef _WIN32
  const auto version = *os::windows_version();
  EXPECT_EQ(ask("platform"), answer("win32"));
  EXPECT_EQ(ask("osType"), answer("Windows_NT"));
  // On Windows the version is major, minor and build joined with dots.
  EXPECT_EQ(ask("version"), answer(std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
                                   std::to_string(version.build)));
#else
  utsname names{};
  ASSERT_EQ(uname(&names), 0);
  EXPECT_EQ(ask("platform"), answer("linux"));
  EXPECT_EQ(ask("osType"), answer("Linux"));
  // On other systems the version is the kernel release reported by uname.
  EXPECT_EQ(ask("version"), answer(names.release));
  {
    // TMPDIR set for this scope only. The tempdir answer is the variable exactly as given, with no
    // trailing slash added.
    test::ScopedEnv tmp("TMPDIR", os::from_text("/var/tmp/kov"));
    EXPECT_EQ(ask("tempdir"), answer("/var/tmp/kov"));
  }
  test::ScopedEnv tmp("TMPDIR", std::nullopt);
  // With TMPDIR unset, the answer falls back to /tmp.
  EXPECT_EQ(ask("tempdir"), answer("/tmp"));
#endif
  // This check has no platform condition, so the test expects an x86_64 build.
  EXPECT_EQ(ask("arch"), answer("x86_64"));
  // A command the module lacks is refused with both the command and the module named.
  EXPECT_EQ(ask("hostname"), rejection("unsupported command `hostname` of module `Os`"));
}

#ifdef _WIN32
TEST_F(ScriptApiTest, LocaleIsTheUsersLanguageTag) {
  auto locale = call("Os", "locale", nlohmann::json::object());
  ASSERT_TRUE(locale.resolved && locale.value.is_string());
  // A tag with a region, such as en-US, contains '-', and that is all this test checks.
  EXPECT_NE(locale.value.get<std::string>().find('-'), std::string::npos) << locale.value;
}
#else
TEST_F(ScriptApiTest, LocaleIsTheLanguageTagOfTheMessagesLocale) {
  // Each case sets LC_ALL, LC_MESSAGES and LANG, where nullptr means unset. A nonempty LC_ALL
  // wins, an empty one falls to LC_MESSAGES, and then LANG is used. The codeset and the @ modifier
  // are dropped and '_' becomes '-'. C, POSIX or nothing set give null.
  const struct {
    const char* all;
    const char* messages;
    const char* lang;
    nlohmann::json tag;
  } cases[] = {
      {"de_AT.UTF-8@euro", "fr_FR", "en_US", "de-AT"},
      {"", "fr_FR.UTF-8", "en_US", "fr-FR"},
      {nullptr, nullptr, "pt_BR.utf8", "pt-BR"},
      {nullptr, nullptr, "C.UTF-8", nullptr},
      {nullptr, nullptr, "POSIX", nullptr},
      {nullptr, nullptr, nullptr, nullptr},
  };
  // Converts each text to the OS form for ScopedEnv, or gives nullopt so the variable is unset.
  const auto value = [](const char* text) { return text ? std::optional(os::from_text(text)) : std::nullopt; };
  for (const auto& c : cases) {
    // The three guards live for one iteration, so each case starts from its own environment.
    test::ScopedEnv all("LC_ALL", value(c.all)), messages("LC_MESSAGES", value(c.messages)),
        lang("LANG", value(c.lang));
    EXPECT_EQ(call("Os", "locale", nlohmann::json::object()), answer(c.tag)) << (c.lang ? c.lang : "none");
  }
}
#endif

}  // namespace
}  // namespace kov::framework
