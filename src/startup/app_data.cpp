/*
 * Joins the identifier onto the roaming application-data folder; when the roaming folder is
 * unknown, the answer is nothing.
 */
#include "startup/app_data.h"

#include "shell/settings/product.h"

namespace kov::startup {

std::optional<os::OsString> app_data_folder() {
  auto roaming = os::roaming_app_data();
  if (!roaming) return std::nullopt;
  return os::join(*roaming, os::from_text(shell::IDENTIFIER));
}

}  // namespace kov::startup
