#pragma once

// A counting semaphore. A handle: copies share one semaphore, so a copy may be
// signalled by work that outlives the waiter. Thread-safe.

#include <chrono>
#include <memory>

#include "platform/runtime/dispatch/Wait.h"

namespace rt {

class Semaphore {
 public:
  explicit Semaphore(long count = 0);

  // Adds one to the count, waking one waiter.
  void signal();
  // Takes one from the count, first waiting while it is zero; false when
  // `timeout` (real time) passed first, and then the count is left alone.
  bool wait(std::chrono::milliseconds timeout = kWaitForever);

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace rt
