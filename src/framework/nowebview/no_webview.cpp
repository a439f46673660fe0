// The back end of a build without a web view: the run fails at its first
// step, so the application ends with its failure report.

#include "framework/core/error.h"
#include "framework/core/platform.h"

namespace kov::framework {

namespace {

// Init refuses first, and every other operation either fails with a reason or does nothing, so no
// window or loop ever exists.
class NoWebView final : public Platform {
 public:
  Result<void, Error> init() override { return fail(create_webview_error("this build has no web-view back end")); }
  bool on_loop_thread() const override { return false; }
  // Reports that the task was not taken: it is dropped without running.
  bool post(std::function<void()>) override { return false; }
  void run_loop() override {}
  void quit_loop() override {}
  Result<void, Error> create_window(const std::shared_ptr<WindowCore>&, const WindowConfig&, const std::string&,
                                    const std::string&) override {
    return fail(create_webview_error("this build has no web-view back end"));
  }
  void destroy(WindowCore&) override {}
  Result<void, Error> change(WindowCore&, const WindowChange&) override {
    return fail(window_change_error("this build has no windows"));
  }
  WindowState state(WindowCore&) override { return {}; }
  Monitors monitors() override { return {}; }
  void eval(WindowCore&, const std::string&) override {}
  void deliver(WindowCore&, const Delivery&) override {}
  // Dialogs answer at once, without showing anything: a message dialog as refused, a file dialog
  // with no choice.
  void message_dialog(const MessageDialog&, WindowCore*, std::function<void(bool)> answer) override { answer(false); }
  void file_dialog(const FileDialog&, WindowCore*, FileDialogAnswer answer) override { answer({}); }
  void use_bundled_runtime(const std::string&) override {}
  Result<void, Error> open_with_system(const std::string&) override {
    return fail(shell_io_error("this build has no system handler"));
  }
  std::optional<std::string> local_data_folder() override { return std::nullopt; }
};

}  // namespace

// The platform factory of this build always gives this back end.
std::unique_ptr<Platform> make_platform() { return std::make_unique<NoWebView>(); }

}  // namespace kov::framework
