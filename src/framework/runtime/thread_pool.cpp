/*
 * Runs submitted tasks on worker threads that share one queue under one mutex. Spawn appends a
 * task and wakes one worker; each worker waits until there is work or the pool is stopping. A
 * worker returns only once the queue is empty, so tasks queued before destruction still run before
 * the join.
 */
#include "framework/runtime/thread_pool.h"

#include <algorithm>

namespace kov::framework {

ThreadPool::ThreadPool(std::size_t workers) {
  // hardware_concurrency may report 0, so at least one worker is made.
  if (workers == 0) workers = std::max(1u, std::thread::hardware_concurrency());
  workers_.reserve(workers);
  for (std::size_t i = 0; i < workers; ++i) workers_.emplace_back([this] { work(); });
}

ThreadPool::~ThreadPool() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_) worker.join();
}

void ThreadPool::spawn(std::function<void()> task) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(task));
  }
  wake_.notify_one();
}

void ThreadPool::work() {
  for (;;) {
    std::function<void()> task;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
      // Reached with an empty queue only after stopping is set.
      if (queue_.empty()) return;
      task = std::move(queue_.front());
      queue_.pop_front();
    }
    task();
  }
}

}  // namespace kov::framework
