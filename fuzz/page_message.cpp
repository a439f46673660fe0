// Page messages from the raw text to the answer: the bridge's reading and
// bounds, the access decision, the built-in script API and the command
// dispatcher, on a back end that records what would be shown. The first byte
// picks the sending window (the launcher page, a granted console page, a page
// without grants), and its high bit whether the relay's document nonce goes
// first (as from the window's current document) or not (a forged or late
// message); the rest is the message.

#include <algorithm>
#include <filesystem>
#include <map>

#include "framework/bridge/message.h"
#include "framework/core/app_core.h"
#include "framework/core/asset_origin.h"
#include "fuzz_input.h"
#include "lib/commands/dispatch_command.h"
#include "lib/settings/app_settings.h"
#include "recording_backend.h"

namespace {

using namespace kov;

// Calls that end or restart this process are left out: pages may make them,
// and the run would end with them.
bool ends_the_run(std::string_view message, std::string_view nonce) {
  const auto read = framework::parse_page_message(message, nonce);
  const auto* call = std::get_if<framework::CallMessage>(&read);
  return call && call->module == "Process";
}

// Nor does a fuzz run start new instances of itself.
void dispatch(framework::Invoke call) {
  if (call.command() == "spawn_new_instance") return call.reject("no new instance in a fuzz run");
  shell::dispatch_command(std::move(call));
}

struct Sender {
  const char* label;
  framework::WebviewUrl url;
  std::string address;  // where its document committed
};

const Sender senders[] = {
    {"main", {framework::WebviewUrl::Kind::App, "index.html"}, framework::asset_origin(shell::ASSET_HOST) + "/index.html"},
    {"admin_window", {framework::WebviewUrl::Kind::External, "http://localhost:8080/manage"},
     "http://localhost:8080/manage"},
    {"other_window", {framework::WebviewUrl::Kind::External, "http://localhost:8080/other"},
     "http://localhost:8080/other"},
};

class Harness {
 public:
  void send(unsigned which, std::string_view tail) {
    const Sender& sender = senders[(which & 0x7F) % std::size(senders)];
    const auto nonce = document_of(sender);
    const auto message = which & 0x80 ? std::string(tail) : nonce + " " + std::string(tail);
    if (!ends_the_run(message, nonce)) app_.post(sender.label, message);
    forget_the_rest();
  }

 private:
  // The nonce of the sender's document; the window is built and its document
  // committed again when a message has closed it.
  std::string document_of(const Sender& sender) {
    auto& live = live_[sender.label];
    const auto window = app_.app().get_window(sender.label);
    if (!window || !live.window || !(*window == *live.window)) {
      if (window) window->close();  // one a message built under the sender's label
      framework::WindowConfig config;
      config.label = sender.label;
      config.url = sender.url;
      auto built = app_.app().build_window(std::move(config));
      live.window = built ? std::optional(*built) : std::nullopt;
      live.nonce = app_.commit(sender.label, sender.address);
    }
    return live.nonce;
  }

  // Windows the messages opened are closed, and what was recorded dropped,
  // so that a long run stays small.
  void forget_the_rest() {
    for (const auto& window : app_.app().windows()) {
      if (!live_.contains(window.label())) window.close();
    }
    std::lock_guard lock(app_.recorded->mutex);
    app_.recorded->built.erase(std::remove_if(app_.recorded->built.begin(), app_.recorded->built.end(),
                                              [&](const auto& built) { return !live_.contains(built.config.label); }),
                               app_.recorded->built.end());
    app_.recorded->ops.clear();
    app_.recorded->deliveries.clear();
    app_.recorded->opened.clear();
  }

  test::RecordingApp app_{std::filesystem::temp_directory_path().string(), shell::build_app_settings(), dispatch};
  struct Live {
    std::optional<framework::Window> window;
    std::string nonce;
  };
  std::map<std::string, Live, std::less<>> live_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Never destroyed, as the application is not: dialog threads may still
  // answer their calls while the process ends.
  static Harness& harness = *new Harness;
  if (size == 0) return 0;
  harness.send(data[0], fuzz::as_text(data + 1, size - 1));
  return 0;
}
