#pragma once

// The single door from pages to the native commands: answers the three
// synchronous commands at once, hands the three others to the async runtime,
// and rejects every other name.

#include "framework/core/app.h"

namespace kov::shell {

void dispatch_command(framework::Invoke call);

}  // namespace kov::shell
