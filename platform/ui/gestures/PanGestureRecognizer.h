#pragma once

// PanGestureRecognizer: a continuous gesture that begins once the fingers
// (between minimumNumberOfTouches and maximumNumberOfTouches) have moved
// kHysteresis points from where they went down, reports Changed as they move
// and Ended when they lift. The translation counts from the touch-down point
// (setTranslation moves that reference); the velocity is that of the last
// move, in points per second of the touches' timestamps (a move to the same
// place within kRestSeconds leaves it; a longer rest zeroes it). Owned by its view;
// main thread only.

#include <limits>

#include "platform/ui/gestures/GestureRecognizer.h"

namespace ui {

class PanGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kHysteresis = 10;
  static constexpr double kRestSeconds = 0.1;

  std::string className() const override { return "PanGestureRecognizer"; }

  int minimumNumberOfTouches() const { return minimumTouches_; }
  void setMinimumNumberOfTouches(int touches) { minimumTouches_ = touches < 1 ? 1 : touches; }
  int maximumNumberOfTouches() const { return maximumTouches_; }
  void setMaximumNumberOfTouches(int touches) { maximumTouches_ = touches; }

  // Vectors in `view`'s space (nullptr: the window).
  Point translationInView(const std::shared_ptr<View>& view) const;
  void setTranslation(Point translation, const std::shared_ptr<View>& view);
  Point velocityInView(const std::shared_ptr<View>& view) const;

 protected:
  void touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void reset() override;

 private:
  // A window-space vector in `view`'s space.
  Point vectorInView(Point vector, const std::shared_ptr<View>& view) const;
  double latestTimestamp() const;

  int minimumTouches_ = 1;
  int maximumTouches_ = std::numeric_limits<int>::max();
  Point origin_;    // window space: translation is measured from here
  Point current_;   // window space
  Point velocity_;  // window space, points per second
  double lastTime_ = 0;
};

}  // namespace ui
