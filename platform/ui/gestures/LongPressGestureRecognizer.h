#pragma once

// LongPressGestureRecognizer: a continuous gesture that begins once
// numberOfTouchesRequired fingers have stayed down for minimumPressDuration
// seconds of rt::Clock (so tests advance the manual clock) without moving more
// than allowableMovement points; it then reports Changed as the fingers move
// and Ended when they lift. Lifting or moving too far before that fails it.
// Owned by its view; main thread only.

#include <memory>

#include "platform/runtime/dispatch/Timer.h"
#include "platform/ui/gestures/GestureRecognizer.h"

namespace ui {

class LongPressGestureRecognizer : public GestureRecognizer {
 public:
  std::string className() const override { return "LongPressGestureRecognizer"; }

  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds < 0 ? 0 : seconds; }
  double allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(double points) { allowableMovement_ = points; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

 protected:
  void touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void reset() override;

 private:
  void stopTimer();

  double minimumPressDuration_ = 0.5;
  double allowableMovement_ = 10;
  int touchesRequired_ = 1;
  Point start_;
  std::shared_ptr<rt::Timer> timer_;
};

}  // namespace ui
