/*
 * Tracks the centroid of the fingers and derives translation and velocity from it. touchesBegan
 * sets origin_ and current_, and touchesMoved advances current_ and velocity_ before it decides on
 * the state, so an action reads fresh values. The translation is current_ minus origin_. These
 * values are kept in window space and converted when a caller names a view.
 */
#include "platform/ui/gestures/PanGestureRecognizer.h"

#include <cmath>

#include "platform/ui/input/Touch.h"
#include "platform/ui/views/View.h"

namespace ui {

double PanGestureRecognizer::latestTimestamp() const {
  double t = 0;
  for (const auto& touch : trackedTouches()) t = std::max(t, touch->timestamp());
  return t;
}

void PanGestureRecognizer::touchesBegan(const TouchSet&, const std::shared_ptr<Event>&) {
  if (trackedTouches().size() > static_cast<std::size_t>(maximumTouches_)) {
    // Failed is accepted only from Possible, so a pan under way ends instead.
    setState(state() == GestureRecognizerState::Possible ? GestureRecognizerState::Failed
                                                        : GestureRecognizerState::Ended);
    return;
  }
  // A finger joining moves the centroid: keep the translation where it was.
  Point now = locationInView(nullptr);
  // With origin_ at x 0 and current_ at 30, a second finger at 130 moves the centroid to 80;
  // origin_ becomes 50 and the translation stays 30.
  Point translation{current_.x - origin_.x, current_.y - origin_.y};
  if (state() == GestureRecognizerState::Possible && trackedTouches().size() == 1) translation = {};
  origin_ = {now.x - translation.x, now.y - translation.y};
  current_ = now;
  lastTime_ = latestTimestamp();
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const std::shared_ptr<Event>&) {
  Point now = locationInView(nullptr);
  double t = latestTimestamp();
  double dt = t - lastTime_;
  if (now == current_) {
    // A report of the finger where it already was (a window repeats the
    // release point) keeps the velocity unless the finger rested a while.
    if (dt > kRestSeconds) {
      // Shorter rests leave lastTime_ alone, so they add up: repeats at 0.04, 0.08 and 0.12
      // seconds after the last move zero the velocity at the third.
      velocity_ = {};
      lastTime_ = t;
    }
  } else {
    // Two reports with the same timestamp keep the old velocity rather than divide by zero.
    if (dt > 0) velocity_ = {(now.x - current_.x) / dt, (now.y - current_.y) / dt};
    current_ = now;
    lastTime_ = t;
  }
  if (state() == GestureRecognizerState::Possible) {
    if (trackedTouches().size() < static_cast<std::size_t>(minimumTouches_)) return;
    if (std::hypot(now.x - origin_.x, now.y - origin_.y) >= kHysteresis)
      setState(GestureRecognizerState::Began);
    return;
  }
  setState(GestureRecognizerState::Changed);
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>&) {
  if (touches.size() < trackedTouches().size()) return;  // fingers still down
  if (state() == GestureRecognizerState::Possible) setState(GestureRecognizerState::Failed);
  else setState(GestureRecognizerState::Ended);
}

Point PanGestureRecognizer::vectorInView(Point vector, const std::shared_ptr<View>& view) const {
  if (!view) return vector;
  // Converting both ends and subtracting removes the view's offset and keeps its scale.
  Point a = view->convertPointFromView(PointZero, nullptr);
  Point b = view->convertPointFromView(vector, nullptr);
  return {b.x - a.x, b.y - a.y};
}

Point PanGestureRecognizer::translationInView(const std::shared_ptr<View>& view) const {
  return vectorInView({current_.x - origin_.x, current_.y - origin_.y}, view);
}

void PanGestureRecognizer::setTranslation(Point translation, const std::shared_ptr<View>& view) {
  Point inWindow = translation;
  if (view) {
    Point a = view->convertPointToView(PointZero, nullptr);
    Point b = view->convertPointToView(translation, nullptr);
    inWindow = {b.x - a.x, b.y - a.y};
  }
  // A zero translation makes origin_ equal current_, so the next one counts from here.
  origin_ = {current_.x - inWindow.x, current_.y - inWindow.y};
}

Point PanGestureRecognizer::velocityInView(const std::shared_ptr<View>& view) const {
  return vectorInView(velocity_, view);
}

void PanGestureRecognizer::reset() {
  origin_ = current_ = velocity_ = {};
  lastTime_ = 0;
  GestureRecognizer::reset();
}

}  // namespace ui
