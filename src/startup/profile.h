#pragma once

// The profile a start runs under, chosen under the primary-instance lock,
// and the hand-over of that profile and its folder to the shell and to the
// child processes.

#include <optional>
#include <string>

#include "os/os.h"

namespace kov::startup {

struct ProfileChoice {
  std::string profile;  // empty when none could be chosen
  os::File lock;        // open only in the primary instance
};

// For a start without a profile: "default" for the process that gets the
// exclusive lock on primary.lock, "instance_<pid>" for one that is refused
// it. Never waits.
ProfileChoice choose_profile();

// Stores the profile as the current profile and, with an application-data
// folder, creates the profile folder and names it in TAURI_WEBVIEW_DATA_DIRECTORY
// and WEBVIEW2_USER_DATA_FOLDER for the child processes. A profile name can
// come from outside (a page hands new instances their profile): its folder
// under "profiles" has the encoded name of text/folder_name.h, one folder for
// each name. The folder as the variables name it (the empty text when its
// path is not Unicode); none without an application-data folder.
std::optional<os::OsString> hand_over_profile(const std::string& profile);

// The profile folder a parent process handed down: WEBVIEW2_USER_DATA_FOLDER,
// else TAURI_WEBVIEW_DATA_DIRECTORY, any value; none without either.
std::optional<os::OsString> inherited_profile_folder();

}  // namespace kov::startup
