#include "platform/runtime/dispatch/TimerService.h"

#include <pthread.h>

#include <vector>

#include "platform/runtime/dispatch/NextTimerDeadline.h"
#include "platform/runtime/dispatch/Timer.h"

namespace rt {

TimerService& TimerService::shared() {
  static TimerService* service = [] {
    auto* made = new TimerService();  // lives for the whole process, as does its thread
    Clock::shared().addAdvanceListener([made](Clock::TimePoint now) {
      made->fireDue(now);
      // Back on real time the thread recomputes its wait; on the manual clock
      // it waits for that change of mode, not for time, so an advance (a
      // test's or a bench's, thousands of them) need not wake it.
      if (!Clock::shared().isManual()) made->wakeThread();
    });
    std::thread thread([made] { made->loop(); });
    ::pthread_setname_np(thread.native_handle(), "timers");
    thread.detach();
    return made;
  }();
  service->resetHook_.arm();
  return *service;
}

TimerService::TimerService() : resetHook_([this] { reset(); }) {}

void TimerService::schedule(std::shared_ptr<Timer> timer, Clock::TimePoint deadline) {
  {
    std::lock_guard lock(mutex_);
    unscheduleLocked(timer.get());
    {
      // An invalidate() racing with this call has either run (skip) or will unschedule.
      std::lock_guard timerLock(timer->mutex_);
      if (!timer->valid_) return;
      timer->fireDate_ = deadline;
    }
    Slot slot{deadline, nextSeq_++};
    slotOf_[timer.get()] = slot;
    slots_.emplace(slot, std::move(timer));
    // A new earliest deadline shortens the thread's wait (on real time only).
    if (slots_.begin()->first == slot && !Clock::shared().isManual()) changed_.notify_all();
  }
  auto now = Clock::shared().now();
  if (deadline <= now) fireDue(now);
}

std::optional<Clock::TimePoint> TimerService::nextDeadline() {
  std::lock_guard lock(mutex_);
  if (slots_.empty()) return std::nullopt;
  return slots_.begin()->first.first;
}

void TimerService::wakeThread() {
  std::lock_guard lock(mutex_);
  changed_.notify_all();
}

void TimerService::unschedule(const Timer* timer) {
  std::lock_guard lock(mutex_);
  unscheduleLocked(timer);
}

void TimerService::unscheduleLocked(const Timer* timer) {
  auto found = slotOf_.find(timer);
  if (found == slotOf_.end()) return;
  slots_.erase(found->second);
  slotOf_.erase(found);
}

void TimerService::fireDue(Clock::TimePoint now) {
  std::lock_guard firing(firing_);
  for (;;) {
    std::shared_ptr<Timer> timer;
    {
      std::lock_guard lock(mutex_);
      if (slots_.empty() || slots_.begin()->first.first > now) return;
      auto first = slots_.begin();
      Clock::TimePoint deadline = first->first.first;
      timer = first->second;
      slotOf_.erase(timer.get());
      slots_.erase(first);
      if (timer->repeats_) {
        // Stay on the timer's grid; deadlines already behind `now` are skipped.
        auto missed = (now - deadline) / timer->interval_;
        Slot next{deadline + (missed + 1) * timer->interval_, nextSeq_++};
        slotOf_[timer.get()] = next;
        {
          std::lock_guard timerLock(timer->mutex_);
          timer->fireDate_ = next.first;
        }
        slots_.emplace(next, timer);
      }
    }
    timer->queueFiring();
  }
}

void TimerService::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // On the manual clock only advance() moves time, and it fires what falls due.
    if (slots_.empty() || Clock::shared().isManual()) {
      changed_.wait(lock);
    } else {
      const Clock::TimePoint next = slots_.begin()->first.first;  // a copy: the slot may go meanwhile
      changed_.wait_until(lock, next);
    }
    lock.unlock();
    if (!Clock::shared().isManual()) fireDue(Clock::shared().now());
    lock.lock();
  }
}

void TimerService::reset() {
  std::vector<std::shared_ptr<Timer>> timers;
  {
    std::lock_guard firing(firing_);
    std::lock_guard lock(mutex_);
    for (auto& [slot, timer] : slots_) timers.push_back(timer);
    slots_.clear();
    slotOf_.clear();
  }
  for (auto& timer : timers) timer->invalidate();
}

std::optional<Clock::TimePoint> nextTimerDeadline() { return TimerService::shared().nextDeadline(); }

}  // namespace rt
