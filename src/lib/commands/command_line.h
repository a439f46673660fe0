#pragma once

#include <string>
#include <vector>

namespace kov::shell {

// This process's command-line arguments, the program as named first: split
// by the Windows rules on Windows, the recorded argv elsewhere.
std::vector<std::string> command_line();

}  // namespace kov::shell
