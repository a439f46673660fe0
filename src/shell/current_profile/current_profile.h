#pragma once

// CURRENT_PROFILE: the profile name this process runs under. Written at most
// once by the start-up, read by the get_current_profile command.

#include <string>

namespace kov::shell {

// Replaces the held name ("default" until then).
void set_current_profile(std::string name);

// A copy of the held name.
std::string current_profile();

}  // namespace kov::shell
