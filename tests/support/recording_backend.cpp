/*
 * Implements a framework Platform that keeps no native windows and records what the core asks of
 * it. RecordingPlatform runs posted work inline on the caller, appends a text line for each window
 * change, eval and dialog to the shared Recorded ops, and holds each built window in live_ until
 * destroy hands it back to the app core. RecordingApp builds an AppCore over that platform, and
 * its helpers feed the core the engine events a test needs: commit reports a committed document,
 * and post delivers a page message whose answer RecordingReply records as a "settle" delivery. The
 * app, the platform and every reply share one Recorded through shared_ptr, and each write to it
 * takes its mutex.
 */
#include "recording_backend.h"

#include <algorithm>
#include <sstream>

#include "framework/core/error.h"
#include "framework/script_api/script_api.h"

namespace kov::test {

namespace {

using framework::WindowCore;

std::string number(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// "<op> <label>", then the change's arguments.
std::string describe(const framework::WindowChange& change, const std::string& label) {
  using namespace framework;
  // Indexed by the enum's integer value, so this list must keep the order of WindowAction's
  // enumerators and name each of them.
  static const char* const actions[] = {
      "center",     "maximize", "unmaximize", "toggle_maximize", "internal_toggle_maximize", "minimize",
      "unminimize", "show",     "hide",       "focus",           "start_dragging",           "print"};
  // Indexed the same way by the flag enum; with the "set_" prefix, cursor_grab set to true on
  // window "main" becomes "set_cursor_grab main true".
  static const char* const flags[] = {"resizable",    "maximizable",   "minimizable",       "closable",
                                      "decorations",  "always_on_top", "content_protected", "fullscreen",
                                      "skip_taskbar", "cursor_grab",   "cursor_visible",    "ignore_cursor_events"};
  // Each alternative is tried in turn; an action of value 0 on window "main" becomes "center
  // main".
  if (auto* action = std::get_if<WindowAction>(&change)) return actions[static_cast<int>(*action)] + (" " + label);
  if (auto* flag = std::get_if<SetFlag>(&change))
    return "set_" + std::string(flags[static_cast<int>(flag->flag)]) + " " + label + (flag->value ? " true" : " false");
  if (auto* title = std::get_if<SetTitle>(&change)) return "set_title " + label + " " + title->title;
  if (auto* size = std::get_if<SetSize>(&change)) {
    // Indexed by SetSize::which; a size of 400 by 300 for the minimum gives "set_min_size main
    // 400x300", and an absent size gives "none" in place of the dimensions.
    static const char* const which[] = {"set_size ", "set_min_size ", "set_max_size "};
    return which[static_cast<int>(size->which)] + label + " " +
           (size->size ? number(size->size->width) + "x" + number(size->size->height) : "none");
  }
  if (auto* at = std::get_if<SetPosition>(&change))
    return "set_position " + label + " " + number(at->position.x) + "," + number(at->position.y);
  if (auto* at = std::get_if<SetCursorPosition>(&change))
    return "set_cursor_position " + label + " " + number(at->position.x) + "," + number(at->position.y);
  if (auto* cursor = std::get_if<SetCursorIcon>(&change)) return "set_cursor_icon " + label + " " + cursor->name;
  if (auto* icon = std::get_if<SetIcon>(&change)) return "set_icon " + label + " " + std::to_string(icon->png.size());
  // RequestAttention is the one alternative left after the checks above, so std::get is used; it
  // throws std::bad_variant_access for any alternative not handled here.
  const auto& attention = std::get<RequestAttention>(change);
  return "request_attention " + label + " " +
         (!attention.kind                                       ? "none"
          : *attention.kind == RequestAttention::Kind::Critical ? "critical"
                                                                : "informational");
}

// Its loop methods do nothing and on_loop_thread always answers true, so the core treats every
// caller as the loop thread.
class RecordingPlatform final : public framework::Platform {
 public:
  RecordingPlatform(std::shared_ptr<Recorded> recorded, std::string local_data)
      : recorded_(std::move(recorded)), local_data_(std::move(local_data)) {}

  Result<void, framework::Error> init() override { return {}; }
  bool on_loop_thread() const override { return true; }
  // The work runs before post returns, so anything the core posts has already happened when the
  // call that posted it comes back.
  bool post(std::function<void()> work) override {
    work();
    return true;
  }
  void run_loop() override {}
  void quit_loop() override {}
  // Built keeps only a weak_ptr, so the strong reference pushed into live_ is what keeps the
  // WindowCore alive until destroy.
  Result<void, framework::Error> create_window(const std::shared_ptr<WindowCore>& window,
                                               const framework::WindowConfig& config, const std::string& url,
                                               const std::string& user_data) override {
    std::lock_guard lock(recorded_->mutex);
    recorded_->built.push_back({config, url, user_data, window});
    live_.push_back(window);
    return {};
  }
  // Looks the window up by address under the mutex, then calls on_destroyed after releasing it, so
  // the core may call back into this platform (which locks the same non-recursive mutex) without
  // deadlock; the local shared_ptr keeps the window alive through that callback. A second destroy
  // of the same window finds nothing and returns, so on_destroyed runs at most once per created
  // window.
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
  Result<void, framework::Error> change(WindowCore& w, const framework::WindowChange& change) override {
    record(describe(change, w.label));
    return {};
  }
  // A default WindowState whose title is the window's label.
  framework::WindowState state(WindowCore& w) override {
    framework::WindowState state;
    state.title = w.label;
    return state;
  }
  framework::Monitors monitors() override { return {}; }
  void eval(WindowCore& w, const std::string& script) override { record("eval " + w.label + " " + script); }
  void deliver(WindowCore& w, const framework::Delivery& delivery) override {
    std::lock_guard lock(recorded_->mutex);
    recorded_->deliveries.emplace_back(w.label, delivery);
  }
  // Records the dialog and answers false at once, on the calling thread.
  void message_dialog(const framework::MessageDialog& dialog, WindowCore*, std::function<void(bool)> answer) override {
    record("message_dialog " + dialog.title + ": " + dialog.text);
    answer(false);
  }
  // Records a line such as "open_dialog Pick [C:\x] Images:.png.jpg multiple" and answers at once
  // with an empty answer.
  void file_dialog(const framework::FileDialog& dialog, WindowCore*, framework::FileDialogAnswer answer) override {
    std::string filters;
    for (const auto& filter : dialog.filters) {
      filters += " " + filter.name + ":";
      for (const auto& extension : filter.extensions) filters += "." + extension;
    }
    record(std::string(dialog.mode == framework::FileDialog::Mode::Open ? "open_dialog " : "save_dialog ") +
           dialog.title + " [" + dialog.default_path + "]" + filters + (dialog.multiple ? " multiple" : "") +
           (dialog.directory ? " directory" : ""));
    answer({});
  }
  void use_bundled_runtime(const std::string&) override {}
  // While open_refusal is set, fails with a shell error carrying that text and adds nothing to
  // opened.
  Result<void, framework::Error> open_with_system(const std::string& url) override {
    std::lock_guard lock(recorded_->mutex);
    if (recorded_->open_refusal) return fail(framework::shell_error(*recorded_->open_refusal));
    recorded_->opened.push_back(url);
    return {};
  }
  std::optional<std::string> local_data_folder() override { return local_data_; }

 private:
  // Takes the mutex for each entry, so ops may be read through ops_snapshot from other threads.
  void record(std::string op) {
    std::lock_guard lock(recorded_->mutex);
    recorded_->ops.push_back(std::move(op));
  }

  std::shared_ptr<Recorded> recorded_;
  std::string local_data_;
  // Read and changed only while recorded_->mutex is held.
  std::vector<std::shared_ptr<WindowCore>> live_;
};

}  // namespace

// recorded has a default member initializer and is declared before core, so it already exists when
// the body hands it to the platform; the dispatcher and page-load hook are installed only when
// non-empty, and the identifier is always overwritten.
RecordingApp::RecordingApp(std::string local_data, framework::Settings settings,
                           framework::CommandDispatcher dispatcher, framework::PageLoadHook page_load) {
  framework::Definition definition;
  if (dispatcher) definition.invoke_handler(std::move(dispatcher));
  if (page_load) definition.on_page_load(std::move(page_load));
  definition.script_api_modules(framework::script_api::modules());
  settings.identifier = "app.kovai.test";
  // The product's host unless the test brings settings of its own.
  if (settings.asset_host.empty()) settings.asset_host = "kovdesk.localhost";
  core = std::make_shared<framework::AppCore>(std::move(definition), std::move(settings),
                                              std::make_unique<RecordingPlatform>(recorded, std::move(local_data)));
}

// Goes through build_window, so the core's own label and configuration checks run before the
// platform records the window.
framework::Window RecordingApp::add_window(const std::string& label) {
  framework::WindowConfig config;
  config.label = label;
  auto built = app().build_window(config);
  return built.value();
}

namespace {

// Searches newest first, so a label reused after a close resolves to its latest window; answers
// nullptr when no window was built with the label or the weak_ptr has expired.
std::shared_ptr<WindowCore> core_of(Recorded& recorded, const std::string& label) {
  std::lock_guard lock(recorded.mutex);
  for (auto it = recorded.built.rbegin(); it != recorded.built.rend(); ++it)
    if (it->config.label == label) return it->window.lock();
  return nullptr;
}

}  // namespace

// Reports the commit to the core first, since the nonce read afterwards is the one the core gave
// the window's new document.
std::string RecordingApp::commit(const std::string& label, const std::string& address) {
  auto window = core_of(*recorded, label);
  core->on_document_committed(window, address);
  return window->document().nonce;
}

namespace {

// Each send records a "settle" delivery for the label, carrying the document fixed at construction
// and the sent text.
class RecordingReply final : public framework::Reply {
 public:
  RecordingReply(std::shared_ptr<Recorded> recorded, std::string label, std::string document)
      : recorded_(std::move(recorded)), label_(std::move(label)), document_(std::move(document)) {}
  void send(const std::string& text) override {
    std::lock_guard lock(recorded_->mutex);
    recorded_->deliveries.emplace_back(label_, framework::Delivery{document_, "settle", text});
  }

 private:
  std::shared_ptr<Recorded> recorded_;
  std::string label_;
  std::string document_;
};

}  // namespace

std::shared_ptr<framework::Reply> RecordingApp::reply(const std::string& label, std::string document) {
  return std::make_shared<RecordingReply>(recorded, label, std::move(document));
}

// The reply's document is the message up to its first space, so "d1 call x" gives "d1"; with no
// space, find answers npos and substr keeps the whole message.
void RecordingApp::post(const std::string& label, std::string_view message) {
  core->on_page_message(core_of(*recorded, label), message,
                        reply(label, std::string(message.substr(0, message.find(' ')))));
}

}  // namespace kov::test
