#include "shell/console_windows/open_window.h"

#include <gtest/gtest.h>

#include "recording_backend.h"
#include "shell/console_windows/window_data_dir.h"
#include "shell/page_key/page_key.h"
#include "test_support.h"

namespace kov::shell {
namespace {

using test::ScopedEnv;
using test::TempDir;

std::string text_of(const os::OsString& path) { return *os::to_text(path); }

std::string answer(const OpenWindowOutcome& outcome) {
  if (!outcome) return "error: " + outcome.error().text;
  return std::string(result_text(*outcome));
}

// Off Windows 7 whatever the machine says, so the in-process road runs in
// both builds.
WindowProcessSystem not_win7() {
  WindowProcessSystem system;
  system.is_win7 = [] { return false; };
  return system;
}

class OpenWindowTest : public ::testing::Test {
 protected:
  // A run of its own whose window data folders start at `base`.
  test::RecordingApp& new_run(std::optional<os::OsString> base, std::string local_data = {}) {
    runs_.push_back(std::make_unique<test::RecordingApp>(local_data.empty() ? text_of(local.path()) : local_data));
    runs_.back()->app().manage(std::make_shared<WindowDataFolders>(std::move(base)));
    return *runs_.back();
  }

  TempDir local;
  TempDir profile;
  // The variables as the start-up left them; only the children read them.
  ScopedEnv webview2{"WEBVIEW2_USER_DATA_FOLDER", profile.path()};
  ScopedEnv tauri{"TAURI_WEBVIEW_DATA_DIRECTORY", profile.path()};

 private:
  std::vector<std::unique_ptr<test::RecordingApp>> runs_;

