#pragma once

#include <optional>

#include "os/os.h"

namespace kov::startup {

// The application-data folder: the product's IDENTIFIER in the roaming
// application-data folder. Nothing when there is none; every step that needs
// it is then left out.
std::optional<os::OsString> app_data_folder();

}  // namespace kov::startup
