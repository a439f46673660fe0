/*
 * Implements the updater test fixture. ScriptedApp stands in for the application host: it records
 * questions and page events under one mutex and wakes waiters through one condition variable.
 * LocalServer serves the routes given to serve() on a loopback port and logs every request it
 * gets. The free functions build what a test feeds the updater: temporary folders, minisign key
 * pairs and signatures made by running the minisign tool, zip archives made by the zip tool or a
 * Python script, and a default UpdaterConfig. Threads started by ScriptedApp are joined only in
 * its destructor, and the server thread only after stop().
 */
#include "fixture.h"

#include <httplib.h>
#include <sodium.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

#include "framework/updater/events.h"

namespace kov::updater::testing {
namespace {

// Upper bound on each wait_for_* call; a wait that reaches it returns false instead of hanging the
// test.
constexpr auto wait_bound = std::chrono::seconds(30);

std::string read_file(const fs::path& path) {
  // Binary mode, so archive and signature bytes come back unchanged.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void write_file(const fs::path& path, const std::string& bytes) {
  // Missing parent folders are made first, so callers may name files inside nested folders, as
  // zip_files does.
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Built in place: GCC 12 misreads "'" + text + "'" at -O3 (-Wrestrict).
std::string quoted(const fs::path& path) {
  // Single quotes make a path with spaces reach the shell commands below as one argument.
  std::string out = path.string();
  out.insert(out.begin(), '\'');
  out.push_back('\'');
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------

ScriptedApp::~ScriptedApp() {
  // The destructor blocks until every spawned task and every dialog answer has finished running.
  for (auto& t : threads_) t.join();
}

void ScriptedApp::spawn(std::function<void()> task) {
  std::lock_guard lock(mutex_);
  // The task starts at once on its own thread; the lock keeps threads_ consistent with ask, which
  // also appends to it.
  threads_.emplace_back(std::move(task));
}

void ScriptedApp::ask(const std::string& title, const std::string& text, std::function<void(bool)> answer) {
  std::lock_guard lock(mutex_);
  questions_.emplace_back(title, text);
  // Answers are taken in order and No is given once the script runs out; with answers {true,
  // false}, the first question gets Yes, the second No, and every later one No.
  const bool yes = !answers_.empty() && answers_.front();
  if (!answers_.empty()) answers_.pop_front();
  // The answer is delivered on a new thread, so the caller never receives it from inside ask.
  threads_.emplace_back([answer = std::move(answer), yes] { answer(yes); });
  changed_.notify_all();
}

void ScriptedApp::emit(std::string_view event, const std::string& payload_json) {
  std::lock_guard lock(mutex_);
  // All events go into one log in arrival order; statuses() and progress() filter it afterwards.
  events_.emplace_back(event, payload_json);
  changed_.notify_all();
}

void ScriptedApp::listen(std::string_view event, std::function<void()> handler) {
  std::lock_guard lock(mutex_);
  listeners_.emplace_back(event, std::move(handler));
}

void ScriptedApp::page_sends(std::string_view event) {
  // Matching handlers are copied under the lock and called after it is released, so a handler may
  // itself call listen, emit or ask without deadlocking on mutex_.
  std::vector<std::function<void()>> handlers;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [name, handler] : listeners_) {
      if (name == event) handlers.push_back(handler);
    }
  }
  for (const auto& handler : handlers) handler();
}

bool ScriptedApp::wait_for_questions(std::size_t count) {
  std::unique_lock lock(mutex_);
  // The predicate is checked on entry, so questions asked before the call count; true as soon as
  // at least count exist, false after wait_bound.
  return changed_.wait_for(lock, wait_bound, [&] { return questions_.size() >= count; });
}

bool ScriptedApp::wait_for_statuses(std::size_t count) {
  std::unique_lock lock(mutex_);
  return changed_.wait_for(lock, wait_bound, [&] {
    // Only status events count; progress events also notify, but they never satisfy this
    // predicate.
    return std::count_if(events_.begin(), events_.end(), [](const auto& e) { return e.first == events::status; }) >=
           static_cast<std::ptrdiff_t>(count);
  });
}

std::vector<std::pair<std::string, std::string>> ScriptedApp::questions() const {
  std::lock_guard lock(mutex_);
  return questions_;
}

std::vector<std::string> ScriptedApp::statuses() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [name, payload] : events_) {
    if (name == events::status) out.push_back(payload);
  }
  return out;
}

