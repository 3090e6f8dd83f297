#pragma once

// Bounded waits on a condition variable, shared by sync(), groups, semaphores
// and operation queues. kWaitForever waits without a limit. Waits use real time
// (steady_clock), never the manual clock: they guard threads, not behaviour.
// whenReleased() makes a marker to capture in queued work, so that a waiter is
// told when the work is over whether it ran or was dropped unrun.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace rt {

inline constexpr std::chrono::milliseconds kWaitForever = std::chrono::milliseconds::max();

// Waits until done() holds or the time-out passes; answers done().
template <typename Predicate>
bool waitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
             std::chrono::milliseconds timeout, Predicate done) {
  if (timeout == kWaitForever) {
    cv.wait(lock, done);
    return true;
  }
  return cv.wait_for(lock, timeout, done);
}

// A marker that calls `done` once, when its last copy is destroyed.
inline std::shared_ptr<void> whenReleased(std::function<void()> done) {
  return std::shared_ptr<void>(nullptr, [done = std::move(done)](void*) { done(); });
}

}  // namespace rt
