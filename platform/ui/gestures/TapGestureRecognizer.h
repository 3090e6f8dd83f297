#pragma once

// TapGestureRecognizer: recognises numberOfTapsRequired taps of
// numberOfTouchesRequired fingers (a discrete gesture: Possible, then
// Recognized or Failed). A finger that moves more than kAllowableMovement
// points fails it; so does waiting longer than kMaximumTapInterval seconds
// (rt::Clock) for the next tap. Owned by its view; main thread only.

#include <memory>

#include "platform/runtime/dispatch/Timer.h"
#include "platform/ui/gestures/GestureRecognizer.h"

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
 public:
  static constexpr double kAllowableMovement = 10;
  static constexpr double kMaximumTapInterval = 0.35;

  std::string className() const override { return "TapGestureRecognizer"; }

  int numberOfTapsRequired() const { return tapsRequired_; }
  void setNumberOfTapsRequired(int taps) { tapsRequired_ = taps < 1 ? 1 : taps; }
  int numberOfTouchesRequired() const { return touchesRequired_; }
  void setNumberOfTouchesRequired(int touches) { touchesRequired_ = touches < 1 ? 1 : touches; }

 protected:
  void touchesBegan(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesMoved(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void touchesEnded(const TouchSet& touches, const std::shared_ptr<Event>& event) override;
  void reset() override;
  bool isAwaitingMoreTouches() const override;

 private:
  void startIntervalTimer();
  void stopIntervalTimer();

  int tapsRequired_ = 1;
  int touchesRequired_ = 1;
  int taps_ = 0;
  std::size_t mostTouches_ = 0;
  Point start_;  // window space, of the current tap
  std::shared_ptr<rt::Timer> intervalTimer_;
};

}  // namespace ui
