#pragma once

// The profile a start runs under, chosen under the primary-instance lock,
// and the hand-over of that profile to the shell and to the web views.

#include <string>
#include <string_view>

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

// The name of the profile's folder under "profiles". A profile name can come
// from outside (a page hands new instances their profile), so its path syntax
// (separators, the drive colon, "." and "..", control characters and what
// Windows refuses in a name) is percent-encoded, '%' included, to keep every
// profile in one folder of its own. Ordinary names stay as they are.
std::string profile_folder_name(std::string_view profile);

// Stores the profile as the current profile and, with an application-data
// folder, creates the profile folder and names it in TAURI_WEBVIEW_DATA_DIRECTORY
// and WEBVIEW2_USER_DATA_FOLDER.
void hand_over_profile(const std::string& profile);

}  // namespace kov::startup
