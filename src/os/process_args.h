#pragma once

// What both platforms share before starting a program: what they refuse, and
// the program search.

#include "os/os.h"

namespace kov::os {

// True when the program, an argument or an environment setting holds U+0000,
// which cannot reach a child process.
bool holds_nul(const Command& command);

// The error for such a command: kind InvalidInput with the fixed message.
OsError nul_error();

// The first `folder` joined with `file` that is a regular file, for the
// folders of `search_path` separated by `separator` (empty ones skipped).
std::optional<OsString> search_folders(const OsString& search_path, OsString::value_type separator,
                                       const OsString& file);

}  // namespace kov::os