 protected:
  // The run of most tests: its folders start at the profile folder.
  test::RecordingApp& app = new_run(profile.path());
};

TEST_F(OpenWindowTest, CreatesThenBringsForwardTheSameLabel) {
  EXPECT_EQ(answer(open_window(app.app(), "admin_window", "http://localhost:8080/manage", "管理后台", not_win7())),
            "created_new");
  ASSERT_EQ(app.recorded->built.size(), 1u);
  const auto& built = app.recorded->built[0];
  EXPECT_EQ(built.config.label, "admin_window");
  EXPECT_EQ(built.config.title, "管理后台");
  EXPECT_EQ(built.config.width, 1200.0);
  EXPECT_EQ(built.config.height, 800.0);
  EXPECT_TRUE(built.config.resizable);
  EXPECT_FALSE(built.config.center);
  EXPECT_EQ(built.config.init_scripts, std::vector<std::string>{page_key_script()});
  EXPECT_EQ(built.url, "http://localhost:8080/manage");
  EXPECT_EQ(built.config.data_folder, text_of(profile / "webviews/admin_window"));
  EXPECT_EQ(built.user_data_folder, built.config.data_folder);

  // Another address and title change nothing of the open window.
  ::testing::internal::CaptureStdout();
  auto second = open_window(app.app(), "admin_window", "http://localhost:8080/other", "other", not_win7());
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "窗口已经打开 admin_window\n");
  EXPECT_EQ(answer(second), "focused_existing");
  EXPECT_EQ(app.recorded->built.size(), 1u);
  EXPECT_EQ(app.recorded->ops_snapshot(),
            (std::vector<std::string>{"unminimize admin_window", "show admin_window", "focus admin_window"}));
  EXPECT_EQ(os::env("WEBVIEW2_USER_DATA_FOLDER"), profile / "webviews/admin_window");
}

TEST_F(OpenWindowTest, EachNewWindowNestsItsDataFolderUnderThePreviousOne) {
  ASSERT_EQ(answer(open_window(app.app(), "admin_window", "http://localhost/a", "a", not_win7())), "created_new");
  EXPECT_TRUE(os::has_metadata(profile / "webviews/admin_window"));
  ASSERT_EQ(answer(open_window(app.app(), "chat_window", "http://localhost/c", "c", not_win7())), "created_new");
  const auto chat = profile / "webviews/admin_window/webviews/chat_window";
  EXPECT_TRUE(os::has_metadata(chat));
  EXPECT_EQ(os::env("WEBVIEW2_USER_DATA_FOLDER"), chat);
  EXPECT_EQ(app.recorded->built.back().user_data_folder, text_of(chat));

  // Reopened after closing: a new, deeper folder.
  app.app().get_window("admin_window")->close();
  ASSERT_FALSE(app.app().get_window("admin_window"));
  ASSERT_EQ(answer(open_window(app.app(), "admin_window", "http://localhost/a", "a", not_win7())), "created_new");
  const auto reopened = profile / "webviews/admin_window/webviews/chat_window/webviews/admin_window";
  EXPECT_TRUE(os::has_metadata(reopened));
  EXPECT_EQ(os::env("WEBVIEW2_USER_DATA_FOLDER"), reopened);
  EXPECT_EQ(os::env("TAURI_WEBVIEW_DATA_DIRECTORY"), profile.path());
}

// The variable is written for the children, never read: the run's own
// folders decide.
TEST_F(OpenWindowTest, DataFolderBase) {
  {
    ScopedEnv variable("WEBVIEW2_USER_DATA_FOLDER", std::nullopt);
    ASSERT_EQ(answer(open_window(app.app(), "first", "", "", not_win7())), "created_new");
    EXPECT_TRUE(os::has_metadata(profile / "webviews/first"));
    EXPECT_EQ(os::env("WEBVIEW2_USER_DATA_FOLDER"), profile / "webviews/first");
    ScopedEnv elsewhere("WEBVIEW2_USER_DATA_FOLDER", local.path());
    ASSERT_EQ(answer(open_window(app.app(), "second", "", "", not_win7())), "created_new");
    EXPECT_EQ(os::env("WEBVIEW2_USER_DATA_FOLDER"), profile / "webviews/first/webviews/second");
  }
  {
    ScopedEnv variable("WEBVIEW2_USER_DATA_FOLDER", std::nullopt);
    auto& no_profile = new_run(std::nullopt);
    EXPECT_EQ(answer(open_window(no_profile.app(), "third", "", "", not_win7())), "created_new");
    EXPECT_FALSE(os::env("WEBVIEW2_USER_DATA_FOLDER"));
    EXPECT_FALSE(os::has_metadata(profile / "webviews/third"));
    EXPECT_EQ(no_profile.recorded->built.back().config.data_folder, "");
  }
}

// A window built without a folder of its own (as the script API builds
// them) opens on the folder of the last console window, as it would under
// WebView2's variable.
TEST_F(OpenWindowTest, AWindowWithoutAFolderSharesTheLastOne) {
  ASSERT_EQ(answer(open_window(app.app(), "admin_window", "", "", not_win7())), "created_new");
  framework::WindowConfig config;
  config.label = "script_window";
  ASSERT_TRUE(app.app().build_window(config));
  EXPECT_EQ(app.recorded->built.back().user_data_folder, text_of(profile / "webviews/admin_window"));
}

// A window that will not be built gets no data folder, and the variable
// stays, so the next window does not nest under a folder nobody uses.
TEST_F(OpenWindowTest, RefusalsMakeNoFolder) {
  const std::string nul("a\0b", 3);
  struct Case {
    std::string label;
    const char* url;
    std::string error;
  };
  const Case cases[] = {
      {"admin_window", "http", "invalid url 'http': RelativeUrlWithoutBase"},
      {"admin_window", "https://", "invalid url 'https://': EmptyHost"},
      {"admin_window", "http://a b", "invalid url 'http://a b': InvalidDomainCharacter"},
      {"admin_window", "http://x:70000", "invalid url 'http://x:70000': InvalidPort"},
      {"admin_window", "HTTP://", "failed to create window 'admin_window': InvalidUrl(EmptyHost)"},
      {"a/b", "data:text/html,x",
       "failed to create window 'a/b': InvalidWindowUrl(\"data URLs are not supported without the "
       "`window-data-url` feature.\")"},
      {"a b", "http://localhost/", "failed to create window 'a b': Runtime(InvalidWindowLabel)"},
      {"a/../../x", "http://localhost/", "failed to create window 'a/../../x': Runtime(InvalidWindowLabel)"},
      {"\\\\server\\share\\x", "http://localhost/",
       "failed to create window '\\\\server\\share\\x': Runtime(InvalidWindowLabel)"},
      {nul, "http://localhost/", "failed to create window '" + nul + "': Runtime(InvalidWindowLabel)"},
  };
  for (const auto& c : cases) {
    for (const bool webview2_set : {true, false}) {
      TempDir base;
      ScopedEnv variable("WEBVIEW2_USER_DATA_FOLDER", webview2_set ? std::optional(base.path()) : std::nullopt);
      auto& run = new_run(base.path());
      EXPECT_EQ(answer(open_window(run.app(), c.label, c.url, "t", not_win7())), "error: " + c.error) << c.url;
      EXPECT_FALSE(os::has_metadata(base / "webviews")) << c.label << " " << c.url;
      EXPECT_EQ(os::env("WEBVIEW2_USER_DATA_FOLDER"), webview2_set ? std::optional(base.path()) : std::nullopt)
          << c.label << " " << c.url;
      EXPECT_TRUE(run.recorded->built.empty());
      EXPECT_TRUE(run.app().windows().empty());
    }
  }
}

// A build that fails after its folder was made (here the local data folder
// cannot be made) takes the folder and the variable back.
TEST_F(OpenWindowTest, ABuildThatFailsLateLeavesNothingBehind) {
  test::make_file(local / "file");
  auto& broken = new_run(profile.path(), text_of(local / "file/below"));
  for (const bool webview2_set : {true, false}) {
    ScopedEnv variable("WEBVIEW2_USER_DATA_FOLDER", webview2_set ? std::optional(profile.path()) : std::nullopt);
    const auto got = answer(open_window(broken.app(), "chat_window", "http://localhost/", "t", not_win7()));
    EXPECT_TRUE(got.starts_with("error: failed to create window 'chat_window': Runtime(CreateWebview(")) << got;
    EXPECT_FALSE(os::has_metadata(profile / "webviews"));
    EXPECT_EQ(os::env("WEBVIEW2_USER_DATA_FOLDER"), webview2_set ? std::optional(profile.path()) : std::nullopt);
  }
}

// Labels come from pages: every built window gets a folder of its own inside
// "webviews", also for a label that would lead out of it or onto a folder
// that Windows folds together with another label's. Each window here is the
// first of its run, so all the folders lie side by side.
TEST_F(OpenWindowTest, EveryLabelGetsAFolderOfItsOwnInsideWebviews) {
  const std::pair<std::string, std::string> cases[] = {
      {"admin_window", "admin_window"},
      {"chat_window", "chat_window"},
      {"a", "a"},
      {"a/b", "a/b"},
      {"/abs", "%2Fabs"},
      {"/a/b", "%2Fa%2Fb"},
      {"C:/x", "%43%3A%2Fx"},
      {"c:/x", "c%3A%2Fx"},
      {"//srv/share", "%2F%2Fsrv%2Fshare"},
      {"a//b", "a%2F%2Fb"},
      {"a/", "a%2F"},
      {"a:b", "a%3Ab"},
      {"Admin_window", "%41dmin_window"},
      {"ADMIN_WINDOW", "%41%44%4D%49%4E_%57%49%4E%44%4F%57"},
      {"nul", "%6Eul"},
      {"a/com1", "a%2Fcom1"},
      {"café", "caf%C3%A9"},
      {"客服", "客服"},
  };
  const auto webviews = os::join(profile.path(), os::from_text("webviews"));
  std::vector<os::OsString> folders;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    const auto& [label, folder] = cases[i];
    auto& run = new_run(profile.path());
    ASSERT_EQ(answer(open_window(run.app(), label, "http://localhost/", "t", not_win7())), "created_new") << label;
    const auto made = os::env("WEBVIEW2_USER_DATA_FOLDER");
    EXPECT_EQ(made, os::join(webviews, os::from_text(folder))) << label;
    ASSERT_TRUE(made && os::has_metadata(*made)) << label;
    EXPECT_EQ(run.recorded->built.back().user_data_folder, text_of(*made)) << label;
    test::make_file(os::join(*made, os::from_text("window" + std::to_string(i))));
    folders.push_back(*made);
  }
  // A folder that two labels shared would hold the other's marker.
  for (std::size_t i = 0; i < folders.size(); ++i)
    for (std::size_t j = 0; j < folders.size(); ++j)
      EXPECT_EQ(os::has_metadata(os::join(folders[i], os::from_text("window" + std::to_string(j)))), i == j)
          << cases[i].first << " holds the marker of " << cases[j].first;
}

