/*
 * Tests the start-up checks. It pins the byte sizes of the two message-box texts and exercises
 * bundled_runtime_launchable, which starts msedgewebview2.exe from the folder named in
 * WEBVIEW2_BROWSER_EXECUTABLE_FOLDER with --version. A probe program copied into a temporary
 * folder plays the runtime, and KOV_PROBE_MODE selects its behaviour. ScopedEnv keeps each
 * variable change within one test.
 */
#include "startup/preflight.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace kov::startup {
namespace {

using test::ScopedEnv;
using test::TempDir;

// The sizes count UTF-8 bytes, and neither text may end in CR LF.
TEST(BoxTexts, ByteForByte) {
  EXPECT_EQ(MISSING_RUNTIME_BOX.title.size(), 15u);
  EXPECT_EQ(MISSING_RUNTIME_BOX.text.size(), 253u);
  EXPECT_EQ(WEBVIEW2_START_FAILURE_BOX.title.size(), 21u);
  EXPECT_EQ(WEBVIEW2_START_FAILURE_BOX.text.size(), 228u);
  EXPECT_FALSE(MISSING_RUNTIME_BOX.text.ends_with("\r\n"));
  EXPECT_FALSE(WEBVIEW2_START_FAILURE_BOX.text.ends_with("\r\n"));
}

struct LaunchCase {
  const char* what;
  const char* probe_mode;  // the probe copied in as msedgewebview2.exe; null: no probe
  bool folder_named_like_the_runtime;
  bool launchable;
};

// A runtime that starts counts as launchable even when it exits with 1. A missing file, or a
// folder under the runtime's name, does not.
const LaunchCase launch_cases[] = {
    {"a runtime that ends normally", "", false, true},
    {"a runtime that prints an error and exits with 1", "fail", false, true},
    {"no runtime in the folder", nullptr, false, false},
    {"a folder named msedgewebview2.exe", nullptr, true, false},
};

TEST(BundledRuntimeLaunchable, StartsTheConfiguredRuntime) {
  for (const auto& c : launch_cases) {
    TempDir folder;
    const auto runtime = folder / "msedgewebview2.exe";
    if (c.probe_mode) test::copy_file(test::probe_path(), runtime);
    if (c.folder_named_like_the_runtime) test::make_dir(runtime);
    ScopedEnv configured("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", folder.path());
    ScopedEnv mode("KOV_PROBE_MODE", os::from_text(c.probe_mode ? c.probe_mode : ""));
    EXPECT_EQ(bundled_runtime_launchable(), c.launchable) << c.what;
  }
}

TEST(BundledRuntimeLaunchable, TheVersionRunGetsTheBrowserArgumentsAsText) {
  TempDir folder;
  test::copy_file(test::probe_path(), folder / "msedgewebview2.exe");
  ScopedEnv configured("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", folder.path());
  ScopedEnv mode("KOV_PROBE_MODE", os::from_text("record"));
  ScopedEnv record("KOV_PROBE_RECORD", folder / "record.txt");
  // The record shows --version as the only argument, then the
  // WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS value the runtime saw, then its stdin line. Text that is
  // not Unicode arrives the same as an unset variable: as an empty string.
  const std::pair<std::optional<os::OsString>, std::string> cases[] = {
      {os::from_text("--disable-gpu 中"), "env \"--disable-gpu 中\"\n"},
      {test::not_unicode("--x"), "env \"\"\n"},
      {std::nullopt, "env \"\"\n"},
  };
  for (const auto& [value, seen] : cases) {
    ScopedEnv arguments("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", value);
    ASSERT_TRUE(bundled_runtime_launchable());
    EXPECT_EQ(test::read_file(folder / "record.txt"), "arg \"--version\"\n" + seen + "stdin 0\n");
  }
}

// With no folder configured there is nothing to start, and the check passes.
TEST(BundledRuntimeLaunchable, NothingConfiguredPasses) {
  ScopedEnv configured("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", std::nullopt);
  EXPECT_TRUE(bundled_runtime_launchable());
}

// An empty folder value resolves against the working directory, so the test moves into a temporary
// folder and checks once before and once after copying the probe in. It restores the working
// directory before asserting, so a failed check cannot leave it changed.
TEST(BundledRuntimeLaunchable, AnEmptyFolderMeansTheCurrentFolder) {
  TempDir folder;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(std::filesystem::path(folder.path()));
  ScopedEnv configured("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER", os::from_text(""));
  const bool without = bundled_runtime_launchable();
  test::copy_file(test::probe_path(), folder / "msedgewebview2.exe");
  const bool with = bundled_runtime_launchable();
  std::filesystem::current_path(previous);
  EXPECT_FALSE(without);
  EXPECT_TRUE(with);
}

}  // namespace
}  // namespace kov::startup
