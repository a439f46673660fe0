#pragma once

namespace kov::shell {

// Builds and runs the application on the calling (main) thread. In the normal
// course it does not return: the process ends inside it.
void run_app();

}  // namespace kov::shell