std::vector<std::string> ScriptedApp::progress() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> out;
  for (const auto& [name, payload] : events_) {
    if (name == events::progress) out.push_back(payload);
  }
  return out;
}

// ---------------------------------------------------------------------------

LocalServer::LocalServer() : server_(std::make_unique<httplib::Server>()) {
  // One catch-all GET handler: each request is logged first, then matched by exact path; with
  // duplicate paths the last one registered wins, because the loop keeps overwriting route.
  server_->Get(".*", [this](const httplib::Request& req, httplib::Response& res) {
    // The route is copied out, so the response is built without holding mutex_.
    std::optional<Route> route;
    {
      std::lock_guard lock(mutex_);
      requests_.push_back({req.path, req.get_header_value("Accept"), req.get_header_value("User-Agent")});
      for (const auto& [path, r] : routes_) {
        if (path == req.path) route = r;
      }
    }
    if (!route) {
      res.status = 404;
      return;
    }
    if (!route->redirect.empty()) {
      // The redirect target is a path on this server, made into a full URL here; set_redirect
      // chooses the status, not route->status.
      res.set_redirect(url(route->redirect));
      return;
    }
    res.status = route->status;
    if (route->chunked) {
      auto body = std::make_shared<std::string>(route->body);
      res.set_chunked_content_provider(route->content_type, [body](std::size_t offset, httplib::DataSink& sink) {
        // Uneven pieces, so that the sum is worth checking.
        const std::size_t piece = std::min<std::size_t>(body->size() - offset, 1000 + offset % 777);
        // An empty chunked body writes nothing and ends on the first call.
        if (piece > 0) sink.write(body->data() + offset, piece);
        if (offset + piece >= body->size()) sink.done();
        return true;
      });
    } else if (!route->body.empty()) {
      res.set_content(route->body, route->content_type.c_str());
    }
  });
  port_ = listen_on_free_port(*server_, thread_);
}

int listen_on_free_port(httplib::Server& server, std::thread& thread) {
  // The port is fixed by the bind before listening starts, so it is known while the listen thread
  // is still starting up.
  const int port = server.bind_to_any_port("127.0.0.1");
  // The thread holds the server by reference, so the server must outlive the thread; LocalServer
  // joins it before the unique_ptr frees the server.
  thread = std::thread([&server] { server.listen_after_bind(); });
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!server.is_running() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
  return port;
}

LocalServer::~LocalServer() {
  // stop comes first because listen_after_bind returns only after stop, so joining first would
  // block forever.
  server_->stop();
  thread_.join();
}

void LocalServer::serve(const std::string& path, Route route) {
  std::lock_guard lock(mutex_);
  // Routes may be added while the server runs, since the handler reads them under the same lock.
  routes_.emplace_back(path, std::move(route));
}

std::string LocalServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<Request> LocalServer::requests() const {
  std::lock_guard lock(mutex_);
  return requests_;
}

// ---------------------------------------------------------------------------

