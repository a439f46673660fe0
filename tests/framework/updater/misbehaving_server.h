#pragma once

// A raw HTTP server on the loopback address whose answers misbehave as told:
// endless bodies, stalls, trickles. It counts what it sends, so a test can
// tell how much the client read before it let go.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kov::updater::testing {

struct Answer {
  enum class Then { close, endless, stall };

  // Status line and header lines, each ending in CRLF; empty: not even a head.
  std::string head;
  std::vector<std::string> pieces = {};  // the body, sent one piece at a time
  std::chrono::milliseconds gap{0};      // before each piece but the first
  Then then = Then::close;               // after the body: hang up, send filler forever, or go silent
};

// "HTTP/1.1 <status>\r\n" and the headers, without a length unless one is
// among them: the body then ends when the connection does.
std::string head_of(int status, const std::vector<std::string>& headers = {});

// A well-behaved answer: 200 with its length.
Answer complete(const std::string& body);

class MisbehavingServer {
 public:
  // A filler stream stops here, so that a client that never lets go cannot
  // hold a test forever.
  static constexpr std::uint64_t endless_cap = std::uint64_t{64} << 20;

  MisbehavingServer();
  ~MisbehavingServer();

  void serve(const std::string& path, Answer answer);
  // Forgets every answer and count, for the next case.
  void clear();
  std::string url(const std::string& path) const;
  // Body bytes sent on `path` so far, over all its requests.
  std::uint64_t sent(const std::string& path) const;
  std::vector<std::string> requested() const;

 private:
  void accept_loop();
  void answer(int client);
  // Waits `gap` unless the server stops first; false when it stops.
  bool pause(std::chrono::milliseconds gap);
  bool send_all(int client, const std::string& path, const char* data, std::size_t size, bool body);

  int listener_ = -1;
  int port_ = 0;
  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  std::map<std::string, Answer> answers_;
  std::map<std::string, std::uint64_t> sent_;
  std::vector<std::string> requested_;
  std::vector<int> clients_;
  std::vector<std::thread> threads_;
  std::thread acceptor_;
};

}  // namespace kov::updater::testing
