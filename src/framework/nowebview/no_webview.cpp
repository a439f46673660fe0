// The back end of a build without a web view: the run fails at its first
// step, so the application ends with its failure report.

#include "framework/core/platform.h"
#include "framework/core/window_checks.h"

namespace kov::framework {

namespace {

class NoWebView final : public Platform {
 public:
  std::optional<Error> init() override { return create_webview_error("this build has no web-view back end"); }
  bool on_loop_thread() const override { return false; }
  bool post(std::function<void()>) override { return false; }
  void run_loop() override {}
  void quit_loop() override {}
  std::optional<Error> create_window(const std::shared_ptr<WindowCore>&, const WindowConfig&, const std::string&,
                                     const std::string&) override {
    return create_webview_error("this build has no web-view back end");
  }
  void destroy(WindowCore&) override {}
  void show(WindowCore&) override {}
  void hide(WindowCore&) override {}
  void focus(WindowCore&) override {}
  void unminimize(WindowCore&) override {}
  void set_title(WindowCore&, const std::string&) override {}
  void set_resizable(WindowCore&, bool) override {}
  void set_maximizable(WindowCore&, bool) override {}
  void eval(WindowCore&, const std::string&) override {}
  void deliver(WindowCore&, const Delivery&) override {}
  void message_dialog(const MessageDialog&, WindowCore*, std::function<void(bool)> answer) override { answer(false); }
  void point_at_fixed_runtime(const std::string&) override {}
  std::optional<std::string> open_url(const Settings&, const std::string&) override {
    return "Scoped shell IO error: this build has no system handler";
  }
  std::optional<std::string> local_data_folder() override { return std::nullopt; }
};

}  // namespace

std::unique_ptr<Platform> make_platform() { return std::make_unique<NoWebView>(); }

}  // namespace kov::framework
