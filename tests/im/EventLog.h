/*
 * Collects event names from whichever thread reports them and lets a test thread block until a
 * wanted one is there. One mutex guards the list, and add() wakes all waiters, which then check
 * their own condition again. Events are never removed, so a wait looks at the whole history and
 * returns at once for something heard earlier.
 */
#pragma once

// A thread-safe list of event names that tests wait on with a bounded wait.

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

class EventLog {
 public:
  void add(std::string event) {
    std::lock_guard lock(mutex_);
    events_.push_back(std::move(event));
    changed_.notify_all();
  }
  // Returns false when the time runs out, so the result has to be checked. The condition is tested
  // before sleeping, and an event added before the call is not missed.
  bool waitFor(const std::string& event, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return std::find(events_.begin(), events_.end(), event) != events_.end(); });
  }
  // Until the event has been heard `times` times or more.
  bool waitForTimes(const std::string& event, size_t times,
                    std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      return static_cast<size_t>(std::count(events_.begin(), events_.end(), event)) >= times;
    });
  }
  // For events whose tail is not known in advance, such as an id or an error code.
  bool waitForPrefix(const std::string& prefix, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] {
      return std::any_of(events_.begin(), events_.end(), [&](const std::string& e) { return e.starts_with(prefix); });
    });
  }
  bool waitForCount(size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, timeout, [&] { return events_.size() >= count; });
  }
  // A copy made under the lock, so the caller can walk through it while other threads go on
  // adding.
  std::vector<std::string> events() const {
    std::lock_guard lock(mutex_);
    return events_;
  }
  size_t count(const std::string& event) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(std::count(events_.begin(), events_.end(), event));
  }
  size_t countPrefix(const std::string& prefix) const {
    std::lock_guard lock(mutex_);
    return static_cast<size_t>(
        std::count_if(events_.begin(), events_.end(), [&](const std::string& e) { return e.starts_with(prefix); }));
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> events_;
};
