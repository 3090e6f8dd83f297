#pragma once

// The worker threads of one stand-in HTTP server (cpp-httplib's TaskQueue):
// at most `limit` threads, each started only when a request arrives while
// every thread already started is busy. A test starts the stand-in's seven
// servers and most of them see a request or two, so threads made up front
// (the library's ThreadPool) were mostly started and ended unused; under the
// sanitizers each costs mappings and TLB flushes. The same number of requests
// can be served at once, a held one included.
//
// enqueue() from the server's listening thread; shutdown() once, then the
// pool is dropped by the server. Jobs queued before shutdown() still run.

#include <httplib.h>

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace backend {

class WorkerPool : public httplib::TaskQueue {
 public:
  explicit WorkerPool(std::size_t limit);
  ~WorkerPool() override;
  WorkerPool(const WorkerPool&) = delete;
  WorkerPool& operator=(const WorkerPool&) = delete;

  void enqueue(std::function<void()> job) override;
  void shutdown() override;

  // Threads started and not yet joined by shutdown().
  std::size_t threadCount() const;
  // Threads waiting for a job.
  std::size_t idleCount() const;

 private:
  void work();

  const std::size_t limit_;
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  std::size_t waiting_ = 0;
  bool shuttingDown_ = false;
};

}  // namespace backend
