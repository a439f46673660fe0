/*
 * Derives each window's data folder under <base>/webviews. It records which missing folders
 * preparation had to create, so that a refused build can remove them. Keeping a folder moves the
 * base there under the mutex.
 */
#include "shell/console_windows/window_data_dir.h"

#include "text/folder_name.h"

namespace kov::shell {

namespace {

bool is_plain_path(std::string_view label) {
  // Example: "a/b" passes only if both parts encode to themselves; "a//b" and "a/" fail on their
  // empty part.
  for (std::size_t start = 0;;) {
    const auto end = label.find('/', start);
    const auto part = label.substr(start, end - start);
    if (part.empty() || text::encode_folder_name(part) != part) return false;
    if (end == std::string_view::npos) return true;
    start = end + 1;
  }
}

}  // namespace

std::string label_folder(std::string_view label) {
  if (label.empty() || is_plain_path(label)) return std::string(label);
  return text::encode_folder_name(label);
}

void PreparedDataDir::keep() const {
  if (owner_ && folder_) owner_->keep(*folder_);
}

void PreparedDataDir::undo() const {
  for (const auto& folder : made_)
    if (!os::remove_dir(folder)) break;  // something else has put files there
}

PreparedDataDir WindowDataFolders::prepare(const std::string& label) {
  std::optional<os::OsString> base;
  {
    std::lock_guard lock(mutex_);
    base = base_;
  }
  if (!base) return {};
  const auto folder = os::join(os::join(*base, os::from_text("webviews")), os::from_text(label_folder(label)));

  std::vector<os::OsString> made;
  // Walks up from the target while the path does not exist, so made lists the new folders deepest
  // first, the order undo removes them in.
  for (auto missing = std::optional(folder); missing && !missing->empty() && !os::has_metadata(*missing);
       missing = os::parent(*missing))
    made.push_back(*missing);
  (void)os::create_dir_all(folder);
  return {this, folder, std::move(made)};
}

void WindowDataFolders::keep(const os::OsString& folder) {
  std::lock_guard lock(mutex_);
  base_ = folder;
  os::set_env("WEBVIEW2_USER_DATA_FOLDER", folder);
}

}  // namespace kov::shell
