#pragma once

// HeldCalls: the call bookkeeping of an area manager (relations, me, personal
// space, friend zone, class circle). It keeps each call (a HeldCall) from its
// start until the call ends itself, then lets it go on the main queue after
// the reply in hand has returned; cancelAll() at the manager's end stops the
// calls still out. onCaller() makes a manager's completion report on the
// queue the manager was called on, and only until dropReports().
//
// Owned by its manager (a member); the destructor cancels and drops. Calls
// are held, ended and cancelled on the main queue; reports may be made on
// any queue.

#include <atomic>
#include <functional>
#include <memory>
#include <set>
#include <type_traits>
#include <utility>

class HeldCall;
namespace rt {
class Queue;
}

class HeldCalls {
 public:
  HeldCalls();
  ~HeldCalls();
  HeldCalls(const HeldCalls&) = delete;
  HeldCalls& operator=(const HeldCalls&) = delete;

  // Keeps the call until it ends itself or is cancelled; returns it.
  template <class Call>
  std::shared_ptr<Call> hold(std::shared_ptr<Call> call) {
    keep(call);
    return call;
  }

  // `done` to be run on the queue current now (else `fallback`, else the
  // main queue) with each report's values, unless dropReports() came before
  // it ran there. An empty `done` makes a completion that does nothing.
  template <class... Args>
  std::function<void(Args...)> onCaller(std::function<void(Args...)> done,
                                        std::shared_ptr<rt::Queue> fallback = nullptr) const {
    if (!done) return [](Args...) {};
    return [caller = callerOf(std::move(fallback)), done = std::move(done)](Args... args) {
      caller.post([done, ... values = std::decay_t<Args>(std::forward<Args>(args))] { done(values...); });
    };
  }

  // Cancels the calls still held and lets them go; their replies reach nobody.
  void cancelAll();
  // Reports not yet run on their queue, and any made later, are dropped.
  void dropReports();

 private:
  // Where a completion reports: its queue, while reports are open.
  struct Caller {
    std::shared_ptr<rt::Queue> queue;
    std::shared_ptr<const std::atomic<bool>> open;
    void post(std::function<void()> report) const;
  };

  Caller callerOf(std::shared_ptr<rt::Queue> fallback) const;
  void keep(const std::shared_ptr<HeldCall>& call);
  void release(const std::shared_ptr<HeldCall>& call);

  std::set<std::shared_ptr<HeldCall>> calls_;  // main queue only
  std::shared_ptr<std::atomic<bool>> open_;
};
