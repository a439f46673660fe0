// The OS layer against the real system: files, locks, the environment and
// child processes (the test probe stands in for the programs started).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

#include "os/os.h"
#include "test_support.h"
#include "text/diagnostic.h"

namespace kov::os {
namespace {

using test::ScopedEnv;
using test::TempDir;

// Converts UTF-8 text to the platform's native string, the same form env() and the path functions
// return, so comparisons line up.
OsString native(std::string_view text) { return from_text(text); }

// The probe mode travels in the command's own env list, not the parent environment. It reaches
// only that child, and the override check below confirms the parent stays untouched.
Command probe(std::string_view mode, std::vector<OsString> args = {}) {
  return Command{.program = test::probe_path(), .args = std::move(args), .env = {{"KOV_PROBE_MODE", native(mode)}}};
}

// Unset and empty must stay distinct: env gives nullopt only for an unset variable, while a set
// but empty one gives an empty native string, and env_text an empty std::string.
TEST(Environment, TellsAbsentFromEmpty) {
  ScopedEnv absent("KOV_TEST_ABSENT", std::nullopt);
  ScopedEnv empty("KOV_TEST_EMPTY", native(""));
  EXPECT_EQ(env("KOV_TEST_ABSENT"), std::nullopt);
  EXPECT_EQ(env("KOV_TEST_EMPTY"), native(""));
  EXPECT_EQ(env_text("KOV_TEST_EMPTY"), "");
}

TEST(Environment, ValueThatIsNotUnicodeIsNoText) {
  // test::not_unicode yields a native string that is not valid Unicode. env returns it raw, but
  // env_text cannot convert it and gives nullopt.
  const OsString broken = test::not_unicode("a");
  ScopedEnv var("KOV_TEST_BROKEN", broken);
  EXPECT_EQ(env("KOV_TEST_BROKEN"), broken);
  EXPECT_EQ(env_text("KOV_TEST_BROKEN"), std::nullopt);
}

TEST(Environment, ChildrenInheritWritesAndCommandOverrides) {
  ScopedEnv cleanup("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", std::nullopt);
  // set_env writes the process environment itself, which every child started afterwards inherits.
  set_env("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", native("--inherited 中"));
  auto inherited = run_captured(probe("echo"), std::chrono::seconds(30));
  ASSERT_TRUE(inherited) << text::debug_error(inherited.error());
  // Echo mode prints this variable as a line `env "<value>"`. Finding the line shows the child
  // inherited the write, non-ASCII character included.
  EXPECT_NE(inherited.value().out.find("env \"--inherited 中\"\n"), std::string::npos) << inherited.value().out;

  Command overridden = probe("echo");
  // An entry in Command::env overrides the inherited value for that child alone. An empty value is
  // passed as set and empty, not dropped, as the `env ""` line shows.
  overridden.env.emplace_back("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS", native(""));
  auto result = run_captured(overridden, std::chrono::seconds(30));
  ASSERT_TRUE(result) << text::debug_error(result.error());
  EXPECT_NE(result.value().out.find("env \"\"\n"), std::string::npos) << result.value().out;
  EXPECT_EQ(env_text("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS"), "--inherited 中") << "the parent's value stays";
}

// APPDATA wins on every platform. Elsewhere the fallbacks are checked below in order.
TEST(Environment, RoamingApplicationDataFolder) {
  ScopedEnv appdata("APPDATA", native("appdata"));
  ScopedEnv xdg("XDG_CONFIG_HOME", native("/xdg"));
  ScopedEnv home("HOME", native("/home/kov"));
  EXPECT_EQ(roaming_app_data(), native("appdata"));
#ifndef _WIN32
  // Without APPDATA: the XDG config folder, when it is an absolute path.
  test::set_or_remove_env("APPDATA", std::nullopt);
  // Without APPDATA, an absolute XDG_CONFIG_HOME is returned as is.
  EXPECT_EQ(roaming_app_data(), native("/xdg"));
  test::set_or_remove_env("XDG_CONFIG_HOME", native("relative"));
  // A relative XDG_CONFIG_HOME is ignored, and ".config" is appended to HOME: "/home/kov" gives
  // "/home/kov/.config".
  EXPECT_EQ(roaming_app_data(), native("/home/kov/.config"));
  test::set_or_remove_env("HOME", std::nullopt);
  // With neither usable and no HOME, there is no folder at all.
  EXPECT_EQ(roaming_app_data(), std::nullopt);
#endif
}

TEST(Processes, ArgumentsReachTheChildUnchanged) {
  // Empty strings, whitespace, tabs, quotes, trailing backslashes, backslashes before a quote, a
  // leading double backslash and non-ASCII text must all survive the command line. The probe
  // echoes each one as `arg <debug form>`.
  const std::vector<std::string> args = {
      "--version",     "",          "two words", "tab\there", "quote\"inside", "trailing\\", "back\\\\\"slash",
      "\\\\server\\x", "中文 标题",
  };
  std::vector<OsString> native_args;
  std::string expected;
  for (const auto& a : args) {
    native_args.push_back(native(a));
    expected += "arg " + text::debug_text(a) + "\n";
  }
  auto result = run_captured(probe("echo", native_args), std::chrono::seconds(30));
  ASSERT_TRUE(result) << text::debug_error(result.error());
  EXPECT_EQ(result.value().exit_code, 7);
  // Only the prefix is compared because the probe prints further lines after the arguments, such
  // as the stdin line checked next.
  EXPECT_EQ(result.value().out.substr(0, expected.size()), expected);
  EXPECT_NE(result.value().out.find("stdin 0\n"), std::string::npos) << "standard input is the null device";
}

TEST(Processes, CapturesStandardErrorAndTheExitCode) {
  // Standard output and standard error are captured separately, so the failing probe's message
  // shows up only in err.
  auto result = run_captured(probe("fail"), std::chrono::seconds(30));
  ASSERT_TRUE(result) << text::debug_error(result.error());
  EXPECT_EQ(result.value().exit_code, 1);
  EXPECT_EQ(result.value().out, "");
  EXPECT_NE(result.value().err.find("cannot start the browser process"), std::string::npos);
}

TEST(Processes, ProgramStillRunningAtTheBoundIsEndedAndTimesOut) {
  // Past the 300 ms bound the hanging child is ended, and the call fails with TimedOut instead of
  // returning output.
  auto result = run_captured(probe("hang"), std::chrono::milliseconds(300));
  ASSERT_FALSE(result);
  EXPECT_EQ(text::debug_error(result.error()), "Kind(TimedOut)");
}

TEST(Processes, MissingProgramGivesTheSystemsNotFoundError) {
  TempDir dir;
  Command missing{.program = dir / "no-such-program.exe"};
  // The detached and the captured start must report the same error shape for a missing program,
  // which the loop checks on both.
  const auto started = start_detached(missing);
  const auto ran = run_captured(missing, std::chrono::seconds(5));
  ASSERT_FALSE(started);
  ASSERT_FALSE(ran);
  for (const auto& error : {started.error(), ran.error()}) {
    const std::string form = text::debug_error(error);
#ifdef _WIN32
    // On Windows the message text comes from the system and varies, so only the head and the
    // closing are fixed.
    const std::string head = "Os { code: 2, kind: NotFound, message: \"";
    ASSERT_EQ(form.substr(0, head.size()), head) << form;
    EXPECT_EQ(form.substr(form.size() - 3), "\" }") << form;
    EXPECT_EQ(form.find("OS Error"), std::string::npos) << "the system has a message for code 2: " << form;
    // Longer than head plus the three closing characters means the message between the quotes is
    // not empty.
    EXPECT_GT(form.size(), head.size() + 3);
#else
    EXPECT_EQ(form, "Os { code: 2, kind: NotFound, message: \"No such file or directory\" }");
#endif
  }
}

TEST(Processes, NulInsideAnArgumentIsRefusedBeforeStarting) {
  // A NUL byte cannot be passed in a native argument, so the start is refused with InvalidInput
  // before any process exists. The empty mode is never read.
  const auto started = start_detached(probe("", {OsString(1, '\0')}));
  ASSERT_FALSE(started);
  EXPECT_EQ(text::debug_error(started.error()),
            "Error { kind: InvalidInput, message: \"nul byte found in provided data\" }");
}

TEST(Processes, AFolderIsNoProgram) {
  TempDir dir;
  // A folder carries the program's name, and neither start path may treat it as runnable.
  test::make_dir(dir / "msedgewebview2.exe");
  EXPECT_FALSE(run_captured(Command{.program = dir / "msedgewebview2.exe"}, std::chrono::seconds(5)));
  EXPECT_FALSE(start_detached(Command{.program = dir / "msedgewebview2.exe"}));
}

TEST(Locks, AHeldLockRefusesOtherHoldersUntilClosed) {
  TempDir dir;
  const OsString path = dir / "primary.lock";
  auto first = open_lock_file(path);
  ASSERT_TRUE(first) << text::debug_error(first.error());
  // Locks belong to handles, not files: the second handle opened below is refused even inside this
  // process.
  ASSERT_TRUE(try_lock_exclusive(first.value()));
  EXPECT_EQ(test::read_file(path), "") << "the lock file is created empty";

  auto second = open_lock_file(path);
  ASSERT_TRUE(second);
  EXPECT_FALSE(try_lock_exclusive(second.value())) << "a second handle in this process";

  // In lock mode the probe tries the same lock from another process. Its exit code reports the
  // outcome: 3 when refused and 0 when granted, as the two checks expect.
  const Command other_process = probe("lock", {path});
  auto refused = run_captured(other_process, std::chrono::seconds(30));
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused.value().exit_code, 3) << "another process";

