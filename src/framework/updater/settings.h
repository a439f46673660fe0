#pragma once

// What the updater is configured with.

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

namespace kov::updater {

// How the Windows installer is asked to show itself.
enum class InstallMode { basic_ui, quiet, passive };

struct UpdaterConfig {
  bool active = false;
  bool dialog = false;                           // the updater asks the user itself
  std::vector<std::string> endpoints;            // tried in order
  std::string public_key;                        // base64 of a minisign public key file
  std::vector<std::string> installer_arguments;  // after the install mode's own
  InstallMode install_mode = InstallMode::passive;
  std::string user_agent;  // the product token of download requests
};

// What update servers may make the updater wait for or hold. Fixed in the
// program, never read from outside; tests shorten them.
struct TransferLimits {
  // A transfer that receives no byte for this long fails; one that still
  // makes progress, however slowly, goes on.
  std::chrono::seconds stall{300};
  // The package stays in memory until verified; installers are tens of MiB.
  std::size_t max_package_bytes = std::size_t{1} << 30;
};

// What the updater says about the running program.
struct AppIdentity {
  std::string product_name;
  std::string version;
};

}  // namespace kov::updater
