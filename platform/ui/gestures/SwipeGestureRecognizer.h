#pragma once

// SwipeGestureRecognizer: a discrete gesture recognised when the fingers move
// at least kMinimumDistance points in one of the allowed directions, no more
// than half as far across it, within kMaximumDuration seconds of touching down
// (by the touches' timestamps). Owned by its view; main thread only.

#include "platform/ui/gestures/GestureRecognizer.h"

namespace ui {

using SwipeGestureRecognizerDirection = unsigned;
inline constexpr SwipeGestureRecognizerDirection SwipeGestureRecognizerDirectionRight = 1 << 0;
inline constexpr SwipeGestureRecognizerDirection SwipeGestureRecognizerDirectionLeft = 1 << 1;
inline constexpr SwipeGestureRecognizerDirection SwipeGestureRecognizerDirectionUp = 1 << 2;
inline constexpr SwipeGestureRecognizerDirection SwipeGestureRecognizerDirectionDown = 1 << 3;

class SwipeGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kMinimumDistance = 50;
  static constexpr double kMaximumDuration = 0.5;

  std::string className() const override { return "SwipeGestureRecognizer"; }

  SwipeGestureRecognizerDirection direction() const { return direction_; }
  void setDirection(SwipeGestureRecognizerDirection direction) { direction_ = direction; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

 protected:
  void touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) override;

 private:
  // Recognised, failed, or still undecided (false).
  bool decide(bool final);

  SwipeGestureRecognizerDirection direction_ = SwipeGestureRecognizerDirectionRight;
  int touchesRequired_ = 1;
  Point start_;
  double startTime_ = 0;
};

}  // namespace ui
