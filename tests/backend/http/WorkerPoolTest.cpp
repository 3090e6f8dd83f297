/*
 * Checks how a worker pool grows, reuses its threads and shuts down. HeldJobs supplies jobs that
 * block until released, so a test can fix the moment at which it reads the pool's counts; waits
 * are bounded by kBound, so a pool that stalls fails the test instead of hanging it.
 */
#include "tools/backend/http/WorkerPool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "tests/support/Bounds.h"

namespace {

using testing_support::kBound;

// Jobs that hold their worker until released, counting how many run at once.
struct HeldJobs {
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  int finished = 0;
  bool released = false;

  // The job captures `this`, so the HeldJobs must outlive it. Waiting gives the mutex up, which
  // lets further jobs count themselves as running.
  std::function<void()> job() {
    return [this] {
      std::unique_lock lock(mutex);
      ++running;
      changed.notify_all();
      changed.wait(lock, [this] { return released; });
      --running;
      ++finished;
      changed.notify_all();
    };
  }
  // `done` runs with the mutex held and may read the plain counters; it must not lock it again.
  bool waitFor(const std::function<bool()>& done) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, kBound, done);
  }
  void release() {
    std::lock_guard lock(mutex);
    released = true;
    changed.notify_all();
  }
};

TEST(WorkerPoolTest, RunsAsManyHeldJobsAtOnceAsItsLimitAndQueuesTheRest) {
  backend::WorkerPool pool(3);
  HeldJobs jobs;
  for (int i = 0; i < 4; ++i) pool.enqueue(jobs.job());
  ASSERT_TRUE(jobs.waitFor([&] { return jobs.running == 3; }));
  EXPECT_EQ(pool.threadCount(), 3u);
  jobs.release();
  ASSERT_TRUE(jobs.waitFor([&] { return jobs.finished == 4; }));
  EXPECT_EQ(pool.threadCount(), 3u);
  pool.shutdown();
  EXPECT_EQ(pool.threadCount(), 0u);
}

TEST(WorkerPoolTest, StartsNoThreadUntilAJobComesAndReusesAnIdleOne) {
  backend::WorkerPool pool(16);
  EXPECT_EQ(pool.threadCount(), 0u);
  std::atomic<int> done{0};
  for (int i = 1; i <= 5; ++i) {
    pool.enqueue([&] { ++done; });
    // The job has run and its thread waits again.
    const auto deadline = std::chrono::steady_clock::now() + kBound;
    while ((done < i || pool.idleCount() < 1) && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    ASSERT_EQ(done.load(), i);
    ASSERT_EQ(pool.idleCount(), 1u);
  }
  EXPECT_EQ(pool.threadCount(), 1u);
}

TEST(WorkerPoolTest, ShutdownRunsTheJobsAlreadyQueued) {
  std::atomic<int> ran{0};
  {
    backend::WorkerPool pool(1);
    HeldJobs first;
    pool.enqueue(first.job());
    ASSERT_TRUE(first.waitFor([&] { return first.running == 1; }));
    // The single worker is still held, so these three are surely queued when shutdown is called
    // right after the release.
    for (int i = 0; i < 3; ++i) pool.enqueue([&] { ++ran; });
    first.release();
    pool.shutdown();
    EXPECT_EQ(ran.load(), 3);
  }
  EXPECT_EQ(ran.load(), 3);
}

}  // namespace
