#pragma once

// Downloading, verifying and installing an offered update.

#include "framework/updater/settings.h"
#include "framework/updater/update_check.h"
#include "framework/updater/updater_host.h"

namespace kov::updater {

// Downloads the package (reporting progress to the pages), verifies its
// signature before anything is written, unpacks it into a new temporary folder
// and starts its installer, which ends the process. Returns when the package
// holds no installer; failures throw UpdateError.
void download_and_install(const OfferedUpdate& update, const UpdaterConfig& config, const TransferLimits& limits,
                          UpdaterHost& host, SystemHost& system);

}  // namespace kov::updater
