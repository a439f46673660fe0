#include "lib/windows/window_data_dir.h"

#include "os/os.h"

namespace kov::shell {

void prepare_window_data_dir(const std::string& label) {
  if (label.find('\0') != std::string::npos) return;
  auto base = os::env("WEBVIEW2_USER_DATA_FOLDER");
  if (!base) base = os::env("TAURI_WEBVIEW_DATA_DIRECTORY");
  if (!base) return;
  const auto folder = os::join(os::join(*base, os::from_text("webviews")), os::from_text(label));
  (void)os::create_dir_all(folder);  // the web view copes with a missing folder
  os::set_env("WEBVIEW2_USER_DATA_FOLDER", folder);
}

}  // namespace kov::shell
