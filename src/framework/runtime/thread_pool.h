#pragma once

// The async runtime: a fixed pool of worker threads running detached tasks.
// Command tasks and update checks run here so that the event loop never
// waits for them. Tasks may run in parallel, in any order; nobody joins or
// cancels them.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace kov::framework {

class ThreadPool {
 public:
  // One worker per logical processor when `workers` is 0.
  explicit ThreadPool(std::size_t workers = 0);
  // Lets the queued tasks finish, then joins the workers.
  ~ThreadPool();
  ThreadPool(const ThreadPool&) = delete;
  ThreadPool& operator=(const ThreadPool&) = delete;

  void spawn(std::function<void()> task);

 private:
  void work();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> queue_;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace kov::framework
