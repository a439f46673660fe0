#pragma once

// What both platforms refuse before starting a program.

#include "os/os.h"

namespace kov::os {

// True when the program, an argument or an environment setting holds U+0000,
// which cannot reach a child process.
bool holds_nul(const Command& command);

// The error for such a command: kind InvalidInput with the fixed message.
OsError nul_error();

}  // namespace kov::os
