#pragma once

// Window data folders: each new in-process console window gets a browser
// data folder of its own, nested under the folder of the window built before
// it (the profile folder for the first). The folder reaches the window in its
// settings; WEBVIEW2_USER_DATA_FOLDER follows the last one only for the child
// processes started afterwards.
//
// Threads: any. Two builds at the same time may nest under the same folder;
// the later one to be kept is the base for the next.

#include <memory>
#include <mutex>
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

class WindowDataFolders;

// A folder made for a window that is being built: kept once the build has
// taken it, undone when the build is refused.
class PreparedDataDir {
 public:
  PreparedDataDir() = default;
  PreparedDataDir(WindowDataFolders* owner, os::OsString folder, std::vector<os::OsString> made)
      : owner_(owner), folder_(std::move(folder)), made_(std::move(made)) {}

  // None when there is no base to make one under.
  const std::optional<os::OsString>& folder() const { return folder_; }
  // The window was built on it: the next window nests under it, and
  // WEBVIEW2_USER_DATA_FOLDER names it for the children started from now on.
  void keep() const;
  // The build was refused: the folders that were made removed, as far as
  // they are still empty. The base and the variable never changed.
  void undo() const;

 private:
  WindowDataFolders* owner_ = nullptr;
  std::optional<os::OsString> folder_;
  std::vector<os::OsString> made_;  // deepest first
};

// The window data folders of one run, from the profile folder on. The
// application manages one (App::state).
class WindowDataFolders {
 public:
  explicit WindowDataFolders(std::optional<os::OsString> base) : base_(std::move(base)) {}

  // Makes <base>/webviews/<label_folder(label)>, the base being the folder of
  // the last window kept; without a base nothing is made. Called only for a
  // label the window build accepts. A folder that cannot be made is still
  // handed out: the web view copes with a missing one.
  PreparedDataDir prepare(const std::string& label);

 private:
  friend class PreparedDataDir;
  void keep(const os::OsString& folder);

  std::mutex mutex_;
  std::optional<os::OsString> base_;
};

}  // namespace kov::shell
