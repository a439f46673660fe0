#pragma once

// A back end for the framework core that keeps no native windows: work runs
// at once on the calling thread, and every window operation, built window and
// script sent to a page is recorded. The framework's own checks still run.

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/app_core.h"

namespace kov::test {

struct Recorded {
  std::mutex mutex;
  struct Built {
    framework::WindowConfig config;
    std::string url;
    std::string user_data_folder;
    std::weak_ptr<framework::WindowCore> window;  // for what the back end hands the core
  };
  std::vector<Built> built;
  // "<op> <label> [arguments]" for every window change (show, focus,
  // set_title, set_size, ...); "eval <label> <script>"; dialogs shown.
  std::vector<std::string> ops;
  // What was handed to the bridge's relay of each window, by label; answers
  // are kind "settle", with the document of the message they reply to.
  std::vector<std::pair<std::string, framework::Delivery>> deliveries;
  std::vector<std::string> opened;  // addresses handed to the system handler
  // The back end's reason for refusing every address, when set.
  std::optional<std::string> open_refusal;

  std::vector<std::string> ops_snapshot() {
    std::lock_guard lock(mutex);
    return ops;
  }
  std::vector<std::pair<std::string, framework::Delivery>> deliveries_snapshot() {
    std::lock_guard lock(mutex);
    return deliveries;
  }
};

// A running application on the recording back end. `local_data` stands for
// the platform's local data folder.
struct RecordingApp {
  explicit RecordingApp(std::string local_data, framework::Settings settings = {},
                        framework::CommandDispatcher dispatcher = {}, framework::PageLoadHook page_load = {});

  framework::App app() const { return framework::App(core); }
  // Makes a window the way the framework does; Window::close ends it. Its
  // web view has no document until `commit` gives it one.
  framework::Window add_window(const std::string& label);
  // The engine's report that the window's top-level document committed at
  // `address`; the document's nonce.
  std::string commit(const std::string& label, const std::string& address);
  // A message of the window's relay; its answer is recorded as a delivery
  // with the message's first field as its document.
  void post(const std::string& label, std::string_view message);
  // The reply to a message of the window's document `document`.
  std::shared_ptr<framework::Reply> reply(const std::string& label, std::string document = {});

  std::shared_ptr<Recorded> recorded = std::make_shared<Recorded>();
  std::shared_ptr<framework::AppCore> core;
};

}  // namespace kov::test
