#pragma once

// The updater with its built-in dialog: checks at start and whenever a page
// asks, offers a newer version to the user, installs it on Yes.

#include <memory>

#include "framework/updater/settings.h"
#include "framework/updater/updater_host.h"

namespace kov::updater {

class Updater {
 public:
  // The hosts must outlive every check started. The program keeps the
  // default limits; tests shorten them.
  Updater(UpdaterConfig config, AppIdentity app, UpdaterHost& host, SystemHost& system, TransferLimits limits = {});

  // Starts a dialog check on the async runtime and one more for every check
  // request event from a page. Returns at once.
  void start() const;

  // One dialog check, to its end, on the calling thread.
  void run_dialog_check() const;

 private:
  struct State;
  std::shared_ptr<const State> state_;
};

}  // namespace kov::updater
