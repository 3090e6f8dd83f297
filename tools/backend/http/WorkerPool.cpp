#include "tools/backend/http/WorkerPool.h"

#include <utility>

namespace backend {

WorkerPool::WorkerPool(std::size_t limit) : limit_(limit < 1 ? 1 : limit) {}

WorkerPool::~WorkerPool() { shutdown(); }

void WorkerPool::enqueue(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
    // A waiting thread takes one queued job; more jobs than waiting threads
    // would wait for a busy one, so a thread is started while any may be.
    if (jobs_.size() > waiting_ && threads_.size() < limit_) threads_.emplace_back([this] { work(); });
  }
  ready_.notify_one();
}

void WorkerPool::shutdown() {
  std::vector<std::thread> threads;
  {
    std::lock_guard lock(mutex_);
    shuttingDown_ = true;
    threads.swap(threads_);
  }
  ready_.notify_all();
  for (auto& thread : threads) thread.join();
}

std::size_t WorkerPool::threadCount() const {
  std::lock_guard lock(mutex_);
  return threads_.size();
}

std::size_t WorkerPool::idleCount() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

void WorkerPool::work() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      ++waiting_;
      ready_.wait(lock, [this] { return !jobs_.empty() || shuttingDown_; });
      --waiting_;
      if (jobs_.empty()) return;  // shutting down, nothing left to run
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    job();
  }
}

}  // namespace backend
