/*
 * Tests how a profile is chosen and handed to the webview. choose_profile tries the primary.lock
 * file under APPDATA's app.kovai.desktop folder: the lock holder gets "default", and any other
 * caller gets "instance_" plus its process id. hand_over_profile creates one folder per profile
 * under "profiles", names that folder in TAURI_WEBVIEW_DATA_DIRECTORY and
 * WEBVIEW2_USER_DATA_FOLDER, and records the name as the current profile. inherited_profile_folder
 * reads those variables back.
 */
#include "startup/profile.h"

#include <gtest/gtest.h>

#include <set>

#include "shell/current_profile/current_profile.h"
#include "test_support.h"

namespace kov::startup {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Removes every source of an application-data folder for the test's life.
struct NoAppData {
  // Members are destroyed in reverse order, and each ScopedEnv puts its variable back when the
  // enclosing struct goes out of scope.
  ScopedEnv appdata{"APPDATA", std::nullopt};
  ScopedEnv xdg{"XDG_CONFIG_HOME", std::nullopt};
  ScopedEnv home{"HOME", std::nullopt};
};

// Names that Windows would fold into one folder or treat specially, beside
// the ordinary ones: each gets a folder of its own, directly in "profiles".
TEST(ProfileHandOver, EveryNameGetsAFolderOfItsOwn) {
  TempDir appdata;
  ScopedEnv env("APPDATA", appdata.path());
  ScopedEnv a("TAURI_WEBVIEW_DATA_DIRECTORY", std::nullopt);
  ScopedEnv b("WEBVIEW2_USER_DATA_FOLDER", std::nullopt);
  const std::string names[] = {
      "default",
      "instance_4321",
      "win7_4321_chat_window",
      "work",
      "Work",
      "WORK",
      "a",
      "a.",
      "a ",
      "a..",
      "...",
      " ",
      ". .",
      ".",
      "..",
      "nul",
      "NUL",
      "con",
      "con.txt",
      "com1",
      "Com1",
      "lpt9",
      "aux .log",
      "café",
      "CAFÉ",
      "progra~1",
      "C:/x",
      "//srv/share",
      "../x",
      "a%2Eb",
      "工作",
  };
  // Every folder must sit directly under profiles. A marker file named after the index goes into
  // each folder.
  const auto profiles = appdata / "app.kovai.desktop/profiles";
  std::set<os::OsString> folders;
  for (std::size_t i = 0; i < std::size(names); ++i) {
    hand_over_profile(names[i]);
    const auto folder = os::env("WEBVIEW2_USER_DATA_FOLDER");
    ASSERT_TRUE(folder) << names[i];
    EXPECT_EQ(os::parent(*folder), profiles) << names[i];
    folders.insert(*folder);
    // A marker that a folder shared with an earlier name would show.
    test::make_file(os::join(*folder, os::from_text("name" + std::to_string(i))), names[i]);
  }
  // The set of returned paths and the real directory listing must both count one entry per name,
  // and each folder must hold one marker only. This proves that no two names, however they differ
  // by case, dots or spaces, landed in the same folder on disk.
  EXPECT_EQ(folders.size(), std::size(names));
  EXPECT_EQ(test::list_dir(profiles).size(), std::size(names));
  for (const auto& folder : folders) EXPECT_EQ(test::list_dir(folder).size(), 1u) << *os::to_text(folder);
}

TEST(ProfileChoice, OneHolderOfTheLockIsPrimaryAndTheOthersAreInstances) {
  TempDir appdata;
  ScopedEnv env("APPDATA", appdata.path());

  // The first call in the process takes the lock. The lock file is created empty.
  ProfileChoice primary = choose_profile();
  EXPECT_EQ(primary.profile, "default");
  EXPECT_TRUE(primary.lock.is_open());
  EXPECT_EQ(test::read_file(appdata / "app.kovai.desktop/primary.lock"), "");

  // The primary's handle still holds the lock, so this call in the same process cannot take it and
  // becomes an instance named after the process id.
  ProfileChoice secondary = choose_profile();
  EXPECT_EQ(secondary.profile, "instance_" + std::to_string(os::process_id()));
  EXPECT_FALSE(secondary.lock.is_open()) << "a secondary instance holds nothing";

  // Closing the handle releases the lock, so the next call is primary again.
  primary.lock.close();
  EXPECT_EQ(choose_profile().profile, "default") << "the lock ends with its handle";
}

TEST(ProfileChoice, NoApplicationDataFolderChoosesNothing) {
  // With APPDATA, XDG_CONFIG_HOME and HOME all unset, the result is an empty name with no lock.
  NoAppData none;
  const ProfileChoice choice = choose_profile();
  EXPECT_EQ(choice.profile, "");
  EXPECT_FALSE(choice.lock.is_open());
}

TEST(ProfileChoice, UnopenableLockFileChoosesNothing) {
  TempDir appdata;
  ScopedEnv env("APPDATA", appdata.path());
  // Opening fails on a directory at the lock file's path, and that yields the same empty profile
  // as having no folder.
  test::make_dir(appdata / "app.kovai.desktop/primary.lock");  // a folder where the file belongs
  EXPECT_EQ(choose_profile().profile, "");
}

TEST(ProfileHandOver, MakesTheFolderAndNamesItInBothVariables) {
  TempDir appdata;
  ScopedEnv env("APPDATA", appdata.path());
  ScopedEnv a("TAURI_WEBVIEW_DATA_DIRECTORY", std::nullopt);
  ScopedEnv b("WEBVIEW2_USER_DATA_FOLDER", std::nullopt);

  // The slash is percent-encoded to %2F, so "../escape" stays one level under profiles and nothing
  // appears beside the profiles folder.
  const auto handed = hand_over_profile("../escape");
  const os::OsString folder = appdata / "app.kovai.desktop/profiles/..%2Fescape";
  EXPECT_EQ(handed, folder);
  EXPECT_TRUE(os::has_metadata(folder));
  EXPECT_FALSE(os::has_metadata(appdata / "app.kovai.desktop/escape"));
  EXPECT_EQ(os::env("TAURI_WEBVIEW_DATA_DIRECTORY"), folder);
  EXPECT_EQ(os::env("WEBVIEW2_USER_DATA_FOLDER"), folder);
  EXPECT_EQ(shell::current_profile(), "../escape") << "the profile itself is kept as given";
}

// With no application-data folder the call returns nullopt and only records the profile. Both
// variables keep whatever they held before.
TEST(ProfileHandOver, WithoutApplicationDataOnlyTheProfileIsStored) {
  NoAppData none;
  ScopedEnv a("TAURI_WEBVIEW_DATA_DIRECTORY", std::nullopt);
  ScopedEnv b("WEBVIEW2_USER_DATA_FOLDER", os::from_text("inherited"));
  EXPECT_EQ(hand_over_profile("work"), std::nullopt);
  EXPECT_EQ(shell::current_profile(), "work");
  EXPECT_EQ(os::env("TAURI_WEBVIEW_DATA_DIRECTORY"), std::nullopt);
  EXPECT_EQ(os::env_text("WEBVIEW2_USER_DATA_FOLDER"), "inherited");
}

// When the folder path is not Unicode, the call returns an empty path and sets both variables to
// empty rather than leaving them unset.
TEST(ProfileHandOver, FolderThatIsNotUnicodeSetsEmptyVariables) {
  TempDir base;
  const os::OsString appdata = os::join(base.path(), test::not_unicode("bad"));
  ScopedEnv env("APPDATA", appdata);
  ScopedEnv a("TAURI_WEBVIEW_DATA_DIRECTORY", std::nullopt);
  ScopedEnv b("WEBVIEW2_USER_DATA_FOLDER", std::nullopt);
  EXPECT_EQ(hand_over_profile("default"), os::OsString());
  EXPECT_EQ(os::env("TAURI_WEBVIEW_DATA_DIRECTORY"), os::OsString());
  EXPECT_EQ(os::env("WEBVIEW2_USER_DATA_FOLDER"), os::OsString());
}

// A start without a profile folder of its own keeps the one its parent
// process handed down.
TEST(InheritedProfileFolder, TheWebView2VariableFirst) {
  // A null optional means the variable is unset. folder is what inherited_profile_folder should
  // return.
  struct Case {
    std::optional<const char*> webview2, tauri, folder;
  };
  // WEBVIEW2_USER_DATA_FOLDER wins whenever it is set, even when empty. The Tauri variable is used
  // only when the WebView2 one is unset.
  const Case cases[] = {
      {"w", "t", "w"},
      {"", "t", ""},
      {std::nullopt, "t", "t"},
      {std::nullopt, "", ""},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  const auto native = [](std::optional<const char*> text) -> std::optional<os::OsString> {
    if (!text) return std::nullopt;
    return os::from_text(*text);
  };
  for (const auto& c : cases) {
    ScopedEnv webview2("WEBVIEW2_USER_DATA_FOLDER", native(c.webview2));
    ScopedEnv tauri("TAURI_WEBVIEW_DATA_DIRECTORY", native(c.tauri));
    EXPECT_EQ(inherited_profile_folder(), native(c.folder)) << c.webview2.value_or("absent");
  }
}

}  // namespace
}  // namespace kov::startup
