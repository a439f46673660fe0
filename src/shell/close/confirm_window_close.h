#pragma once

// Close confirmation: a console window closes only after a Yes in a small
// dialog; the window "main" always closes unasked.

#include "framework/core/app.h"

namespace kov::shell {

// Window-event hook.
void confirm_window_close(const framework::WindowEvent& event);

}  // namespace kov::shell
