#pragma once

// PinchGestureRecognizer: a continuous two-finger gesture. It begins when the
// distance between the fingers has changed by kHysteresis points, reports
// the scale (current distance over the distance at touch-down, times the scale
// it was given) and its rate per second, and ends when a finger lifts.
// Owned by its view; main thread only.

#include "platform/ui/gestures/GestureRecognizer.h"

namespace ui {

class PinchGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kHysteresis = 8;

  std::string className() const override { return "PinchGestureRecognizer"; }

  double scale() const { return scale_; }
  // Makes the current distance stand for `scale`.
  void setScale(double scale);
  double velocity() const { return velocity_; }

 protected:
  void touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void reset() override;

 private:
  double distance() const;
  double latestTimestamp() const;

  double startDistance_ = 0;  // distance that stands for baseScale_
  double baseScale_ = 1;
  double scale_ = 1;
  double velocity_ = 0;
  double lastTime_ = 0;
};

}  // namespace ui
