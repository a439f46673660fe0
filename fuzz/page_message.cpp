// Page messages from the raw text to the answer: the bridge's reading and
// bounds, the access decision, the built-in script API and the command
// dispatcher, on a back end that records what would be shown. The first byte
// picks the sending window (the launcher page, a granted console page, a page
// without grants), and its high bit whether the relay's document nonce goes
// first (as from the window's current document) or not (a forged or late
// message); the rest is the message. Every call of the current document gets
// exactly one answer while its window lives.

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <thread>

#include "framework/access/access.h"
#include "framework/bridge/message.h"
#include "framework/core/app_core.h"
#include "framework/core/asset_origin.h"
#include "fuzz_input.h"
#include "recording_backend.h"
#include "shell/commands/dispatch_command.h"
#include "shell/page_key/page_key.h"
#include "shell/settings/app_settings.h"

namespace {

using namespace kov;

// A fuzz run starts no new instances of itself: the dispatcher refuses them.
void dispatch(framework::Invoke call) {
  if (call.command() == "spawn_new_instance") return call.reject("no new instance in a fuzz run");
  shell::dispatch_command(std::move(call));
}

struct Sender {
  const char* label;
  framework::WebviewUrl url;
  std::string address;  // where its document committed
};

// The ids of a call that the bridge reads from the sender's document.
struct Ids {
  std::uint64_t callback, error;
};

std::optional<Ids> ids_of(const framework::PageMessage& read) {
  if (const auto* call = std::get_if<framework::CallMessage>(&read)) return Ids{call->callback, call->error};
  if (const auto* call = std::get_if<framework::RejectedCall>(&read)) return Ids{call->callback, call->error};
  return std::nullopt;
}

// Calls that access lets end or restart this process are left out: pages
// may make them, and the run would end with them.
bool ends_the_run(const Sender& sender, const framework::PageMessage& read, const framework::Settings& settings) {
  const auto* call = std::get_if<framework::CallMessage>(&read);
  if (!call || call->module != "Process" || (call->command != "exit" && call->command != "relaunch")) return false;
  const auto decision =
      framework::access::decide(sender.label, *framework::url::Url::parse(sender.address),
                                *framework::url::Url::parse(framework::asset_origin(settings.asset_host)),
                                settings.remote_ipc, {*call->module, call->command}, settings.refusal_docs);
  return decision.route == framework::access::Route::ScriptApi;
}

const Sender senders[] = {
    {"main",
     {framework::WebviewUrl::Kind::App, "index.html"},
     framework::asset_origin(shell::ASSET_HOST) + "/index.html"},
    {"admin_window",
     {framework::WebviewUrl::Kind::External, "http://localhost:8080/manage"},
     "http://localhost:8080/manage"},
    {"other_window",
     {framework::WebviewUrl::Kind::External, "http://localhost:8080/other"},
     "http://localhost:8080/other"},
};

class Harness {
 public:
  void send(unsigned which, std::string_view tail) {
    const Sender& sender = senders[(which & 0x7F) % std::size(senders)];
    const auto nonce = document_of(sender);
    const auto message = which & 0x80 ? std::string(tail) : nonce + " " + std::string(tail);
    const auto read = framework::parse_page_message(message, nonce);
    if (ends_the_run(sender, read, app_.app().settings())) return;
    app_.post(sender.label, message);
    if (const auto ids = ids_of(read)) check_answered(sender, nonce, *ids);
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

  // Answers of command tasks come from the runtime's threads: waited for, a
  // while within the run's timeout.
  void check_answered(const Sender& sender, const std::string& nonce, Ids ids) {
    const auto answers = [&] {
      std::lock_guard lock(app_.recorded->mutex);
      return std::count_if(app_.recorded->deliveries.begin(), app_.recorded->deliveries.end(), [&](const auto& to) {
        const auto& [label, delivery] = to;
        const auto id = delivery.text.substr(0, delivery.text.find(' '));
        return label == sender.label && delivery.kind == "settle" && delivery.document == nonce &&
               (id == std::to_string(ids.callback) || id == std::to_string(ids.error));
      });
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (answers() == 0 && sender_lives(sender) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    if (sender_lives(sender)) fuzz::require(answers() == 1, "a call of the current document gets one answer");
  }

  bool sender_lives(const Sender& sender) {
    const auto window = app_.app().get_window(sender.label);
    return window && *window == *live_[sender.label].window;
  }

  // Windows the messages opened are closed, and what was recorded dropped,
  // so that a long run stays small.
  void forget_the_rest() {
    for (const auto& window : app_.app().windows()) {
      if (!live_.contains(window.label())) window.close();
    }
    std::lock_guard lock(app_.recorded->mutex);
    app_.recorded->built.erase(std::remove_if(app_.recorded->built.begin(), app_.recorded->built.end(),
                                              [&](const auto& built) {
                                                return built.window.expired() || !live_.contains(built.config.label);
                                              }),
                               app_.recorded->built.end());
    app_.recorded->ops.clear();
    app_.recorded->deliveries.clear();
    app_.recorded->opened.clear();
  }

  test::RecordingApp app_{std::filesystem::temp_directory_path().string(), shell::build_app_settings(), dispatch,
                          shell::inject_page_key};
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