TEST_F(OpenWindowTest, AddressesNotStartingWithLowerCaseHttpAreAppPaths) {
  auto& run = new_run(std::nullopt);
  ASSERT_EQ(answer(open_window(run.app(), "a", "index.html", "", not_win7())), "created_new");
  ASSERT_EQ(answer(open_window(run.app(), "b", "Https://localhost/x", "", not_win7())), "created_new");
  ASSERT_EQ(run.recorded->built.size(), 2u);
  EXPECT_EQ(run.recorded->built[0].config.url.kind, framework::WebviewUrl::Kind::App);
  EXPECT_EQ(run.recorded->built[1].config.url.kind, framework::WebviewUrl::Kind::App);
  EXPECT_EQ(run.recorded->built[1].url, "https://localhost/x");
}

// The Windows 7 road, with the version and the process start put in.
struct Win7 {
  std::vector<os::Command> started;
  std::optional<os::OsError> start_error;
  std::optional<os::OsError> path_error;

  WindowProcessSystem system() {
    WindowProcessSystem s;
    s.is_win7 = [] { return true; };
    s.process_id = [] { return 4321u; };
    s.starter.executable_path = [this]() -> Result<os::OsString, os::OsError> {
      if (path_error) return fail(*path_error);
      return os::from_text("C:/Program Files/Kovdesk/kovdesk.exe");
    };
    s.starter.start = [this](const os::Command& command) -> Result<void, os::OsError> {
      started.push_back(command);
      if (start_error) return fail(*start_error);
      return {};
    };
    return s;
  }
};

