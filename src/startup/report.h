#pragma once

// The start-up report: diagnostics/startup_env.txt in the application-data
// folder, describing this start for a user to send to the developers.

#include <optional>
#include <string>
#include <string_view>

#include "os/os.h"

namespace kov::startup {

struct ReportValues {
  std::optional<os::OsString> executable;
  std::optional<std::string> browser_folder;        // WEBVIEW2_BROWSER_EXECUTABLE_FOLDER
  std::optional<std::string> user_data_folder;      // WEBVIEW2_USER_DATA_FOLDER
  std::optional<std::string> additional_arguments;  // WEBVIEW2_ADDITIONAL_BROWSER_ARGUMENTS
  bool ucrt_present = false;
  bool bundled_runtime_launchable = false;
  std::optional<os::WindowsVersion> windows_version;
};

// Reads the values in their order; runs both pre-flight tests once.
ReportValues gather_report_values();

// The thirteen lines, UTF-8, each ending in CR LF.
std::string compose_report(const ReportValues& values, bool is_win7);

// Replaces the report file with `text` when there is an application-data
// folder. The text goes to a temporary file beside it first, so the report
// always holds one whole start even when two starts write at once. Errors
// are dropped: the report never stops a start.
void write_report(std::string_view text);

}  // namespace kov::startup
