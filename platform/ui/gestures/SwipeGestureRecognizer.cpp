/*
 * Decides whether a movement is a swipe from its displacement and the time since touchesBegan.
 * Both touchesMoved and touchesEnded go through decide, so a swipe can be recognised while the
 * fingers are still down. The end of the touches forces a verdict.
 */
#include "platform/ui/gestures/SwipeGestureRecognizer.h"

#include <cmath>

#include "platform/ui/input/Touch.h"

namespace ui {

void SwipeGestureRecognizer::touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>&) {
  if (trackedTouches().size() > static_cast<std::size_t>(touchesRequired_)) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  // Another finger landing shifts the shared location, so the start and the clock are taken
  // afresh.
  start_ = locationInView(nullptr);
  startTime_ = touches.empty() ? 0 : touches.front()->timestamp();
}

void SwipeGestureRecognizer::touchesMoved(const TouchSet&, const std::shared_ptr<Event>&) {
  decide(false);
}

void SwipeGestureRecognizer::touchesEnded(const TouchSet&, const std::shared_ptr<Event>&) {
  decide(true);
}

bool SwipeGestureRecognizer::decide(bool final) {
  if (trackedTouches().size() != static_cast<std::size_t>(touchesRequired_)) {
    if (final) setState(GestureRecognizerState::Failed);
    return final;
  }
  double t = trackedTouches().front()->timestamp();
  Point p = locationInView(nullptr);
  double dx = p.x - start_.x, dy = p.y - start_.y;
  SwipeGestureRecognizerDirection moved = 0;
  // Moving 60 across and 30 down counts as right; 60 and 31 is too diagonal and leaves moved at 0.
  if (std::abs(dx) >= kMinimumDistance && std::abs(dy) <= std::abs(dx) / 2)
    moved = dx > 0 ? SwipeGestureRecognizerDirectionRight : SwipeGestureRecognizerDirectionLeft;
  else if (std::abs(dy) >= kMinimumDistance && std::abs(dx) <= std::abs(dy) / 2)
    moved = dy > 0 ? SwipeGestureRecognizerDirectionDown : SwipeGestureRecognizerDirectionUp;
  bool tooLate = t - startTime_ > kMaximumDuration;
  if (moved && (moved & direction_) && !tooLate) {
    setState(GestureRecognizerState::Recognized);
    return true;
  }
  // A clear move in a direction not allowed fails at once, without waiting for the end.
  if (final || tooLate || (moved && !(moved & direction_))) {
    setState(GestureRecognizerState::Failed);
    return true;
  }
  return false;
}

}  // namespace ui
