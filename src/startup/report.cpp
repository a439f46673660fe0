/*
 * Builds and saves the start-up diagnostics. gather_report_values reads the environment and runs
 * the checks. compose_report formats those values as labelled lines between a header and a closing
 * note. write_report stores the result through a temporary file. Each value is read once, at the
 * moment of gathering, so the report shows the variables as they stand at that point in the start.
 */
#include "startup/report.h"

#include "startup/app_data.h"
#include "startup/preflight.h"
#include "text/diagnostic.h"

namespace kov::startup {

namespace {

constexpr std::string_view CRLF = "\r\n";

constexpr std::string_view HEADER = "== KOV 环境诊断（请复制此内容发给开发） ==";

constexpr std::string_view CLOSING_NOTE =
    "\r\n"
    "说明：\r\n"
    "- 若 Win7 且 WebView2 创建失败 0x8007139F，通常与 KB2999226/KB2670838/VC++ 运行库有关。\r\n"
    "- 安装包已尝试自动安装这些依赖；若仍失败，请把本诊断和安装日志一起发我。\r\n";

// Quotes a present value by the text rule, or writes None.
std::string optional_text(const std::optional<std::string>& value) {
  return text::debug_optional(value, [](const std::string& v) { return text::debug_text(v); });
}

}  // namespace

ReportValues gather_report_values() {
  ReportValues v;
  // An unknown executable path stays absent and reads None.
  if (auto exe = os::executable_path()) v.executable = exe.value();
  v.browser_folder = os::env_text("WEBVIEW2_BROWSER_EXECUTABLE_FOLDER");
  v.user_data_folder = os::env_text("WEBVIEW2_USER_DATA_FOLDER");
  v.additional_arguments = os::env_text("WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS");
  v.ucrt_present = os::ucrt_present();
  // Starts the runtime probe. preflight_checks_pass runs it again later, so one start can probe
  // the runtime twice, each time with its own bound.
  v.bundled_runtime_launchable = bundled_runtime_launchable();
  v.windows_version = os::windows_version();
  return v;
}

// Each value is written in the diagnostic form: texts and paths appear quoted and escaped, and
// absent ones appear as None. For example, version 6.1.7601 reads Some((6, 1, 7601)).
std::string compose_report(const ReportValues& v, bool is_win7) {
  const auto version = text::debug_optional(v.windows_version, [](const os::WindowsVersion& w) {
    return text::debug_tuple(
        {text::debug_unsigned(w.major), text::debug_unsigned(w.minor), text::debug_unsigned(w.build)});
  });
  const auto executable =
      text::debug_optional(v.executable, [](const os::OsString& path) { return text::debug_path(path); });
  const std::pair<std::string_view, std::string> lines[] = {
      {"windows_version: ", version},
      {"is_win7: ", text::debug_bool(is_win7)},
      {"exe: ", executable},
      {"WEBVIEW2_BROWSER_EXECUTABLE_FOLDER: ", optional_text(v.browser_folder)},
      {"WEBVIEW2_USER_DATA_FOLDER: ", optional_text(v.user_data_folder)},
      {"WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS: ", optional_text(v.additional_arguments)},
      {"ucrt_present: ", text::debug_bool(v.ucrt_present)},
      {"fixed_webview2_launchable(--version): ", text::debug_bool(v.bundled_runtime_launchable)},
  };
  // The header and the eight value lines each end in CR LF. The closing note adds four more lines,
  // starting with an empty one.
  std::string report(HEADER);
  report += CRLF;
  for (const auto& [label, value] : lines) {
    report.append(label).append(value).append(CRLF);
  }
  report += CLOSING_NOTE;
  return report;
}

void write_report(std::string_view text) {
  const auto folder = app_data_folder();
  if (!folder) return;
  // Folder creation errors are ignored; a missing folder makes the write below fail, and that case
  // is handled there.
  const auto diagnostics = os::join(*folder, os::from_text("diagnostics"));
  (void)os::create_dir_all(diagnostics);
  const auto report = os::join(diagnostics, os::from_text("startup_env.txt"));
  // One temporary file per process, so concurrent starts never share one.
  const auto temporary =
      os::join(diagnostics, os::from_text("startup_env.txt." + std::to_string(os::process_id()) + ".tmp"));
  // If either the write or the replace fails, the temporary file is removed and the error goes
  // nowhere, so a report failure never interrupts the start.
  if (!os::write_file(temporary, text) || !os::replace_file(temporary, report)) (void)os::remove_file(temporary);
}

}  // namespace kov::startup
