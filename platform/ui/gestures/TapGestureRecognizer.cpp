/*
 * Counts completed taps, with a timer bridging the gap between one and the next. touchesBegan
 * stops the timer and tracks the finger count, touchesMoved fails on drift, and touchesEnded
 * either recognises the gesture or starts the timer again. If the timer fires while more taps are
 * awaited, the gesture fails.
 */
#include "platform/ui/gestures/TapGestureRecognizer.h"

#include <cmath>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/ui/input/Touch.h"

namespace ui {

void TapGestureRecognizer::touchesBegan(const TouchSet&, const std::shared_ptr<Event>&) {
  stopIntervalTimer();
  // Fingers may land one after another, so the peak count is kept and compared with the required
  // number when they lift.
  mostTouches_ = std::max(mostTouches_, trackedTouches().size());
  if (mostTouches_ > static_cast<std::size_t>(touchesRequired_)) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  // Measured again for each finger that lands, as the new finger moves the shared location and
  // would otherwise look like drift.
  start_ = locationInView(nullptr);
}

void TapGestureRecognizer::touchesMoved(const TouchSet&, const std::shared_ptr<Event>&) {
  Point p = locationInView(nullptr);
  if (std::hypot(p.x - start_.x, p.y - start_.y) > kAllowableMovement)
    setState(GestureRecognizerState::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>&) {
  if (touches.size() < trackedTouches().size()) return;  // fingers still down
  if (mostTouches_ != static_cast<std::size_t>(touchesRequired_)) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  ++taps_;
  // The next tap counts its own fingers from zero.
  mostTouches_ = 0;
  if (taps_ >= tapsRequired_) {
    setState(GestureRecognizerState::Recognized);
  } else {
    startIntervalTimer();
  }
}

bool TapGestureRecognizer::isAwaitingMoreTouches() const {
  return state() == GestureRecognizerState::Possible && taps_ > 0 && taps_ < tapsRequired_;
}

void TapGestureRecognizer::startIntervalTimer() {
  // A weak reference, so a pending timer does not keep the recognizer alive.
  std::weak_ptr<TapGestureRecognizer> weak = self<TapGestureRecognizer>();
  intervalTimer_ = rt::Timer::create(rt::seconds(kMaximumTapInterval), false, rt::mainQueue(),
                                     rt::weakCallback(weak, [](TapGestureRecognizer& tap) {
                                       if (!tap.isAwaitingMoreTouches()) return;
                                       tap.taps_ = 0;  // no longer awaiting: the failure resets it
                                       tap.setState(GestureRecognizerState::Failed);
                                       tap.finishIfDone();
                                     }));
}

void TapGestureRecognizer::stopIntervalTimer() {
  if (intervalTimer_) intervalTimer_->invalidate();
  intervalTimer_.reset();
}

void TapGestureRecognizer::reset() {
  stopIntervalTimer();
  taps_ = 0;
  mostTouches_ = 0;
  GestureRecognizer::reset();
}

}  // namespace ui
