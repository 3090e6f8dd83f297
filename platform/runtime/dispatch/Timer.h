#pragma once

// A timer on rt::Clock: after `interval` it queues its work on its queue, once
// or, when it repeats, again every `interval` on the same grid of deadlines
// (a firing that comes late does not shift later ones; deadlines missed while
// the timer waited are skipped, so one late turn fires once). The timer service
// keeps a scheduled timer alive until it is invalidated or, for a one-shot
// timer, until it has fired; invalidate() also releases the work and what it
// captured. A one-shot timer is invalid from the moment its work starts. On the
// manual clock a timer fires only when advance() reaches it.
// Thread-safe; the work runs on the timer's queue, never while a lock is held.

#include <functional>
#include <memory>
#include <mutex>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/Queue.h"

namespace rt {

class Timer : public std::enable_shared_from_this<Timer> {
 public:
  // Makes and schedules a timer; a null queue means the main queue. A repeating
  // timer's interval is at least 0.1 ms.
  static std::shared_ptr<Timer> create(Clock::Duration interval, bool repeats,
                                       std::shared_ptr<Queue> queue, Queue::Work work);

  // Stops the timer for good; work already queued by it does not run.
  void invalidate();
  bool isValid() const;
  // Runs the work now on the calling thread, as if the timer had fired; a
  // one-shot timer is then invalid. Nothing happens when it is invalid already.
  void fire();
  // Moves the next firing to `date`; a repeating timer keeps its interval from there.
  void setFireDate(Clock::TimePoint date);
  Clock::TimePoint fireDate() const;
  Clock::Duration timeInterval() const { return interval_; }
  bool repeats() const { return repeats_; }

  // Only create() can make the key, so every timer is shared.
  class Key {
    friend class Timer;
    Key() = default;
  };
  Timer(Key, Clock::Duration interval, bool repeats, std::shared_ptr<Queue> queue, Queue::Work work);

 private:
  friend class TimerService;

  // The timer service found the timer due: queue one firing on the timer's queue.
  void queueFiring();
  // Takes the work for one firing, or nothing when the timer is no longer valid.
  Queue::Work takeFiring();

  const Clock::Duration interval_;
  const bool repeats_;
  const std::shared_ptr<Queue> queue_;
  mutable std::mutex mutex_;  // guards everything below
  Queue::Work work_;
  bool valid_ = true;
  Clock::TimePoint fireDate_{};
};

}  // namespace rt
