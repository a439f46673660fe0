/*
 * Tests how start-up prepares the webview environment. find_bundled_runtime looks for a fixed
 * WebView2 runtime near the executable. search_bundled_runtime respects an inherited
 * WEBVIEW2_BROWSER_EXECUTABLE_FOLDER. set_browser_arguments overwrites the browser arguments.
 * hand_over_startup merges the start-up options with inherited KOV_STARTUP_URL and
 * KOV_STARTUP_TITLE and returns the resulting page.
 */
#include "startup/webview_env.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace kov::startup {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Each row builds files and folders under a temporary root, with the executable at
// bin/kovdesk.exe. A null found means no runtime should be found.
struct RuntimeCase {
  const char* what;
  std::vector<std::string> runtime_files;  // relative to the install root; the executable is bin/kovdesk.exe
  std::vector<std::string> runtime_folders;
  std::optional<std::string> found;  // relative to the executable's folder
};

// The candidates are webview2-fixed-109 and resources/webview2-fixed-109 in the executable's
// folder, then the same two one folder up. resources in bin beats the folder one level up. A
// candidate counts only if it holds an entry named msedgewebview2.exe, whether file or folder.
const RuntimeCase runtime_cases[] = {
    {"nowhere", {}, {}, std::nullopt},
    {"beside the executable", {"bin/webview2-fixed-109/msedgewebview2.exe"}, {}, "webview2-fixed-109"},
    {"in resources and one folder up: resources wins",
     {"bin/resources/webview2-fixed-109/msedgewebview2.exe", "webview2-fixed-109/msedgewebview2.exe"},
     {},
     "resources/webview2-fixed-109"},
    {"one folder up", {"webview2-fixed-109/msedgewebview2.exe"}, {}, "../webview2-fixed-109"},
    {"only in resources one folder up keeps the ..",
     {"resources/webview2-fixed-109/msedgewebview2.exe"},
     {},
     "../resources/webview2-fixed-109"},
    {"a folder named msedgewebview2.exe counts",
     {"webview2-fixed-109/msedgewebview2.exe"},
     {"bin/webview2-fixed-109/msedgewebview2.exe"},
     "webview2-fixed-109"},
    {"a runtime folder without the executable does not",
     {"bin/webview2-fixed-109/other.exe", "resources/webview2-fixed-109/msedgewebview2.exe"},
     {"bin/resources/webview2-fixed-109"},
     "../resources/webview2-fixed-109"},
};

TEST(BundledRuntimeSearch, TakesTheFirstOfFourCandidates) {
  for (const auto& c : runtime_cases) {
    TempDir root;
    for (const auto& f : c.runtime_files) test::make_file(root / f);
    for (const auto& d : c.runtime_folders) test::make_dir(root / d);
    test::make_file(root / "bin/kovdesk.exe");
    const auto found = find_bundled_runtime(root / "bin/kovdesk.exe");
    std::optional<os::OsString> expected;
    // The expected path is bin joined with the relative path in native form, because the search
    // returns paths with ".." kept as is.
    if (c.found) expected = os::join(root / "bin", test::native_path(*c.found));
    EXPECT_EQ(found, expected) << c.what;
  }
}

// An inherited value, even an empty one, stays as it is and is not replaced by a search result.
TEST(BundledRuntimeSearch, AnInheritedFolderEvenEmptySkipsTheSearch) {
  for (const char* inherited : {"", "elsewhere"}) {
    ScopedEnv folder("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", os::from_text(inherited));
    search_bundled_runtime();
    EXPECT_EQ(os::env_text("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER"), inherited);
  }
}

// Inherited arguments are replaced in full, not appended to. The fixed argument text is 97 bytes.
TEST(BrowserArguments, ReplaceWhateverWasInherited) {
  ScopedEnv inherited("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", os::from_text("--enable-gpu --remote-debugging-port=1"));
  set_browser_arguments();
  EXPECT_EQ(os::env_text("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"), BROWSER_ARGUMENTS);
  EXPECT_EQ(BROWSER_ARGUMENTS.size(), 97u);
}

// An option left empty keeps the inherited variable, and a given option overwrites it. An unset
// title gets the given value. The returned page carries the values now in the environment.
TEST(StartupHandOver, EmptyOptionsLeaveInheritedValues) {
  ScopedEnv url("KOV_STARTUP_URL", os::from_text("https://inherited.example/"));
  ScopedEnv title("KOV_STARTUP_TITLE", std::nullopt);
  auto page = hand_over_startup({.startup_title = "Kovdesk - 管理后台"});
  EXPECT_EQ(os::env_text("KOV_STARTUP_URL"), "https://inherited.example/");
  EXPECT_EQ(os::env_text("KOV_STARTUP_TITLE"), "Kovdesk - 管理后台");
  EXPECT_EQ(page.url, "https://inherited.example/");
  EXPECT_EQ(page.title, "Kovdesk - 管理后台");
  page = hand_over_startup({.startup_url = "https://chat.example/"});
  EXPECT_EQ(os::env_text("KOV_STARTUP_URL"), "https://chat.example/");
  EXPECT_EQ(os::env_text("KOV_STARTUP_TITLE"), "Kovdesk - 管理后台");
  EXPECT_EQ(page.url, "https://chat.example/");
  EXPECT_EQ(page.title, "Kovdesk - 管理后台");
}

// Neither given nor inherited: no page; an inherited empty title is a title.
TEST(StartupHandOver, AbsentAndEmptyInheritedValues) {
  ScopedEnv url("KOV_STARTUP_URL", std::nullopt);
  // The title is set to an empty native string, which counts as a title.
  ScopedEnv title("KOV_STARTUP_TITLE", os::OsString());
  const auto page = hand_over_startup({});
  EXPECT_EQ(page.url, "");
  EXPECT_EQ(page.title, "");
  // A URL that is neither given nor inherited stays unset rather than becoming an empty string.
  EXPECT_EQ(os::env("KOV_STARTUP_URL"), std::nullopt);
}

}  // namespace
}  // namespace kov::startup
