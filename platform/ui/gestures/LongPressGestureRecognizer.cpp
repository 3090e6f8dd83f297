/*
 * Starts a timer when the required number of fingers is down and begins the gesture when it fires.
 * Until then an extra finger, a drift beyond allowableMovement_ or a lift fails it; afterwards
 * moves report Changed and the first lift reports Ended. The timer belongs to one press, so
 * reset() stops it before the next.
 */
#include "platform/ui/gestures/LongPressGestureRecognizer.h"

#include <cmath>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"

namespace ui {

void LongPressGestureRecognizer::touchesBegan(const TouchSet&, const std::shared_ptr<Event>&) {
  std::size_t down = trackedTouches().size();
  if (down > static_cast<std::size_t>(touchesRequired_)) {
    stopTimer();
    // Once the press has begun, setState ignores Failed, so a later extra finger does not stop it.
    setState(GestureRecognizerState::Failed);
    return;
  }
  if (down < static_cast<std::size_t>(touchesRequired_)) return;
  start_ = locationInView(nullptr);
  // The recogniser owns timer_, so a strong capture in the callback could form a cycle.
  std::weak_ptr<LongPressGestureRecognizer> weak = self<LongPressGestureRecognizer>();
  timer_ = rt::Timer::create(rt::seconds(minimumPressDuration_), false, rt::mainQueue(),
                             rt::weakCallback(weak, [](LongPressGestureRecognizer& press) {
                               if (press.state() != GestureRecognizerState::Possible) return;
                               if (press.trackedTouches().size() !=
                                   static_cast<std::size_t>(press.touchesRequired_))
                                 return;
                               press.setState(GestureRecognizerState::Began);
                             }));
}

void LongPressGestureRecognizer::touchesMoved(const TouchSet&, const std::shared_ptr<Event>&) {
  if (state() == GestureRecognizerState::Possible) {
    Point p = locationInView(nullptr);
    // From (100, 100), a move to (106, 108) is exactly 10 points and still allowed by default;
    // (107, 108) is over the limit and fails.
    if (std::hypot(p.x - start_.x, p.y - start_.y) > allowableMovement_) {
      stopTimer();
      setState(GestureRecognizerState::Failed);
    }
    return;
  }
  setState(GestureRecognizerState::Changed);
}

void LongPressGestureRecognizer::touchesEnded(const TouchSet&, const std::shared_ptr<Event>&) {
  stopTimer();
  if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
  else setState(GestureRecognizerState::Ended);
}

void LongPressGestureRecognizer::stopTimer() {
  if (timer_) timer_->invalidate();
  timer_.reset();
}

void LongPressGestureRecognizer::reset() {
  stopTimer();
  GestureRecognizer::reset();
}

}  // namespace ui
