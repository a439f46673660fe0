/*
 * Builds an AppCore for unit tests on a platform that does no real windowing: each platform call
 * either runs at once or is written into a shared Recorded object that the test reads back.
 * RecordingApp hands its Recorded to RecordingPlatform when it is constructed, so built windows,
 * operations, deliveries and opened URLs all collect in one place under its mutex. commit and post
 * find a window by label through the built list, newest first. add_window must come before commit
 * or post for a label, because core_of returns null when no window was built with that label.
 */
#include "recording_backend.h"

#include <algorithm>

namespace kov::test {

namespace {

using framework::WindowCore;

// Keeps an owning pointer to every window it creates in live_, so each window stays alive until
// destroy releases it, while Recorded only reaches it through a weak reference.
class RecordingPlatform final : public framework::Platform {
 public:
  RecordingPlatform(std::shared_ptr<Recorded> recorded, std::string local_data)
      : recorded_(std::move(recorded)), local_data_(std::move(local_data)) {}

  std::optional<framework::Error> init() override { return std::nullopt; }
  bool on_loop_thread() const override { return true; }
  // Runs the work inline on the caller's thread and reports it as posted, so any queued work has
  // finished before post returns.
  bool post(std::function<void()> work) override {
    work();
    return true;
  }
  void run_loop() override {}
  void quit_loop() override {}
  std::optional<framework::Error> create_window(const std::shared_ptr<WindowCore>& window,
                                                const framework::WindowConfig& config, const std::string& url,
                                                const std::string& user_data) override {
    // built keeps only a weak reference to the window; live_ holds the owning copy that destroy
    // later gives up.
    std::lock_guard lock(recorded_->mutex);
    recorded_->built.push_back({config, url, user_data, window});
    live_.push_back(window);
    return std::nullopt;
  }
  // Matches by address, not by label, so a second destroy of the same window finds nothing and
  // returns without notifying the app again. The owning copy is taken out under the lock, which
  // keeps the window alive for on_destroyed, and that callback runs only after the lock is
  // released.
  void destroy(WindowCore& w) override {
    std::shared_ptr<WindowCore> window;
    {
      std::lock_guard lock(recorded_->mutex);
      auto it = std::find_if(live_.begin(), live_.end(), [&](const auto& live) { return live.get() == &w; });
      if (it == live_.end()) return;
      window = *it;
      live_.erase(it);
    }
    if (auto app = w.app.lock()) app->on_destroyed(window);
  }
  // Each operation is logged as one line, the operation name followed by the window label, in call
  // order, so tests can compare the log as a list.
  void show(WindowCore& w) override { record("show " + w.label); }
  void hide(WindowCore& w) override { record("hide " + w.label); }
  void focus(WindowCore& w) override { record("focus " + w.label); }
  void unminimize(WindowCore& w) override { record("unminimize " + w.label); }
  void set_title(WindowCore& w, const std::string& title) override { record("set_title " + w.label + " " + title); }
  // Changes to resizable and maximizable are accepted but not recorded.
  void set_resizable(WindowCore&, bool) override {}
  void set_maximizable(WindowCore&, bool) override {}
  void eval(WindowCore& w, const std::string& script) override { record("eval " + w.label + " " + script); }
  void deliver(WindowCore& w, const framework::Delivery& delivery) override {
    std::lock_guard lock(recorded_->mutex);
    recorded_->deliveries.emplace_back(w.label, delivery);
  }
  // Every dialog is answered false at once, before message_dialog returns.
  void message_dialog(const framework::MessageDialog&, WindowCore*, std::function<void(bool)> answer) override {
    answer(false);
  }
  void point_at_fixed_runtime(const std::string&) override {}
  // When open_refusal is set, its text is returned as the error and the URL is not added to
  // opened.
  std::optional<std::string> open_url(const framework::Settings&, const std::string& url) override {
    std::lock_guard lock(recorded_->mutex);
    if (recorded_->open_refusal) return recorded_->open_refusal;
    recorded_->opened.push_back(url);
    return std::nullopt;
  }
  std::optional<std::string> local_data_folder() override { return local_data_; }

 private:
  void record(std::string op) {
    std::lock_guard lock(recorded_->mutex);
    recorded_->ops.push_back(std::move(op));
  }

  std::shared_ptr<Recorded> recorded_;
  std::string local_data_;
  std::vector<std::shared_ptr<WindowCore>> live_;
};

}  // namespace

// The dispatcher and the page-load hook are registered only when they are set. The identifier is
// always overwritten with a fixed test value, whatever settings carried.
RecordingApp::RecordingApp(std::string local_data, framework::Settings settings,
                           framework::CommandDispatcher dispatcher, framework::PageLoadHook page_load) {
  framework::Definition definition;
  if (dispatcher) definition.invoke_handler(std::move(dispatcher));
  if (page_load) definition.on_page_load(std::move(page_load));
  settings.identifier = "app.kovai.test";
  core = std::make_shared<framework::AppCore>(std::move(definition), std::move(settings),
                                              std::make_unique<RecordingPlatform>(recorded, std::move(local_data)));
}

// Builds a window with only its label set and assumes that the build produced one.
framework::Window RecordingApp::add_window(const std::string& label) {
  framework::WindowConfig config;
  config.label = label;
  auto built = app().build_window(config);
  return *built.window;
}

namespace {

// Searches newest first, so a label reused after its window was destroyed resolves to the latest
// build. Returns null when the label was never built or when that window has already been freed.
std::shared_ptr<WindowCore> core_of(Recorded& recorded, const std::string& label) {
  std::lock_guard lock(recorded.mutex);
  for (auto it = recorded.built.rbegin(); it != recorded.built.rend(); ++it)
    if (it->config.label == label) return it->window.lock();
  return nullptr;
}

}  // namespace

// Tells the core that the window's document committed at address, then returns the nonce of the
// document the window holds after that.
std::string RecordingApp::commit(const std::string& label, const std::string& address) {
  auto window = core_of(*recorded, label);
  core->on_document_committed(window, address);
  return window->document().nonce;
}

// Hands a raw message to the core as if the page in the labelled window had sent it.
void RecordingApp::post(const std::string& label, std::string_view message) {
  core->on_page_message(core_of(*recorded, label), message);
}


}  // namespace kov::test
