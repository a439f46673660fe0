/*
 * Tests compose_report, which lays out the environment diagnostic as CR LF lines followed by a
 * fixed closing note. Also tests write_report, which stores the text as
 * diagnostics/startup_env.txt under APPDATA's app.kovai.desktop folder.
 */
#include "startup/report.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "test_support.h"

namespace kov::startup {
namespace {

using test::ScopedEnv;
using test::TempDir;

// The note opens with an empty line that separates it from the values, and it is 227 UTF-8 bytes
// long.
const std::string closing_note =
    "\r\n"
    "说明：\r\n"
    "- 若 Win7 且 WebView2 创建失败 0x8007139F，通常与 KB2999226/KB2670838/VC++ 运行库有关。\r\n"
    "- 安装包已尝试自动安装这些依赖；若仍失败，请把本诊断和安装日志一起发我。\r\n";

// With default ReportValues, every optional prints None and every flag prints false. The is_win7
// line shows the second argument.
TEST(Report, NothingKnown) {
  const std::string report = compose_report(ReportValues{}, false);
  EXPECT_EQ(report,
            "== KOV 环境诊断（请复制此内容发给开发） ==\r\n"
            "windows_version: None\r\n"
            "is_win7: false\r\n"
            "exe: None\r\n"
            "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER: None\r\n"
            "WEBVIEW2_USER_DATA_FOLDER: None\r\n"
            "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS: None\r\n"
            "ucrt_present: false\r\n"
            "fixed_webview2_launchable(--version): false\r\n" +
                closing_note);
  // find returns the index of the first CR. Adding 2 counts the CR and the LF, so the heading line
  // is 60 bytes including them.
  EXPECT_EQ(report.find("\r\n") + 2, 60u) << "line 1 with its CR LF";
  EXPECT_EQ(closing_note.size(), 227u);
  EXPECT_TRUE(report.ends_with(closing_note));
}

TEST(Report, ValuesInTheirDiagnosticForms) {
  ReportValues v;
#ifdef _WIN32
  v.executable = L"C:\\Users\\o'neil\\Kov Desk\\kovdesk.exe";
  const std::string exe_line = "exe: Some(\"C:\\\\Users\\\\o\\'neil\\\\Kov Desk\\\\kovdesk.exe\")\r\n";
#else
  v.executable = "/home/o'neil/Kov\u00a0Desk/kovdesk";
  const std::string exe_line = "exe: Some(\"/home/o\\'neil/Kov\\u{a0}Desk/kovdesk\")\r\n";
#endif
  v.browser_folder = "C:\\o'neil\\\"q\"";
  v.user_data_folder = "C:\\用户\u3000x";
  v.additional_arguments = "";
  v.ucrt_present = true;
  v.bundled_runtime_launchable = true;
  // The Windows version prints as a tuple of major, minor and build.
  v.windows_version = os::WindowsVersion{6, 1, 7601};
  EXPECT_EQ(compose_report(v, true),
            "== KOV 环境诊断（请复制此内容发给开发） ==\r\n"
            "windows_version: Some((6, 1, 7601))\r\n"
            "is_win7: true\r\n" +
                exe_line +
                "WEBVIEW2_BROWSER_EXECUTABLE_FOLDER: Some(\"C:\\\\o'neil\\\\\\\"q\\\"\")\r\n"
                "WEBVIEW2_USER_DATA_FOLDER: Some(\"C:\\\\用户\\u{3000}x\")\r\n"
                "WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS: Some(\"\")\r\n"
                "ucrt_present: true\r\n"
                "fixed_webview2_launchable(--version): true\r\n" +
                closing_note);
}

// The shorter second report must leave no tail of the first. The folder must hold only the report,
// so no temporary file survives.
TEST(Report, WriteReplacesTheWholeFileAndLeavesNothingElse) {
  TempDir appdata;
  ScopedEnv env("APPDATA", appdata.path());
  write_report("a longer first report\r\n");
  write_report("second\r\n");
  const auto diagnostics = appdata / "app.kovai.desktop/diagnostics";
  EXPECT_EQ(test::read_file(os::join(diagnostics, os::from_text("startup_env.txt"))), "second\r\n");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(diagnostics)))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"startup_env.txt"}) << "no temporary file stays behind";
}

// A folder at the report's path blocks the write. write_report returns normally, the folder's
// contents stay untouched, and the diagnostics folder still has exactly one entry.
TEST(Report, AReportThatCannotBeReplacedIsDroppedCleanly) {
  TempDir appdata;
  ScopedEnv env("APPDATA", appdata.path());
  const auto blocker = appdata / "app.kovai.desktop/diagnostics/startup_env.txt/inside";
  test::make_file(blocker, "kept");  // a folder holds the report's name
  write_report("report\r\n");
  EXPECT_EQ(test::read_file(blocker), "kept");
  const auto diagnostics = appdata / "app.kovai.desktop/diagnostics";
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(diagnostics)), {}), 1);
}

}  // namespace
}  // namespace kov::startup
