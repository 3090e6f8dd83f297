#pragma once

// Touch: one finger on the screen, from touch-down to lift or cancel. It keeps
// the view it first hit, its location and previous location (in the space of
// the root of that view's tree, the window), its phase, tap count and the
// time of its last change (seconds on rt::Clock's steady time). The
// recognisers that receive it are listed so they can see each other.
//
// Made and moved by the TouchSimulator (tests and the terminal driver); read
// by views and gesture recognisers. Held by std::shared_ptr; main thread only.

#include <memory>
#include <vector>

#include "platform/ui/geometry/Geometry.h"

namespace ui {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Cancelled = 4 };

class Touch {
 public:
  // `root` is the root of `view`'s tree; `location` is in root's bounds space.
  Touch(const std::shared_ptr<View>& root, const std::shared_ptr<View>& view, Point location,
        double timestamp, int tapCount);

  TouchPhase phase() const { return phase_; }
  int tapCount() const { return tapCount_; }
  double timestamp() const { return timestamp_; }
  // The view the touch went down in, or nullptr once it is gone.
  std::shared_ptr<View> view() const { return view_.lock(); }
  std::shared_ptr<Window> window() const;
  // nullptr stands for the root (the window).
  Point locationInView(const std::shared_ptr<View>& view) const;
  Point previousLocationInView(const std::shared_ptr<View>& view) const;

  const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const {
    return recognizers_;
  }

  // Drivers (TouchSimulator).
  void moveTo(Point location, double timestamp);
  void setPhase(TouchPhase phase, double timestamp);
  void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
  void removeGestureRecognizer(const GestureRecognizer* recognizer);
  // Set once a recogniser took the touch over: the view got touchesCancelled
  // and sees no more of it.
  bool isDeliveryCancelled() const { return deliveryCancelled_; }
  void setDeliveryCancelled() { deliveryCancelled_ = true; }
  // Set once the touched view got touchesBegan for it.
  bool isDeliveredToView() const { return deliveredToView_; }
  void setDeliveredToView() { deliveredToView_ = true; }

 private:
  Point convert(Point p, const std::shared_ptr<View>& view) const;

  std::weak_ptr<View> root_;
  std::weak_ptr<View> view_;
  Point location_;
  Point previous_;
  double timestamp_ = 0;
  int tapCount_ = 1;
  TouchPhase phase_ = TouchPhase::Began;
  bool deliveryCancelled_ = false;
  bool deliveredToView_ = false;
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
};

// Seconds on the steady clock of rt::Clock, the time base of touches.
double touchTimeNow();

}  // namespace ui
