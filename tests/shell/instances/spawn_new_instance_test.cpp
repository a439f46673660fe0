#include "shell/instances/spawn_new_instance.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "test_support.h"
#include "text/diagnostic.h"

namespace kov::shell {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Waits, bounded, for the probe to leave its record. The probe puts it in
// place in one step, yet under Wine it can be seen a moment before it reads in
// full; a record is never empty.
std::optional<std::string> wait_for_record(const os::OsString& path) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    if (os::has_metadata(path)) {
      if (auto record = test::read_file(path); !record.empty()) return record;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return std::nullopt;
}

// The probe stands in for this program: it records the arguments it was
// started with, as the new process's own argument parser receives them.
TEST(SpawnNewInstance, TheProfileReachesTheNewProcessUnchanged) {
  SelfStarter probe;
  probe.executable_path = [] { return Result<os::OsString, os::OsError>(test::probe_path()); };
  for (const char* profile : {"work", "", "a b", "tab\there", "say \"hi\"", "back\\\\slashes\\\\", "工作 \\\"x"}) {
    TempDir folder;
    const auto record = folder / "record.txt";
    ScopedEnv mode("KOV_PROBE_MODE", os::from_text("args"));
    ScopedEnv where("KOV_PROBE_RECORD", record);
    ASSERT_TRUE(spawn_new_instance(profile, probe)) << profile;
    auto recorded = wait_for_record(record);
    ASSERT_TRUE(recorded) << "the new process never started for " << profile;
    EXPECT_EQ(*recorded, "arg \"--profile\"\narg " + text::debug_text(profile) + "\n");
  }
}

TEST(SpawnNewInstance, Failures) {
  const os::OsError not_found = os::OsError::from_errno(2, "No such file or directory");
  SelfStarter missing_path;
  missing_path.executable_path = [&] { return Result<os::OsString, os::OsError>(fail(not_found)); };
  const auto missing = spawn_new_instance("work", missing_path);
  EXPECT_EQ(missing.error(),
            (StartError{StartFailure::ExecutablePath, "current_exe failed: " + text::debug_error(not_found)}));

  TempDir folder;
  SelfStarter gone;
  gone.executable_path = [&] { return Result<os::OsString, os::OsError>(folder / "deleted.exe"); };
  auto refused = spawn_new_instance("work", gone);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().kind, StartFailure::Start);
  const auto& text = refused.error().text;
  EXPECT_TRUE(text.starts_with("failed to spawn new instance: Os { code: 2, kind: NotFound, message: ")) << text;

  SelfStarter probe;
  probe.executable_path = [] { return Result<os::OsString, os::OsError>(test::probe_path()); };
  EXPECT_EQ(spawn_new_instance(std::string("a\0b", 3), probe).error().text,
            "failed to spawn new instance: Error { kind: InvalidInput, message: \"nul byte found in provided data\" }");
}

}  // namespace
}  // namespace kov::shell
