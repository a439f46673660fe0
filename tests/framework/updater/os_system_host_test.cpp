// The updater's system side on the real OS layer: the program search for
// bare names, exit statuses, moving a file over another.
#include "framework/updater/os_system_host.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "os/os.h"

namespace kov::updater {
namespace {

namespace fs = std::filesystem;

#ifdef _WIN32
const Command exits_with_3{"cmd", {"/c", "exit 3"}};
#else
const Command exits_with_3{"sh", {"-c", "exit 3"}};
#endif

TEST(OsSystemHost, BareNamesAreFoundByTheProgramSearch) {
  OsSystemHost system({});
  const auto exit_code = system.run_process(exits_with_3);
  ASSERT_TRUE(exit_code);
  EXPECT_EQ(*exit_code, 3);
  const auto not_run = system.run_process({"kovdesk-no-such-program", {}});
  ASSERT_FALSE(not_run);
  EXPECT_EQ(not_run.error().kind(), text::OsErrorKind::NotFound);
  const auto not_started = system.start_process({"kovdesk-no-such-program", {}});
  ASSERT_FALSE(not_started);
  EXPECT_EQ(not_started.error().kind(), text::OsErrorKind::NotFound);
}

#ifdef _WIN32
// The Task Scheduler's command line is found by its bare name and runs
// (what it answers is the system's: Wine's stand-in says yes to any query).
TEST(OsSystemHost, SchtasksIsFoundAndRuns) {
  OsSystemHost system({});
  EXPECT_TRUE(system.run_process({"schtasks", {"/QUERY", "/TN", "Update kovdesk - Skip UAC"}}).has_value());
}
#endif

TEST(OsSystemHost, MovesAFileOverAnother) {
  const fs::path folder = fs::temp_directory_path() / ("kov-move-" + std::to_string(os::process_id()));
  fs::create_directories(folder);
  std::ofstream(folder / "from.msi") << "new";
  std::ofstream(folder / "to.msi") << "old";
  OsSystemHost system({});
  const auto text = [](const fs::path& p) {
    const auto u = p.u8string();
    return std::string(u.begin(), u.end());
  };
  EXPECT_TRUE(system.move_file(text(folder / "from.msi"), text(folder / "to.msi")));
  std::stringstream moved;
  moved << std::ifstream(folder / "to.msi").rdbuf();
  EXPECT_EQ(moved.str(), "new");
  EXPECT_FALSE(fs::exists(folder / "from.msi"));
  const auto moved_again = system.move_file(text(folder / "from.msi"), text(folder / "to.msi"));
  ASSERT_FALSE(moved_again);
  EXPECT_EQ(moved_again.error().kind(), text::OsErrorKind::NotFound);
  fs::remove_all(folder);
}

TEST(OsSystemHost, TheExecutableAndTheTemporaryFolder) {
  OsSystemHost system({"--profile", "work"});
  const auto executable = system.executable_path();
  ASSERT_TRUE(executable.has_value());
  EXPECT_TRUE(fs::exists(fs::u8path(*executable)));
  EXPECT_TRUE(fs::is_directory(fs::u8path(system.temp_dir())));
  EXPECT_EQ(system.arguments(), (std::vector<std::string>{"--profile", "work"}));
}

#ifndef _WIN32
// Taken as given: making a folder there tells what is wrong with it.
TEST(OsSystemHost, TheTemporaryFolderIsTmpdirUnchecked) {
  const auto saved = os::env("TMPDIR");
  OsSystemHost system({});
  const std::pair<const char*, const char*> cases[] = {
      {"/nonexistent/tmp", "/nonexistent/tmp"}, {"relative", "relative"}, {"", "/tmp"}};
  for (const auto& [value, expected] : cases) {
    ::setenv("TMPDIR", value, 1);
    EXPECT_EQ(system.temp_dir(), expected) << value;
  }
  ::unsetenv("TMPDIR");
  EXPECT_EQ(system.temp_dir(), "/tmp");
  if (saved) ::setenv("TMPDIR", saved->c_str(), 1);
}
#endif

}  // namespace
}  // namespace kov::updater
