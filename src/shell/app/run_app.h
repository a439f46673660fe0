#pragma once

// Assembling and running the application from what the start-up hands over.

#include "shell/app/startup_record.h"

namespace kov::shell {

// Builds and runs the application on the calling (main) thread. In the normal
// course it does not return: the process ends inside it.
void run_app(StartupRecord record);

}  // namespace kov::shell
