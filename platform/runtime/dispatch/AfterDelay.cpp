#include "platform/runtime/dispatch/AfterDelay.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/core/UntilExit.h"

namespace rt {
namespace {

// The pending target-bound calls, by target address, so that they can be cancelled.
class PerformRequests {
 public:
  static PerformRequests& shared() {
    auto& requests = rt::untilExit<PerformRequests>();
    requests.resetHook_.arm();
    return requests;
  }

  // Registers a request before its timer exists, since a timer may fire the
  // moment it is made; attach() then hands over the timer.
  std::uint64_t add(const void* target, std::string selector) {
    std::lock_guard lock(mutex_);
    std::uint64_t id = nextId_++;
    pending_[target].emplace(id, Request{std::move(selector), nullptr});
    return id;
  }

  void attach(const void* target, std::uint64_t id, std::shared_ptr<Timer> timer) {
    {
      std::lock_guard lock(mutex_);
      if (Request* request = find(target, id)) {
        request->timer = std::move(timer);
        return;
      }
    }
    timer->invalidate();  // cancelled (or fired) meanwhile
  }

  // Forgets a request that fired; answers false when it had been cancelled.
  bool remove(const void* target, std::uint64_t id) {
    std::lock_guard lock(mutex_);
    auto found = pending_.find(target);
    if (found == pending_.end()) return false;
    const auto removed = found->second.erase(id);
    if (found->second.empty()) pending_.erase(found);
    return removed > 0;
  }

  // Cancels the target's requests, all of them or those of one selector.
  void cancel(const void* target, const std::string* selector) {
    std::vector<std::shared_ptr<Timer>> cancelled;
    {
      std::lock_guard lock(mutex_);
      auto found = pending_.find(target);
      if (found == pending_.end()) return;
      auto& requests = found->second;
      for (auto it = requests.begin(); it != requests.end();) {
        if (selector && it->second.selector != *selector) {
          ++it;
          continue;
        }
        if (it->second.timer) cancelled.push_back(std::move(it->second.timer));
        it = requests.erase(it);
      }
      if (found->second.empty()) pending_.erase(found);
    }
    for (auto& timer : cancelled) timer->invalidate();
  }


 private:
  struct Request {
    std::string selector;
    std::shared_ptr<Timer> timer;  // null until attached
  };

  Request* find(const void* target, std::uint64_t id) {
    auto found = pending_.find(target);
    if (found == pending_.end()) return nullptr;
    auto request = found->second.find(id);
    return request == found->second.end() ? nullptr : &request->second;
  }

  friend PerformRequests& rt::untilExit<PerformRequests>();
  PerformRequests() : resetHook_([this] { clear(); }) {}

  void clear() {
    std::map<const void*, std::map<std::uint64_t, Request>> dropped;
    {
      std::lock_guard lock(mutex_);
      dropped.swap(pending_);
    }
    for (auto& [target, requests] : dropped) {
      for (auto& [id, request] : requests) {
        if (request.timer) request.timer->invalidate();
      }
    }
  }

  std::mutex mutex_;  // guards pending_ and nextId_
  // By target, then by id: a target may have thousands pending (a location
  // track's fixes), each removed as it fires.
  std::map<const void*, std::map<std::uint64_t, Request>> pending_;
  std::uint64_t nextId_ = 1;
  ResetHook resetHook_;
};

}  // namespace

void performAfterDelay(std::weak_ptr<void> target, Clock::Duration delay, Queue::Work work,
                       std::shared_ptr<Queue> queue) {
  performAfterDelay(std::move(target), std::string(), delay, std::move(work), std::move(queue));
}

void performAfterDelay(std::weak_ptr<void> target, std::string selector, Clock::Duration delay,
                       Queue::Work work, std::shared_ptr<Queue> queue) {
  auto alive = target.lock();
  if (!alive) return;
  const void* key = alive.get();
  alive.reset();
  auto& requests = PerformRequests::shared();
  const std::uint64_t id = requests.add(key, std::move(selector));
  auto fired = [key, id, target = std::move(target), work = std::move(work)] {
    if (!PerformRequests::shared().remove(key, id)) return;  // cancelled
    if (auto keepAlive = target.lock()) work();
  };
  requests.attach(key, id, Timer::create(delay, false, std::move(queue), std::move(fired)));
}

void cancelPreviousPerformRequests(const void* target) { PerformRequests::shared().cancel(target, nullptr); }

void cancelPreviousPerformRequests(const void* target, const std::string& selector) {
  PerformRequests::shared().cancel(target, &selector);
}

void afterDelay(Clock::Duration delay, std::shared_ptr<Queue> queue, Queue::Work work) {
  Timer::create(delay, false, std::move(queue), std::move(work));
}

}  // namespace rt
