/*
 * Builds the updater configuration from fixed choices: the deployment's single endpoint and public
 * key, a passive install with no extra installer arguments, and the shell's updater user agent.
 */
#include "shell/settings/update_settings.h"

#include <kov/deployment.h>

#include "shell/settings/app_settings.h"

namespace kov::shell {

updater::UpdaterConfig update_settings() {
  updater::UpdaterConfig settings;
  settings.active = true;
  settings.dialog = true;
  settings.endpoints = {deployment::update_endpoint};
  settings.public_key = deployment::update_pubkey;
  settings.installer_arguments = {};
  settings.install_mode = updater::InstallMode::passive;
  settings.user_agent = UPDATER_USER_AGENT;
  return settings;
}

}  // namespace kov::shell
