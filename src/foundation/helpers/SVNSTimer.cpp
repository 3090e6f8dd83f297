/*
 * Runs at most one kept rt::Timer built from stored settings. The settings are read only when
 * startTime builds a timer, so a value changed through a setter takes effect at the next start,
 * not in a timer already running.
 */
#include "foundation/helpers/SVNSTimer.h"

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/Queue.h"

std::shared_ptr<SVNSTimer> SVNSTimer::create(double seconds, const std::shared_ptr<rt::Object>& target,
                                             Selector selector, rt::Json userInfo, bool repeats) {
  auto timer = std::make_shared<SVNSTimer>();
  timer->initWithFireDate(seconds, target, std::move(selector), std::move(userInfo), repeats);
  return timer;
}

void SVNSTimer::initWithFireDate(double seconds, const std::shared_ptr<rt::Object>& target, Selector selector,
                                 rt::Json userInfo, bool repeats) {
  seconds_ = seconds;
  target_ = target;
  selector_ = std::move(selector);
  userInfo_ = std::move(userInfo);
  repeats_ = repeats;
}

SVNSTimer::~SVNSTimer() { stopTime(); }

void SVNSTimer::startTime() {
  stopTime();
  // The firing takes the values as they are now, as the platform timer does.
  auto fire = [target = target_, selector = selector_, userInfo = userInfo_] {
    // Locking keeps the target alive for the length of the call; a target already gone or an empty
    // selector makes the firing do nothing.
    auto alive = target.lock();
    if (alive && selector) selector(*alive, userInfo);
  };
  timer_ = rt::Timer::create(rt::seconds(seconds_), repeats_, rt::currentQueue(), std::move(fire));
}

void SVNSTimer::stopTime() {
  // The pointer stays in timer_, so timer() still answers the stopped timer until startTime or
  // setTimer replaces it.
  if (timer_) timer_->invalidate();
}

void SVNSTimer::resetTime() {
  stopTime();
  startTime();
}

void SVNSTimer::setTimer(std::shared_ptr<rt::Timer> timer) {
  if (timer_) timer_->invalidate();
  timer_ = std::move(timer);
}
