// Page messages from the raw text to the answer: the bridge's reading, the
// access decision, the built-in script API and the command dispatcher, on a
// back end that records what would be shown. The first byte picks the
// sending window (the launcher page, a granted console page, a page without
// grants); the rest is the message as the bridge's relay posts it, without
// the document's nonce. It is sent as it is, and once more behind the nonce
// of the window's document, as the relay sends it, so that it gets past the
// nonce check.

#include <cstdlib>
#include <filesystem>
#include <map>

#include "framework/bridge/message.h"
#include "framework/core/app_core.h"
#include "fuzz_input.h"
#include "lib/commands/dispatch_command.h"
#include "lib/settings/app_settings.h"
#include "recording_backend.h"

namespace {

using namespace kov;

// Calls that end or restart this process, or start another one, are left
// out: pages may make them, and the run would end with them.
bool ends_the_run(std::string_view text, const std::string& nonce) {
  const auto message = framework::parse_page_message(text, nonce);
  const auto* call = std::get_if<framework::CallMessage>(&message);
  return call && call->module == "Process";
}

void dispatch(framework::Invoke call) {
  if (call.command() == "spawn_new_instance") return call.reject("no new instance in a fuzz run");
  shell::dispatch_command(std::move(call));
}

constexpr std::pair<const char*, const char*> senders[] = {
    {"main", ""},
    {"admin_window", "http://localhost:8080/manage"},
    {"other_window", "http://localhost:8080/other"},
};

class Harness {
 public:
  Harness() {
    // No window data folders: nothing goes to the disk.
    ::unsetenv("WEBVIEW2_USER_DATA_FOLDER");
    ::unsetenv("TAURI_WEBVIEW_DATA_DIRECTORY");
  }

  void send(unsigned which, std::string_view text) {
    const auto window = sender(which);
    const auto nonce = window->document().nonce;
    for (const auto& message : {std::string(text), nonce + " " + std::string(text)})
      if (!ends_the_run(message, nonce)) app_.core->on_page_message(window, message);
    forget_the_rest();
  }

 private:
  // The sending window, built again when a message has closed it.
  std::shared_ptr<framework::WindowCore> sender(unsigned which) {
    const auto& [label, address] = senders[which % std::size(senders)];
    auto& core = cores_[label];
    if (!core || !core->alive) {
      framework::WindowConfig config;
      config.label = label;
      if (*address) config.url = {framework::WebviewUrl::Kind::External, address};
      (void)app_.app().build_window(std::move(config));
      std::string url;
      {
        std::lock_guard lock(app_.recorded->mutex);
        core = app_.recorded->built.back().window.lock();
        url = app_.recorded->built.back().url;
      }
      app_.core->on_document_committed(core, url);
    }
    return core;
  }

  // Windows the messages opened are closed, and what was recorded dropped,
  // so that a long run stays small.
  void forget_the_rest() {
    for (const auto& window : app_.app().windows()) {
      if (!cores_.contains(window.label())) window.close();
    }
    std::lock_guard lock(app_.recorded->mutex);
    app_.recorded->built.clear();
    app_.recorded->ops.clear();
    app_.recorded->deliveries.clear();
    app_.recorded->opened.clear();
  }

  test::RecordingApp app_{std::filesystem::temp_directory_path().string(), shell::build_app_settings(), dispatch};
  std::map<std::string, std::shared_ptr<framework::WindowCore>, std::less<>> cores_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Harness harness;
  if (size == 0) return 0;
  harness.send(data[0], fuzz::as_text(data + 1, size - 1));
  return 0;
}