  // Closing the first handle releases the lock even while the second, never-locked handle stays
  // open.
  first.value().close();
  auto granted = run_captured(other_process, std::chrono::seconds(30));
  ASSERT_TRUE(granted);
  EXPECT_EQ(granted.value().exit_code, 0) << "the lock ends with its handle";
}

TEST(Locks, OpeningKeepsWhatTheFileHolds) {
  TempDir dir;
  test::make_file(dir / "primary.lock", "kept");
  // Opening an existing lock file must not truncate it.
  ASSERT_TRUE(open_lock_file(dir / "primary.lock"));
  EXPECT_EQ(test::read_file(dir / "primary.lock"), "kept");
}

TEST(Files, FolderTreesFilesAndReplacement) {
  TempDir dir;
  const OsString deep = dir / "a/b/c";
  // create_dir_all makes every missing level, and it succeeds when the folder already exists.
  EXPECT_TRUE(create_dir_all(deep));
  EXPECT_TRUE(create_dir_all(deep)) << "an existing folder is no error";
  EXPECT_TRUE(has_metadata(deep));

  const OsString file = dir / "a/file.txt";
  EXPECT_TRUE(write_file(file, "first, longer"));
  EXPECT_TRUE(write_file(file, "second"));
  EXPECT_EQ(test::read_file(file), "second") << "writing truncates";
  // Joining below a regular file fails, because a component of the path is a file.
  EXPECT_FALSE(create_dir_all(join(file, native("below")))) << "a file is in the way";

  const OsString replacement = dir / "a/file.tmp";
  EXPECT_TRUE(write_file(replacement, "third"));
  // replace_file moves the source over the existing target, so the source name is gone afterwards
  // and removing it fails.
  EXPECT_TRUE(replace_file(replacement, file));
  EXPECT_EQ(test::read_file(file), "third");
  EXPECT_FALSE(has_metadata(replacement));
  EXPECT_FALSE(remove_file(replacement)) << "already gone";
}

TEST(Files, UniqueFoldersAreNewEachTimeAndNeedTheirParent) {
  TempDir dir;
  // Each call makes a new empty folder with a distinct name under the given parent. It never
  // creates the parent, so a missing parent fails with NotFound.
  const auto first = make_unique_dir(dir.path());
  const auto second = make_unique_dir(dir.path());
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_NE(*first, *second);
  EXPECT_TRUE(remove_dir(*first)) << "an empty folder";
  EXPECT_TRUE(remove_dir(*second)) << "an empty folder";
  const auto orphan = make_unique_dir(dir / "missing");
  ASSERT_FALSE(orphan);
  EXPECT_EQ(orphan.error().kind(), text::OsErrorKind::NotFound);
}

TEST(ThisProcess, ExecutablePathNamesThisProgram) {
  auto exe = executable_path();
  ASSERT_TRUE(exe) << text::debug_error(exe.error());
  EXPECT_TRUE(has_metadata(exe.value()));
  // to_text returns an optional, and value() throws if the path is not valid text.
  const std::string name = to_text(exe.value()).value();
#ifdef _WIN32
  EXPECT_TRUE(name.ends_with("\\os_layer_tests.exe")) << name;
#else
  EXPECT_TRUE(name.ends_with("/os_layer_tests")) << name;
#endif
}

#ifndef _WIN32
TEST(ThisProcess, StandardOutputWhoseReaderHasGoneDropsTheBytes) {
  // Standard output is pointed at a pipe whose read end is already closed, so any write to it hits
  // a pipe with no reader.
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[0]);
  // The real stdout is saved first so it can be restored after the write.
  const int saved = ::dup(1);
  ::dup2(ends[1], 1);
  ::close(ends[1]);
  write_stdout("nobody reads this\n");  // SIGPIPE would end the test here
  ::dup2(saved, 1);
  ::close(saved);
  // A SIGPIPE raised while blocked would wait as pending instead of ending the process. Checking
  // the pending set catches that case too.
  sigset_t pending;
  sigpending(&pending);
  EXPECT_FALSE(sigismember(&pending, SIGPIPE));
}
#endif

TEST(System, WindowsVersionAndRuntimeProbe) {
  // The runtime probe must succeed on every platform. Off Windows there is no Windows version and
  // is_win7 is false.
  EXPECT_TRUE(ucrt_present());
#ifdef _WIN32
  const auto version = windows_version();
  ASSERT_TRUE(version);
  EXPECT_GE(version->major, 6u);
#else
  EXPECT_EQ(windows_version(), std::nullopt);
  EXPECT_FALSE(is_win7());
#endif
}

}  // namespace
}  // namespace kov::os
