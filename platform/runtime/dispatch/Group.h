#pragma once

// A dispatch group: counts pieces of work in flight (enter/leave) and tells
// when the count is back at zero, by running notify() work on a queue or by
// releasing wait(). A handle: copies share one group, so a copy may be captured
// by work that outlives the caller. Thread-safe. A leave() without a matching
// enter() is logged and ignored.

#include <chrono>
#include <functional>
#include <memory>

#include "platform/runtime/dispatch/Queue.h"
#include "platform/runtime/dispatch/Wait.h"

namespace rt {

class Group {
 public:
  Group();

  void enter();
  void leave();
  // Queues `work` on `queue` once the group is empty (at once if it is now).
  void notify(std::shared_ptr<Queue> queue, Queue::Work work);
  // Blocks until the group is empty; false when `timeout` (real time) passed first.
  bool wait(std::chrono::milliseconds timeout = kWaitForever);
  // Queues `work` on `queue` as a member of the group.
  void async(std::shared_ptr<Queue> queue, Queue::Work work);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace rt
