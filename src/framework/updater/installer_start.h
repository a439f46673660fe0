#pragma once

// Starting an update's installer on Windows, which ends this process.

#include <string>

#include "framework/updater/settings.h"
#include "framework/updater/updater_host.h"

namespace kov::updater {

struct Installer {
  enum class Kind { exe, msi };
  Kind kind;
  std::string path;  // full path of the unpacked installer
};

// Starts `installer` in the configured install mode and ends the process with
// exit code 0. An installer program that cannot be started throws UpdateError
// and the process goes on.
void start_installer(const Installer& installer, bool with_elevated_task, const UpdaterConfig& config,
                     SystemHost& system);

}  // namespace kov::updater
