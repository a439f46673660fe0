#pragma once

// Window data folders: each new in-process console window gets a browser
// data folder of its own, nested under the one the variable names now.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "os/os.h"

namespace kov::shell {

// The folder for `label` inside "webviews": the label itself, its "/" making
// nested folders, when each of its parts is a folder name that stays as it
// is; otherwise one folder under the label's encoded name
// (text/folder_name.h), so that no label leads out of "webviews" ("/abs",
// "C:/x", "//srv/share") or onto a folder that Windows folds together with
// another label's ("Admin", "nul", "a:b"). The empty label's folder is
// "webviews" itself.
std::string label_folder(std::string_view label);

// What prepare_window_data_dir changed, so that a build refused after it
// leaves nothing behind.
class PreparedDataDir {
 public:
  PreparedDataDir() = default;
  PreparedDataDir(std::optional<os::OsString> previous, std::vector<os::OsString> made)
      : changed_(true), previous_(std::move(previous)), made_(std::move(made)) {}

  // WEBVIEW2_USER_DATA_FOLDER back as it was; the folders that were made
  // removed, as far as they are still empty.
  void undo() const;

 private:
  bool changed_ = false;
  std::optional<os::OsString> previous_;
  std::vector<os::OsString> made_;  // deepest first
};

// Makes <base>/webviews/<label_folder(label)>, the base being
// WEBVIEW2_USER_DATA_FOLDER or else TAURI_WEBVIEW_DATA_DIRECTORY, and points
// WEBVIEW2_USER_DATA_FOLDER at it, made or not. Without either variable
// nothing happens. Called only for a label the window build accepts.
PreparedDataDir prepare_window_data_dir(const std::string& label);

}  // namespace kov::shell