fs::path new_test_folder() {
  std::string pattern = (fs::temp_directory_path() / "kov-updater-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in pattern's own buffer, so pattern names the created folder
  // afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  return pattern;
}

// All output is discarded; only an exit status of 0 counts as success.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

KeyPair generate_key_pair(const fs::path& folder) {
  fs::create_directories(folder);
  const fs::path pub = folder / "key.pub";
  const fs::path sec = folder / "key.sec";
  // -W makes the secret key without a password, so later signing needs no input.
  if (!run(std::string(KOV_MINISIGN) + " -G -W -p " + quoted(pub) + " -s " + quoted(sec))) {
    throw std::runtime_error("minisign -G failed");
  }
  // The public key returned is the whole .pub file in base64, not only its key line.
  return {sec, base64(read_file(pub))};
}

std::string zip_files(const fs::path& folder, const std::vector<std::pair<std::string, std::string>>& files) {
  // Files are written to a separate temporary folder, so the archive holds only these files.
  const fs::path content = new_test_folder();
  for (const auto& [name, bytes] : files) write_file(content / name, bytes);
  const fs::path archive = folder / "package.zip";
  // An old package.zip is removed first, because zip adds to an existing archive instead of
  // replacing it.
  fs::remove(archive);
  // Zipping "." from inside the content folder keeps every entry name relative.
  if (!run("cd " + quoted(content) + " && " + KOV_ZIP + " -q -r " + quoted(archive) + " .")) {
    throw std::runtime_error("zip failed");
  }
  fs::remove_all(content);
  return read_file(archive);
}

std::string zip_with_names(const fs::path& folder, const std::vector<std::string>& names) {
  const fs::path list = folder / "names.json";
  const fs::path archive = folder / "names.zip";
  // The names reach the script as a JSON file instead of on the command line.
  write_file(list, nlohmann::json(names).dump());
  // zipfile's writestr refuses an empty name; a ZipInfo renamed afterwards does not.
  const std::string script =
      "import json, sys, zipfile\n"
      "z = zipfile.ZipFile(sys.argv[2], 'w')\n"
      "for name in json.load(open(sys.argv[1])):\n"
      "    info = zipfile.ZipInfo('x')\n"
      "    info.filename = name\n"
      "    with z.open(info, 'w') as f: f.write(name.encode())\n"
      "z.close()\n";
  write_file(folder / "names.py", script);
  if (!run(std::string(KOV_PYTHON) + " " + quoted(folder / "names.py") + " " + quoted(list) + " " + quoted(archive))) {
    throw std::runtime_error("making a zip archive failed");
  }
  return read_file(archive);
}

std::string sign(const fs::path& folder, const std::string& data, const KeyPair& key, bool legacy) {
  const fs::path file = folder / "signed.bin";
  const fs::path signature = folder / "signed.bin.minisig";
  write_file(file, data);
  // An old signature from an earlier call in this folder is removed, so the file read afterwards
  // can only come from this run.
  fs::remove(signature);
  // legacy adds -l, minisign's older format that signs the data itself and not its hash.
  if (!run(std::string(KOV_MINISIGN) + " -S -W" + (legacy ? " -l" : "") + " -s " + quoted(key.secret_key) + " -m " +
           quoted(file) + " -x " + quoted(signature))) {
    throw std::runtime_error("minisign -S failed");
  }
  return base64(read_file(signature));
}

std::string base64(std::string_view bytes) {
  // The encoded length counts the terminating NUL; 3 input bytes give 4 characters plus 1.
  std::string out(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                    sodium_base64_VARIANT_ORIGINAL);
  out.pop_back();  // the terminating NUL
  return out;
}

UpdaterConfig test_config(std::vector<std::string> endpoints, const KeyPair& key) {
  UpdaterConfig config;
  config.active = true;
  config.dialog = true;
  config.endpoints = std::move(endpoints);
  config.public_key = key.public_key;
  config.install_mode = InstallMode::passive;
  // The user agent that LocalServer logs in Request::user_agent, for tests to check.
  config.user_agent = "kovdesk-updater";
  return config;
}

AppIdentity test_app() { return {"Kovdesk", "2.0.1"}; }

// Folders appear as entries of their own, so a file a/b.txt gives both "a" and "a/b.txt".
std::vector<std::string> tree(const fs::path& folder) {
  std::vector<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    out.push_back(fs::relative(entry.path(), folder).string());
  }
  // Sorted, so that comparisons do not depend on the order the directory is walked in.
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace kov::updater::testing
