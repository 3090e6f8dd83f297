/*
 * Records one touch as it moves: its current and previous points, time, phase and attached gesture
 * recognizers. Points are stored in one shared space and converted to a view's coordinates only
 * when asked for.
 */
#include "platform/ui/input/Touch.h"

#include <algorithm>
#include <chrono>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/views/View.h"
#include "platform/ui/views/Window.h"

namespace ui {

// Seconds since the shared clock's own epoch; compare them only with times from that clock.
double touchTimeNow() {
  auto since = rt::Clock::shared().now().time_since_epoch();
  return std::chrono::duration<double>(since).count();
}

// Both points start equal, so the first movement reads as zero.
Touch::Touch(const std::shared_ptr<View>& root, const std::shared_ptr<View>& view, Point location,
             double timestamp, int tapCount)
    : root_(root),
      view_(view),
      location_(location),
      previous_(location),
      timestamp_(timestamp),
      tapCount_(tapCount) {}

std::shared_ptr<Window> Touch::window() const {
  auto root = root_.lock();
  return root ? root->window() : nullptr;
}

// Without a view, the stored point comes back unconverted.
Point Touch::convert(Point p, const std::shared_ptr<View>& view) const {
  return view ? view->convertPointFromView(p, nullptr) : p;
}

Point Touch::locationInView(const std::shared_ptr<View>& view) const { return convert(location_, view); }

Point Touch::previousLocationInView(const std::shared_ptr<View>& view) const {
  return convert(previous_, view);
}

void Touch::moveTo(Point location, double timestamp) {
  // Must come before location_ is overwritten: moving from x 10 to 14 keeps 10 here, a step of 4.
  previous_ = location_;
  location_ = location;
  timestamp_ = timestamp;
  phase_ = TouchPhase::Moved;
}

// Leaves both points alone, so the last step can still be read after the phase changes.
void Touch::setPhase(TouchPhase phase, double timestamp) {
  phase_ = phase;
  timestamp_ = timestamp;
}

void Touch::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer) {
  // Adding a recognizer twice keeps one entry, in its first position.
  if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) == recognizers_.end())
    recognizers_.push_back(recognizer);
}

void Touch::removeGestureRecognizer(const GestureRecognizer* recognizer) {
  std::erase_if(recognizers_, [&](const auto& r) { return r.get() == recognizer; });
}

}  // namespace ui
