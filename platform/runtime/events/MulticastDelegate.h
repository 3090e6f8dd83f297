#pragma once

// A list of listeners of interface T (an abstract class whose operations have
// default bodies), each with the queue its calls run on. Listeners are held
// weakly: one that has died is skipped and dropped. Owned by the object that
// reports to the listeners; thread-safe, listeners may be added and removed
// while calls are under way.
//
// invoke() fans a call out: it is queued on each listener's queue and returns
// at once; a listener removed before its turn is not called. chain() passes a
// value through the listeners in order, each on its own queue while the caller
// waits (inline when already there); a step may change the value or drop it
// by answering false, which ends the chain.

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <vector>

#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace rt {

template <typename T>
class MulticastDelegate {
 public:
  // A null queue means the main queue. Adding a dead listener does nothing;
  // adding one twice has it called twice.
  void add(std::weak_ptr<T> listener, std::shared_ptr<Queue> queue) {
    auto alive = listener.lock();
    if (!alive) return;
    if (!queue) queue = mainQueue();
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [](const Entry& e) { return e.listener.expired(); });
    entries_.push_back(Entry{std::move(listener), alive.get(), std::move(queue),
                             std::make_shared<std::atomic<bool>>(false)});
  }

  // Removes every registration of the listener, whatever its queue.
  void remove(const T* listener) {
    std::lock_guard lock(mutex_);
    std::erase_if(entries_, [listener](const Entry& e) {
      if (e.key != listener) return false;
      *e.removed = true;
      return true;
    });
  }

  void removeAll() {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_) *e.removed = true;
    entries_.clear();
  }

  // The listeners still alive.
  std::size_t count() const {
    std::lock_guard lock(mutex_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.listener.expired(); }));
  }

  void invoke(std::function<void(T&)> fn) const {
    auto call = std::make_shared<const std::function<void(T&)>>(std::move(fn));
    for (const Entry& e : snapshot()) {
      e.queue->async([listener = e.listener, removed = e.removed, call] {
        if (*removed) return;
        if (auto alive = listener.lock()) (*call)(*alive);
      });
    }
  }

  // Answers false when a step dropped the value.
  template <typename V>
  bool chain(V& value, std::type_identity_t<std::function<bool(T&, V&)>> step) const {
    for (const Entry& e : snapshot()) {
      bool keep = true;
      e.queue->sync([&] {
        if (*e.removed) return;
        if (auto alive = e.listener.lock()) keep = step(*alive, value);
      });
      if (!keep) return false;
    }
    return true;
  }

 private:
  struct Entry {
    std::weak_ptr<T> listener;
    const T* key;  // compared only, never followed
    std::shared_ptr<Queue> queue;
    std::shared_ptr<std::atomic<bool>> removed;
  };

  std::vector<Entry> snapshot() const {
    std::lock_guard lock(mutex_);
    return entries_;
  }

  mutable std::mutex mutex_;  // guards entries_
  std::vector<Entry> entries_;
};

}  // namespace rt
