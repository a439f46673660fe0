/*
 * Tests startup profile handling. profile_folder_name escapes a profile name into a folder name.
 * choose_profile takes the primary lock under the application-data folder to pick "default" or a
 * per-process instance profile. hand_over_profile creates the profile folder, publishes it through
 * two webview environment variables, and stores the profile as current. Tests set or clear the
 * environment with ScopedEnv, so each test sees fixed values that are restored afterwards.
 */
#include "main/profile.h"

#include <gtest/gtest.h>

#include "lib/profile/current_profile.h"
#include "test_support.h"

namespace kov::startup {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Removes every source of an application-data folder for the test's life.
struct NoAppData {
    // A nullopt value unsets the variable for as long as the guard lives.
    ScopedEnv appdata{"APPDATA", std::nullopt};
    ScopedEnv xdg{"XDG_CONFIG_HOME", std::nullopt};
    ScopedEnv home{"HOME", std::nullopt};
};

// Reverses percent-encoding to check round trips. Each % is taken with the next two characters,
// read by stoi in base 16, and every other byte is copied.
std::string percent_decode(std::string_view encoded) {
    std::string out;
    for (size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] == '%') {
            // The two characters are not checked first, so a truncated or non-hex escape makes
            // stoi throw, which fails the test.
            out += static_cast<char>(std::stoi(std::string(encoded.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += encoded[i];
        }
    }
    return out;
}

TEST(ProfileFolderName, OrdinaryNamesStayAndPathSyntaxIsEncoded) {
    // Only separators, drive colons, characters Windows forbids, controls, % and names made of one
    // or two dots are escaped. Here "..." and upper-case letters stay as they are.
    const std::pair<std::string, std::string> cases[] = {
        {"default", "default"},
        {"instance_4321", "instance_4321"},
        {"win7_4321_chat_window", "win7_4321_chat_window"},
        {"work", "work"},
        {"工作 profile.v2", "工作 profile.v2"},
        {"...", "..."},
        {".", "%2E"},
        {"..", "%2E%2E"},
        {"../../evil", "..%2F..%2Fevil"},
        {"..\\..\\evil", "..%5C..%5Cevil"},
        {"C:\\Windows", "C%3A%5CWindows"},
        {"\\\\server\\share", "%5C%5Cserver%5Cshare"},
        {"/etc", "%2Fetc"},
        {"100%", "100%25"},
        {"a\tb\x7f", "a%09b%7F"},
        {"what?<*>|\"", "what%3F%3C%2A%3E%7C%22"},
    };
    for (const auto& [profile, folder] : cases) {
        EXPECT_EQ(profile_folder_name(profile), folder) << profile;
        EXPECT_EQ(percent_decode(profile_folder_name(profile)), profile) << "reversible: " << profile;
    }
}

// Both calls run in one process, so the second finds the lock held by the first ProfileChoice. It
// falls back to an instance profile named after the process id, and the lock file itself stays
// empty.
TEST(ProfileChoice, OneHolderOfTheLockIsPrimaryAndTheOthersAreInstances) {
    TempDir appdata;
    ScopedEnv env("APPDATA", appdata.path());

    ProfileChoice primary = choose_profile();
    EXPECT_EQ(primary.profile, "default");
    EXPECT_TRUE(primary.lock.is_open());
    EXPECT_EQ(test::read_file(appdata / "app.kovai.desktop/primary.lock"), "");

    ProfileChoice secondary = choose_profile();
    EXPECT_EQ(secondary.profile, "instance_" + std::to_string(os::process_id()));
    EXPECT_FALSE(secondary.lock.is_open()) << "a secondary instance holds nothing";

    // Closing the handle releases the lock, so the next choice becomes primary again.
    primary.lock.close();
    EXPECT_EQ(choose_profile().profile, "default") << "the lock ends with its handle";
}

// With no application-data folder there is nowhere to put the lock, so the profile is empty and no
// lock is held.
TEST(ProfileChoice, NoApplicationDataFolderChoosesNothing) {
    NoAppData none;
    const ProfileChoice choice = choose_profile();
    EXPECT_EQ(choice.profile, "");
    EXPECT_FALSE(choice.lock.is_open());
}

TEST(ProfileChoice, UnopenableLockFileChoosesNothing) {
    TempDir appdata;
    ScopedEnv env("APPDATA", appdata.path());
    // A directory at the lock path makes opening the lock file fail, which also yields an empty
    // profile.
    test::make_dir(appdata / "app.kovai.desktop/primary.lock");  // a folder where the file belongs
    EXPECT_EQ(choose_profile().profile, "");
}

TEST(ProfileHandOver, MakesTheFolderAndNamesItInBothVariables) {
    TempDir appdata;
    ScopedEnv env("APPDATA", appdata.path());
    ScopedEnv a("TAURI_WEBVIEW_DATA_DIRECTORY", std::nullopt);
    ScopedEnv b("WEBVIEW2_USER_DATA_FOLDER", std::nullopt);

    // The name is encoded before it becomes a folder under profiles, so "../escape" stays inside
    // profiles. Both variables receive that same folder.
    hand_over_profile("../escape");
    const os::OsString folder = appdata / "app.kovai.desktop/profiles/..%2Fescape";
    EXPECT_TRUE(os::has_metadata(folder));
    EXPECT_FALSE(os::has_metadata(appdata / "app.kovai.desktop/escape"));
    EXPECT_EQ(os::env("TAURI_WEBVIEW_DATA_DIRECTORY"), folder);
    EXPECT_EQ(os::env("WEBVIEW2_USER_DATA_FOLDER"), folder);
    EXPECT_EQ(shell::current_profile(), "../escape") << "the profile itself is kept as given";
}

// With no folder, TAURI_WEBVIEW_DATA_DIRECTORY stays unset and an inherited
// WEBVIEW2_USER_DATA_FOLDER is left untouched.
TEST(ProfileHandOver, WithoutApplicationDataOnlyTheProfileIsStored) {
    NoAppData none;
    ScopedEnv a("TAURI_WEBVIEW_DATA_DIRECTORY", std::nullopt);
    ScopedEnv b("WEBVIEW2_USER_DATA_FOLDER", os::from_text("inherited"));
    hand_over_profile("work");
    EXPECT_EQ(shell::current_profile(), "work");
    EXPECT_EQ(os::env("TAURI_WEBVIEW_DATA_DIRECTORY"), std::nullopt);
    EXPECT_EQ(os::env_text("WEBVIEW2_USER_DATA_FOLDER"), "inherited");
}

// When the folder path is not valid Unicode, both variables are still set, but to an empty value
// rather than left unset.
TEST(ProfileHandOver, FolderThatIsNotUnicodeSetsEmptyVariables) {
    TempDir base;
    const os::OsString appdata = os::join(base.path(), test::not_unicode("bad"));
    ScopedEnv env("APPDATA", appdata);
    ScopedEnv a("TAURI_WEBVIEW_DATA_DIRECTORY", std::nullopt);
    ScopedEnv b("WEBVIEW2_USER_DATA_FOLDER", std::nullopt);
    hand_over_profile("default");
    EXPECT_EQ(os::env("TAURI_WEBVIEW_DATA_DIRECTORY"), os::OsString());
    EXPECT_EQ(os::env("WEBVIEW2_USER_DATA_FOLDER"), os::OsString());
}

}  // namespace
}  // namespace kov::startup
