/*
 * Hands a timer to the timer service with its deadline and, when the service finds it due, posts a
 * firing to the timer's queue. That firing and a direct fire() both get the work through
 * takeFiring(), which checks validity under the mutex, so a one-shot timer's work is handed out at
 * most once.
 */
#include "platform/runtime/dispatch/Timer.h"

#include <algorithm>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/TimerService.h"

namespace rt {
namespace {
constexpr Clock::Duration kShortestRepeat = std::chrono::microseconds(100);
}

std::shared_ptr<Timer> Timer::create(Clock::Duration interval, bool repeats,
                                     std::shared_ptr<Queue> queue, Queue::Work work) {
  // The service divides by a repeating timer's interval, so an interval of 0 is raised to 100
  // microseconds here.
  if (repeats) interval = std::max(interval, kShortestRepeat);
  if (!queue) queue = mainQueue();
  auto timer = std::make_shared<Timer>(Key(), interval, repeats, std::move(queue), std::move(work));
  TimerService::shared().schedule(timer, Clock::shared().now() + interval);
  return timer;
}

Timer::Timer(Key, Clock::Duration interval, bool repeats, std::shared_ptr<Queue> queue, Queue::Work work)
    : interval_(interval), repeats_(repeats), queue_(std::move(queue)), work_(std::move(work)) {}

void Timer::invalidate() {
  Queue::Work released;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    valid_ = false;
    released = std::move(work_);
  }
  // Called with mutex_ released: schedule() takes the service's lock first and the timer's second,
  // so the reverse order here could deadlock.
  TimerService::shared().unschedule(this);
  // `released` dies here, outside the lock: its captures may own this timer.
}

bool Timer::isValid() const {
  std::lock_guard lock(mutex_);
  return valid_;
}

void Timer::fire() {
  if (!repeats_) TimerService::shared().unschedule(this);
  if (auto work = takeFiring()) work();
}

void Timer::setFireDate(Clock::TimePoint date) {
  if (!isValid()) return;
  TimerService::shared().schedule(shared_from_this(), date);
}

Clock::TimePoint Timer::fireDate() const {
  std::lock_guard lock(mutex_);
  return fireDate_;
}

void Timer::queueFiring() {
  queue_->async([self = shared_from_this()] {
    if (auto work = self->takeFiring()) work();
  });
}

Queue::Work Timer::takeFiring() {
  std::lock_guard lock(mutex_);
  if (!valid_) return nullptr;
  // A copy, since later firings need the work again.
  if (repeats_) return work_;
  valid_ = false;
  Queue::Work work = std::move(work_);
  work_ = nullptr;
  return work;
}

}  // namespace rt
