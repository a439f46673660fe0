#pragma once

// What the updater tests stand on: a local HTTP server, minisign key pairs,
// signed zip packages, and a scripted application side that answers the
// dialogs and records the page events.

#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/updater/settings.h"
#include "framework/updater/updater_host.h"

namespace httplib {
class Server;
}

namespace kov::updater::testing {

namespace fs = std::filesystem;

// The application side: dialogs are answered from a script (No when it runs
// out), on a thread of their own as the real dialogs are.
class ScriptedApp final : public UpdaterHost {
 public:
  explicit ScriptedApp(std::deque<bool> answers = {}) : answers_(std::move(answers)) {}
  ~ScriptedApp() override;

  void spawn(std::function<void()> task) override;
  void ask(const std::string& title, const std::string& text, std::function<void(bool)> answer) override;
  void emit(std::string_view event, const std::string& payload_json) override;
  void listen(std::string_view event, std::function<void()> handler) override;

  // Sends a page event to the listeners, as a page would.
  void page_sends(std::string_view event);
  // Waits (bounded) until `count` questions have been asked / statuses sent.
  bool wait_for_questions(std::size_t count);
  bool wait_for_statuses(std::size_t count);

  std::vector<std::pair<std::string, std::string>> questions() const;  // title, text
  std::vector<std::string> statuses() const;                           // payloads of the status event
  std::vector<std::string> progress() const;                           // payloads of the progress event

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<bool> answers_;
  std::vector<std::pair<std::string, std::string>> questions_;
  std::vector<std::pair<std::string, std::string>> events_;
  std::vector<std::pair<std::string, std::function<void()>>> listeners_;
  std::vector<std::thread> threads_;
};

struct Route {
  Route(int status = 200, std::string body = {}, std::string content_type = "application/json")
      : status(status), body(std::move(body)), content_type(std::move(content_type)) {}
  static Route redirect_to(std::string path) {
    Route route;
    route.redirect = std::move(path);
    return route;
  }

  int status;
  std::string body;
  std::string content_type;
  bool chunked = false;  // no Content-Length; the body goes in pieces
  std::string redirect;  // a path on this server
};

struct Request {
  std::string path;
  std::string accept;
  std::string user_agent;  // empty when the request had none
};

// Binds the server to a free port on the loopback address and serves on
// `thread` once it listens; answers the port. stop() reaches only a server
// that has begun to listen, so this returns no earlier.
int listen_on_free_port(httplib::Server& server, std::thread& thread);

// A local HTTP server on a free port, for the life of one test.
class LocalServer {
 public:
  LocalServer();
  ~LocalServer();
  void serve(const std::string& path, Route route);
  std::string url(const std::string& path) const;
  std::vector<Request> requests() const;
  int port() const { return port_; }

 private:
  std::unique_ptr<httplib::Server> server_;
  std::thread thread_;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::vector<std::pair<std::string, Route>> routes_;
  std::vector<Request> requests_;
};

struct KeyPair {
  fs::path secret_key;
  std::string public_key;  // base64 of the public key file, as configured
};

// A folder of its own for each test, removed afterwards.
fs::path new_test_folder();

KeyPair generate_key_pair(const fs::path& folder);

// A zip archive made by the zip tool from these files (names may hold folders).
std::string zip_files(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& files);

// A zip archive whose entries have exactly these names (any bytes, even
// those the zip tool would refuse), each holding its own name.
std::string zip_with_names(const fs::path& folder, const std::vector<std::string>& names);

// base64 of the minisign signature file for `data`.
std::string sign(const fs::path& folder, const std::string& data, const KeyPair& key, bool legacy = false);

std::string base64(std::string_view bytes);

// Runs a command line; true when it ended with 0.
bool run(const std::string& command);

// The updater as this program configures it, with the test's endpoints and key.
UpdaterConfig test_config(std::vector<std::string> endpoints, const KeyPair& key);
AppIdentity test_app();

// Every file and folder under `folder`, as relative paths.
std::vector<std::string> tree(const fs::path& folder);

}  // namespace kov::updater::testing
