#pragma once

// The setup hook: what the application does once its windows exist and before
// its event loop runs.

#include "framework/core/app.h"
#include "shell/app/startup_record.h"

namespace kov::shell {

// Registers close_flag, then in a process given a start-up URL (the record's)
// turns "main" into that URL's window: its title, resizable and maximizable,
// and a navigation to the URL that first sets the page key.
Result<void, framework::Error> setup_app(framework::App app, const StartupRecord& record);

}  // namespace kov::shell
