/*
 * Picks the profile and makes its folder known. choose_profile uses the lock file to decide
 * between primary and secondary instance. hand_over_profile records the profile and publishes its
 * folder in two environment variables. inherited_profile_folder reads those variables back when
 * nothing was published.
 */
#include "startup/profile.h"

#include "shell/current_profile/current_profile.h"
#include "startup/app_data.h"
#include "text/folder_name.h"

namespace kov::startup {

ProfileChoice choose_profile() {
  const auto folder = app_data_folder();
  // Without an application-data folder there is no lock file, and the profile stays empty.
  if (!folder) return {};
  (void)os::create_dir_all(*folder);
  // Folder creation errors are ignored; if the folder is missing, opening the lock fails and the
  // profile stays empty.
  auto lock = os::open_lock_file(os::join(*folder, os::from_text("primary.lock")));
  if (!lock) return {};
  // The lock moves into the choice, so the caller keeps it held. A refused process gets a closed
  // file and a name made unique by its process id.
  if (os::try_lock_exclusive(lock.value())) return {"default", std::move(lock.value())};
  return {"instance_" + std::to_string(os::process_id()), {}};
}

std::optional<os::OsString> hand_over_profile(const std::string& profile) {
  shell::set_current_profile(profile);
  const auto folder = app_data_folder();
  if (!folder) return std::nullopt;
  const auto path =
      os::join(os::join(*folder, os::from_text("profiles")), os::from_text(text::encode_folder_name(profile)));
  (void)os::create_dir_all(path);
  // A path that is not Unicode becomes the empty text, so both variables then hold the empty text.
  const auto value = os::from_text(os::to_text(path).value_or(""));
  os::set_env("TAURI_WEBVIEW_DATA_DIRECTORY", value);
  os::set_env("WEBVIEW2_USER_DATA_FOLDER", value);
  return value;
}

std::optional<os::OsString> inherited_profile_folder() {
  if (auto folder = os::env("WEBVIEW2_USER_DATA_FOLDER")) return folder;
  return os::env("TAURI_WEBVIEW_DATA_DIRECTORY");
}

}  // namespace kov::startup
