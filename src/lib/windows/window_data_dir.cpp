#include "lib/windows/window_data_dir.h"

#include <string_view>

#include "os/os.h"
#include "text/windows_path.h"

namespace kov::shell {

namespace {

// Pages choose labels: one that would lead out of "webviews" (a drive or
// share prefix, a leading separator, a ".." step) must not pick a folder
// elsewhere on the disk. Judged by the Windows rules in both builds.
bool stays_inside(std::string_view label) {
  if (!text::windows_path_prefix(label).empty()) return false;
  if (label.starts_with('/') || label.starts_with('\\')) return false;
  for (std::size_t start = 0;;) {
    const auto end = label.find_first_of("/\\", start);
    if (label.substr(start, end - start) == "..") return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace

void prepare_window_data_dir(const std::string& label) {
  if (label.find('\0') != std::string::npos || !stays_inside(label)) return;
  auto base = os::env("WEBVIEW2_USER_DATA_FOLDER");
  if (!base) base = os::env("TAURI_WEBVIEW_DATA_DIRECTORY");
  if (!base) return;
  const auto folder = os::join(os::join(*base, os::from_text("webviews")), os::from_text(label));
  (void)os::create_dir_all(folder);  // the web view copes with a missing folder
  os::set_env("WEBVIEW2_USER_DATA_FOLDER", folder);
}

}  // namespace kov::shell
