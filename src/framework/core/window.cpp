/*
 * Gives Window handles their behaviour by forwarding each request to the owning AppCore on its
 * loop. Actions and flag changes go through post_change, and eval and close go through window_op;
 * none of these waits. Calls that need an answer, change and state, wait on the loop and check
 * there whether the window is still alive. owner() turns the window's weak link to the application
 * into a strong one for each call and ends the process if the application is gone.
 */
#include <cstdlib>

#include "framework/core/app_core.h"
#include "framework/core/window_checks.h"

namespace kov::framework {

// Returns a strong reference to the application that owns the window.
std::shared_ptr<AppCore> owner(const WindowCore& window) {
  auto app = window.app.lock();
  if (!app) std::abort();  // the application outlives every window reference
  return app;
}

const std::string& Window::label() const { return core_->label; }
App Window::app() const { return App(owner(*core_)); }
// Reads the address of the window's current document from its core.
std::string Window::url() const { return core_->document().address; }
bool Window::exists() const { return core_->alive; }

void Window::show() const { owner(*core_)->post_change(core_, WindowAction::Show); }
void Window::hide() const { owner(*core_)->post_change(core_, WindowAction::Hide); }
void Window::set_focus() const { owner(*core_)->post_change(core_, WindowAction::Focus); }
void Window::unminimize() const { owner(*core_)->post_change(core_, WindowAction::Unminimize); }
// A title over max_window_text_bytes is refused here, before anything is posted.
Result<void, Error> Window::set_title(std::string title) const {
  KOV_TRY(check_window_text("the title", title));
  owner(*core_)->post_change(core_, SetTitle{std::move(title)});
  return {};
}
void Window::set_resizable(bool resizable) const {
  owner(*core_)->post_change(core_, SetFlag{WindowFlag::Resizable, resizable});
}
void Window::set_maximizable(bool maximizable) const {
  owner(*core_)->post_change(core_, SetFlag{WindowFlag::Maximizable, maximizable});
}
// The change is checked on the calling thread, then carried out on the loop; the answer is the
// back end's result or the "window not found" error.
Result<void, Error> Window::change(WindowChange change) const {
  KOV_TRY(check_window_change(change));
  const Error gone = window_change_error("window not found");
  auto core = core_;
  // The lambda captures its own copy of the core handle, so it does not reach through this Window
  // while it runs on the loop.
  auto changed = owner(*core)->wait_on_loop<Result<void, Error>>([core, change = std::move(change), gone] {
    if (!core->alive) return Result<void, Error>(fail(gone));
    return owner(*core)->platform->change(*core, change);
  });
  // When wait_on_loop gives no value, the caller sees the same "window not found" error as for a
  // dead window.
  if (!changed) return fail(gone);
  return std::move(*changed);
}
std::optional<WindowState> Window::state() const {
  auto core = core_;
  // A window that is gone, or a wait that gives no value, both give an empty state.
  return owner(*core)
      ->wait_on_loop<std::optional<WindowState>>([core]() -> std::optional<WindowState> {
        if (!core->alive) return std::nullopt;
        return owner(*core)->platform->state(*core);
      })
      .value_or(std::nullopt);
}
void Window::eval(std::string script) const {
  // Before the window's document is committed, scripts are queued in early_scripts instead of
  // being evaluated.
  owner(*core_)->window_op(core_, [script = std::move(script)](WindowCore& w) {
    if (w.committed) owner(w)->platform->eval(w, script);
    else w.early_scripts.push_back(script);
  });
}
void Window::close() const {
  owner(*core_)->window_op(core_, [](WindowCore& w) { owner(w)->platform->destroy(w); });
}
// Whether the window is destroyed is decided on the loop by on_close_requested; the returned bool
// is on_loop's own result.
bool Window::request_close() const {
  auto core = core_;
  return owner(*core)->on_loop([core] {
    if (!core->alive) return;
    auto app = owner(*core);
    if (app->on_close_requested(core)) app->platform->destroy(*core);
  });
}

}  // namespace kov::framework
