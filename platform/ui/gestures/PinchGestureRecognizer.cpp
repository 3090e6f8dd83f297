/*
 * Turns the distance between two tracked fingers into a scale and a rate of change. touchesBegan
 * records the starting distance and scale when the second finger lands, touchesMoved derives each
 * new scale from that pair, and touchesEnded closes the gesture. setScale and reset replace the
 * reference pair, so later moves are measured from the new one.
 */
#include "platform/ui/gestures/PinchGestureRecognizer.h"

#include <cmath>

#include "platform/ui/input/Touch.h"

namespace ui {

double PinchGestureRecognizer::distance() const {
  const auto& touches = trackedTouches();
  if (touches.size() < 2) return 0;
  Point a = touches[0]->locationInView(nullptr);
  Point b = touches[1]->locationInView(nullptr);
  return std::hypot(a.x - b.x, a.y - b.y);
}

double PinchGestureRecognizer::latestTimestamp() const {
  double t = 0;
  for (const auto& touch : trackedTouches()) t = std::max(t, touch->timestamp());
  return t;
}

void PinchGestureRecognizer::touchesBegan(const TouchSet&, const std::shared_ptr<Event>&) {
  if (trackedTouches().size() > 2) {
    setState(GestureRecognizerState::Failed);
    return;
  }
  if (trackedTouches().size() == 2) {
    startDistance_ = distance();
    baseScale_ = scale_;
    lastTime_ = latestTimestamp();
  }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const std::shared_ptr<Event>&) {
  // Fingers that start on the same point give a starting distance of 0, which must not reach the
  // division below.
  if (trackedTouches().size() != 2 || startDistance_ <= 0) return;
  double d = distance();
  // With a base scale of 2, a start of 100 and a distance now of 150, this gives 3.
  double newScale = baseScale_ * d / startDistance_;
  double t = latestTimestamp();
  if (t > lastTime_) velocity_ = (newScale - scale_) / (t - lastTime_);
  lastTime_ = t;
  if (state() == GestureRecognizerState::Possible) {
    if (std::abs(d - startDistance_) < kHysteresis) return;
    scale_ = newScale;
    setState(GestureRecognizerState::Began);
    return;
  }
  scale_ = newScale;
  setState(GestureRecognizerState::Changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const std::shared_ptr<Event>&) {
  if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
  else setState(GestureRecognizerState::Ended);
}

// With fewer than two fingers down the distance is 0, so moves are ignored until touchesBegan sees
// a pair.
void PinchGestureRecognizer::setScale(double scale) {
  baseScale_ = scale_ = scale;
  startDistance_ = distance();
  velocity_ = 0;
}

void PinchGestureRecognizer::reset() {
  startDistance_ = 0;
  baseScale_ = scale_ = 1;
  velocity_ = 0;
  lastTime_ = 0;
  GestureRecognizer::reset();
}

}  // namespace ui
