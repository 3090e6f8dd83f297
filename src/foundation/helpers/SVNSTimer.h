#pragma once

// SVNSTimer: a restartable timer. It keeps an interval, a target, a selector
// (the call made on the target at each firing), user info and whether it
// repeats; startTime() schedules a new rt::Timer with them on the current
// queue (the main queue when the caller is on no queue), stopTime() stops it.
// Time runs on rt::Clock, so tests drive it with the manual clock.
//
// The wrapper holds its target weakly, and so does the scheduled timer: a
// target that goes away is simply not called any more (no retain cycle between
// a controller and its timer). Owned by its creator (shared_ptr); stopped when
// destroyed. Used from one queue at a time; nothing fails.

#include <functional>
#include <memory>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/Timer.h"

class SVNSTimer : public std::enable_shared_from_this<SVNSTimer> {
 public:
  // Called at each firing with the target and the timer's user info.
  using Selector = std::function<void(rt::Object& target, const rt::Json& userInfo)>;

  // A new wrapper after initWithFireDate.
  static std::shared_ptr<SVNSTimer> create(double seconds, const std::shared_ptr<rt::Object>& target,
                                           Selector selector, rt::Json userInfo, bool repeats);
  ~SVNSTimer();

  // Stores the values; no timer is scheduled yet. The first argument is the
  // interval in seconds.
  void initWithFireDate(double seconds, const std::shared_ptr<rt::Object>& target, Selector selector,
                        rt::Json userInfo, bool repeats);

  // Stops the timer kept so far, then schedules a new one.
  void startTime();
  // Invalidates the kept timer, if any.
  void stopTime();
  // No caller: kept because the timer's owner may restart it.
  void resetTime();

  const std::shared_ptr<rt::Timer>& timer() const { return timer_; }
  // Invalidates and drops the timer kept so far, then keeps the given one.
  // No caller: kept because the timer and its fields below are settable by its owner.
  void setTimer(std::shared_ptr<rt::Timer> timer);
  double seconds() const { return seconds_; }
  void setSeconds(double value) { seconds_ = value; }
  std::shared_ptr<rt::Object> target() const { return target_.lock(); }
  void setTarget(const std::shared_ptr<rt::Object>& value) { target_ = value; }
  const Selector& selector() const { return selector_; }
  void setSelector(Selector value) { selector_ = std::move(value); }
  const rt::Json& userInfo() const { return userInfo_; }
  void setUserInfo(rt::Json value) { userInfo_ = std::move(value); }
  bool repeats() const { return repeats_; }
  void setRepeats(bool value) { repeats_ = value; }

 private:
  std::shared_ptr<rt::Timer> timer_;
  double seconds_ = 0;
  std::weak_ptr<rt::Object> target_;
  Selector selector_;
  rt::Json userInfo_;
  bool repeats_ = false;
};
