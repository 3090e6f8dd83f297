/*
 * Keeps a count behind a mutex in shared state; signal() raises it, and wait() sleeps on the
 * condition variable until it can take one.
 */
#include "platform/runtime/dispatch/Semaphore.h"

#include <condition_variable>
#include <mutex>

namespace rt {

struct Semaphore::State {
  std::mutex mutex;  // guards count
  std::condition_variable available;
  long count = 0;
};

Semaphore::Semaphore(long count) : state_(std::make_shared<State>()) { state_->count = count; }

void Semaphore::signal() {
  std::lock_guard lock(state_->mutex);
  ++state_->count;
  state_->available.notify_one();
}

bool Semaphore::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(state_->mutex);
  if (!waitFor(state_->available, lock, timeout, [this] { return state_->count > 0; })) return false;
  // Still under the lock, so two waiters cannot take the same unit.
  --state_->count;
  return true;
}

}  // namespace rt
