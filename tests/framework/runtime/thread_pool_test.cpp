/*
 * Tests a thread pool. Two tasks that each wait for the other's start show that two workers run at
 * the same time. A pool ended by leaving its scope must first have run all hundred queued tasks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>

#include "framework/runtime/thread_pool.h"

namespace kov::framework {
namespace {

using namespace std::chrono_literals;

TEST(ThreadPool, RunsTasksInParallel) {
  ThreadPool pool(2);
  // Each task waits for the other: only parallel workers let both finish.
  std::promise<void> first_started, second_started;
  auto first = first_started.get_future().share();
  auto second = second_started.get_future().share();
  std::promise<bool> first_done, second_done;
  pool.spawn([&] {
    first_started.set_value();
    // Waits at most 30 seconds, so a pool that ran tasks one at a time yields false instead of
    // hanging.
    first_done.set_value(second.wait_for(30s) == std::future_status::ready);
  });
  pool.spawn([&] {
    second_started.set_value();
    second_done.set_value(first.wait_for(30s) == std::future_status::ready);
  });
  EXPECT_TRUE(first_done.get_future().get());
  EXPECT_TRUE(second_done.get_future().get());
}

TEST(ThreadPool, RunsEveryQueuedTaskBeforeItEnds) {
  std::atomic<int> ran{0};
  {
    ThreadPool pool(3);
    for (int i = 0; i < 100; ++i) pool.spawn([&] { ++ran; });
  }
  EXPECT_EQ(ran, 100);
}

}  // namespace
}  // namespace kov::framework
