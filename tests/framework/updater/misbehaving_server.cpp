#include "misbehaving_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "framework/updater/http_status.h"

namespace kov::updater::testing {

// The head ends after the last header's CRLF without the blank line; answer() appends that. For
// example, head_of(404, {"Content-Length: 0"}) yields the status line, "Connection: close\r\n" and
// "Content-Length: 0\r\n".
std::string head_of(int status, const std::vector<std::string>& headers) {
  std::string head = "HTTP/1.1 " + status_text(status) + "\r\nConnection: close\r\n";
  for (const auto& header : headers) head += header + "\r\n";
  return head;
}

Answer complete(const std::string& body) {
  // The length is body.size() in bytes, and the body goes out as one piece with no gap and a
  // hang-up after it.
  return {head_of(200, {"Content-Length: " + std::to_string(body.size())}), {body}};
}

MisbehavingServer::MisbehavingServer() {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  // The port stays 0, so bind takes any free port, and getsockname writes the chosen one back into
  // address.
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listener_, 16) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    throw std::runtime_error("cannot listen on the loopback address");
  }
  // port_ is set before the acceptor exists and never changes, so url() reads it without the lock.
  port_ = ntohs(address.sin_port);
  acceptor_ = std::thread([this] { accept_loop(); });
}

MisbehavingServer::~MisbehavingServer() {
  {
    // Setting stopped_ and shutting down under the same lock as accept_loop's check means a
    // connection accepted during shutdown is either refused there or already in clients_ and shut
    // down here.
    std::lock_guard lock(mutex_);
    stopped_ = true;
    // Wakes the acceptor and every answer blocked in a send.
    ::shutdown(listener_, SHUT_RDWR);
    for (const int client : clients_) ::shutdown(client, SHUT_RDWR);
  }
  // Wakes any pause(), whether a gap or a stall, so it returns false at once.
  stopping_.notify_all();
  // Joined before threads_ is walked, because accept_loop appends to threads_. After the join the
  // vector no longer grows.
  acceptor_.join();
  for (auto& t : threads_) t.join();
  ::close(listener_);
}

// Replaces any earlier answer for the same path. Connections that have already looked up their
// answer keep their own copy.
void MisbehavingServer::serve(const std::string& path, Answer answer) {
  std::lock_guard lock(mutex_);
  answers_[path] = std::move(answer);
}

// Open connections are left alone, and their later body bytes still add to sent_ afterwards.
void MisbehavingServer::clear() {
  std::lock_guard lock(mutex_);
  answers_.clear();
  sent_.clear();
  requested_.clear();
}

// The path is appended as given and must match the request path exactly, so it should start with
// "/".
std::string MisbehavingServer::url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(port_) + path;
}

std::uint64_t MisbehavingServer::sent(const std::string& path) const {
  std::lock_guard lock(mutex_);
  const auto it = sent_.find(path);
  return it == sent_.end() ? 0 : it->second;
}

std::vector<std::string> MisbehavingServer::requested() const {
  std::lock_guard lock(mutex_);
  return requested_;
}

void MisbehavingServer::accept_loop() {
  for (;;) {
    // Any accept failure ends the loop, including the one that follows the destructor's shutdown
    // of the listener.
    const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    std::lock_guard lock(mutex_);
    if (client < 0 || stopped_) {
      if (client >= 0) ::close(client);
      return;
    }
    clients_.push_back(client);
    threads_.emplace_back([this, client] { answer(client); });
  }
}

// The predicate guards against spurious wakeups and returns false at once if stopped_ was already
// set.
bool MisbehavingServer::pause(std::chrono::milliseconds gap) {
  std::unique_lock lock(mutex_);
  return !stopping_.wait_for(lock, gap, [this] { return stopped_; });
}

// Loops because send may take only part of the data. MSG_NOSIGNAL turns a hung-up peer into an
// error instead of SIGPIPE. Only body bytes are counted, once per accepted send, so sent() shows
// partial progress.
bool MisbehavingServer::send_all(int client, const std::string& path, const char* data, std::size_t size, bool body) {
  while (size > 0) {
    const ssize_t n = ::send(client, data, size, MSG_NOSIGNAL);
    if (n <= 0) return false;  // the client hung up
    if (body) {
      std::lock_guard lock(mutex_);
      sent_[path] += static_cast<std::uint64_t>(n);
    }
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

void MisbehavingServer::answer(int client) {
  // The request head: "GET <path> HTTP/1.1", headers, a blank line.
  std::string request;
  char buffer[4096];
  // The size check runs before each recv, so up to 4095 bytes past 64 KiB may be read. Nothing
  // after the head is read.
  while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
    const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  // For "GET /a.msi HTTP/1.1", path_start is 4 and the next space is at 10, so the path is
  // "/a.msi". With no space at all, npos + 1 wraps to 0 and the whole text becomes the path.
  const auto path_start = request.find(' ') + 1;
  const std::string path = request.substr(path_start, request.find(' ', path_start) - path_start);
  Answer answer{head_of(404, {"Content-Length: 0"})};
  {
    std::lock_guard lock(mutex_);
    requested_.push_back(path);
    // Copied under the lock, so serve() or clear() running later cannot change this connection's
    // answer.
    if (const auto it = answers_.find(path); it != answers_.end()) answer = it->second;
  }
  bool open = true;
  if (!answer.head.empty()) {
    // The extra CRLF is the blank line that ends the head.
    const std::string head = answer.head + "\r\n";
    open = send_all(client, path, head.data(), head.size(), false);
  }
  for (std::size_t i = 0; open && i < answer.pieces.size(); ++i) {
    // A stop during the gap makes pause() return false, which ends the loop before the next piece.
    if (i > 0 && answer.gap.count() > 0) open = pause(answer.gap);
    open = open && send_all(client, path, answer.pieces[i].data(), answer.pieces[i].size(), true);
  }
  if (open && answer.then == Answer::Then::endless) {
    const std::string filler(64 * 1024, '[');
    // 64 MiB of 64 KiB filler is at most 1024 sends. The loop ends sooner if the client hangs up.
    for (std::uint64_t total = 0; open && total < endless_cap; total += filler.size()) {
      open = send_all(client, path, filler.data(), filler.size(), true);
    }
  } else if (open && answer.then == Answer::Then::stall) {
    // The result is ignored because the connection is closed below either way.
    pause(std::chrono::hours(1));
  }
  std::lock_guard lock(mutex_);
  // The descriptor leaves clients_ under the lock before it is closed, so the destructor never
  // shuts down a number this thread has already released.
  clients_.erase(std::find(clients_.begin(), clients_.end(), client));
  ::close(client);
}

}  // namespace kov::updater::testing
