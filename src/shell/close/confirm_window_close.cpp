/*
 * Confirms closes of every window but "main". The first close request is cancelled and a Yes/No
 * dialog is shown. A Yes sets the shared close flag and requests the close again. That second
 * request finds the flag set, clears it and lets the window close.
 */
#include "shell/close/confirm_window_close.h"

#include "framework/fatal/fatal.h"
#include "shell/close/close_flag.h"

namespace kov::shell {

namespace {

// The dialog's answer, on the dialog's own thread.
void apply_close_answer(const framework::Window& window, const std::shared_ptr<CloseFlag>& flag, bool yes) {
  if (!yes) return;
  {
    std::lock_guard lock(flag->lock);
    flag->confirmed = true;
  }
  if (!window.request_close()) fatal::fail("failed to request the window to close");
}

}  // namespace

void confirm_window_close(const framework::WindowEvent& event) {
  if (event.kind() != framework::WindowEventKind::CloseRequested) return;
  const auto& window = event.window();
  if (window.label() == "main") return;

  auto flag = window.app().state<CloseFlag>();
  std::lock_guard lock(flag->lock);
  // Each Yes lets exactly one later close request through unasked.
  if (flag->confirmed) {
    flag->confirmed = false;
    return;
  }
  event.prevent_close();
  framework::MessageDialog dialog{window, "提示信息", "确认关闭窗口", framework::DialogKind::Info,
                                  framework::DialogButtons::YesNo};
  window.app().message_dialog(std::move(dialog), [window, flag](bool yes) { apply_close_answer(window, flag, yes); });
}

}  // namespace kov::shell
