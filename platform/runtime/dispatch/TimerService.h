#pragma once

// Keeps the scheduled timers in deadline order and fires them when rt::Clock
// reaches them: on real time from a thread of its own, on the manual clock from
// within Clock::advance() (so what an advance made due has been queued on the
// timers' queues before advance() returns) and at once for a timer scheduled
// already due. Firing queues the timer's work; it never runs it. Internal to
// Timer; a process-wide singleton whose reset invalidates every timer.
// Thread-safe.

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <utility>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace rt {

class Timer;

class TimerService {
 public:
  static TimerService& shared();

  // Schedules the timer for `deadline`, replacing its earlier schedule.
  void schedule(std::shared_ptr<Timer> timer, Clock::TimePoint deadline);
  void unschedule(const Timer* timer);
  // The earliest deadline scheduled, or nothing.
  std::optional<Clock::TimePoint> nextDeadline();

 private:
  // Deadline, then order of scheduling among equal deadlines.
  using Slot = std::pair<Clock::TimePoint, std::uint64_t>;

  TimerService();
  [[noreturn]] void loop();
  void fireDue(Clock::TimePoint now);
  void wakeThread();
  void reset();
  void unscheduleLocked(const Timer* timer);

  std::mutex firing_;  // held through fireDue(), so that due timers fire in deadline order
  std::mutex mutex_;   // guards slots_, slotOf_ and nextSeq_
  std::condition_variable changed_;
  std::map<Slot, std::shared_ptr<Timer>> slots_;
  std::unordered_map<const Timer*, Slot> slotOf_;
  std::uint64_t nextSeq_ = 0;
  ResetHook resetHook_;
};

}  // namespace rt