std::vector<os::OsString> native(std::initializer_list<const char*> texts) {
  std::vector<os::OsString> out;
  for (const char* t : texts) out.push_back(os::from_text(t));
  return out;
}

TEST_F(OpenWindowTest, OnWindows7ConsolesOpenInAWindowProcess) {
  Win7 win7;
  // The address is passed on unchecked, also one the in-process road refuses.
  EXPECT_EQ(answer(open_window(app.app(), "chat_window", "http", "", win7.system())), "spawned_process");
  EXPECT_EQ(answer(open_window(app.app(), "chat_window", "", "客服", win7.system())), "spawned_process");
  ASSERT_EQ(win7.started.size(), 2u);
  EXPECT_EQ(win7.started[0].program, os::from_text("C:/Program Files/Kovdesk/kovdesk.exe"));
  EXPECT_EQ(win7.started[0].args,
            native({"--profile", "win7_4321_chat_window", "--startup-url", "http", "--startup-title", ""}));
  EXPECT_EQ(win7.started[1].args,
            native({"--profile", "win7_4321_chat_window", "--startup-url", "", "--startup-title", "客服"}));
  EXPECT_TRUE(win7.started[0].env.empty());
  EXPECT_TRUE(app.recorded->built.empty());
  EXPECT_FALSE(os::has_metadata(profile / "webviews"));

  // "main" stays in this process.
  app.add_window("main");
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(answer(open_window(app.app(), "main", "http", "", win7.system())), "focused_existing");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "窗口已经打开 main\n");
  EXPECT_EQ(win7.started.size(), 2u);
}

TEST_F(OpenWindowTest, WindowProcessFailures) {
  const os::OsError not_found = os::OsError::from_errno(2, "No such file or directory");
  const os::OsError nul = os::OsError::Message{text::OsErrorKind::InvalidInput, std::string(text::nul_byte_message)};
  {
    Win7 win7;
    win7.path_error = not_found;
    EXPECT_EQ(answer(open_window(app.app(), "chat_window", "u", "t", win7.system())),
              "error: current_exe failed: " + text::debug_error(not_found));
    EXPECT_TRUE(win7.started.empty());
  }
  {
    Win7 win7;
    win7.start_error = nul;
    EXPECT_EQ(answer(open_window(app.app(), "chat_window", "u", "t", win7.system())),
              "error: failed to spawn win7 window process: Error { kind: InvalidInput, message: \"nul byte found in "
              "provided data\" }");
  }
}

}  // namespace
}  // namespace kov::shell
