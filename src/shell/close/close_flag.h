#pragma once

// close_flag: set by a Yes in the close confirmation, cleared by the close
// request that Yes causes. A managed value of the application (beside the
// window data folders), shared by the event loop and the dialogs' threads.

#include <mutex>

namespace kov::shell {

struct CloseFlag {
  std::mutex lock;
  bool confirmed = false;
};

}  // namespace kov::shell
