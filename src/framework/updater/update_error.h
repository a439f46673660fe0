#pragma once

// The one failure type of the updater: its text is what pages receive in the
// update status event.

#include <stdexcept>

namespace kov::updater {

struct UpdateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

}  // namespace kov::updater
