#pragma once

// What the start-up hands the shell, as values. The start-up also puts the
// same values into the process environment, for the child processes only.

#include <optional>
#include <string>

#include "os/os.h"

namespace kov::shell {

struct StartupRecord {
  // The profile's browser data folder: the main window's, and the base under
  // which console windows get theirs. None when the start-up set up no
  // profile folder and the parent process handed down none.
  std::optional<os::OsString> profile_folder;
  // The address a window process shows in its main window; empty: none.
  std::string startup_url;
  // The main window's title for that address; none keeps the product name.
  std::optional<std::string> startup_title;
};

}  // namespace kov::shell
