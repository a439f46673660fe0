// What the updater is configured with.
#pragma once

#include <string>
#include <vector>

namespace kov::updater {

// How the Windows installer is asked to show itself.
enum class InstallMode { basic_ui, quiet, passive };

struct UpdaterConfig {
  bool active = false;
  bool dialog = false;  // the updater asks the user itself
  std::vector<std::string> endpoints;  // tried in order
  std::string public_key;  // base64 of a minisign public key file
  std::vector<std::string> installer_arguments;  // after the install mode's own
  InstallMode install_mode = InstallMode::passive;
};

// What the updater says about the running program.
struct AppIdentity {
  std::string product_name;
  std::string version;
};

}  // namespace kov::updater
