#pragma once

// TouchSimulator: fingers on the screen, for tests and the terminal driver.
// Touches go into the tree of a root view (a window, or the root of any view
// tree) at points in the root's space, exactly as the platform delivers them:
// the touched view is found by hitTest; the gesture recognisers of that view
// and its ancestors (those that accept the touch) get each phase first, then
// the touched view gets touchesBegan/Moved/Ended unless a recogniser took the
// touch over (the view then got touchesCancelled). Two taps close in time and
// place make a tap count of 2.
//
// Time: each step is stamped with the clock's time plus what the simulator
// has let pass. Taps, pans and pinches only space their stamps (so a pan has a
// velocity) and leave the clock alone. pause(seconds) lets time pass: on the
// manual clock it advances rt::Clock and runs the main queue, so timers (a
// long press, the wait for a second tap) fire; otherwise it moves the stamps.
//
// Owned by the test; holds the root weakly; main thread only. Drivers answer
// the touched view (nullptr when the point hit nothing).

#include <memory>
#include <vector>

#include "platform/ui/geometry/Geometry.h"
#include "platform/ui/views/Responder.h"

namespace ui {

class View;

class TouchSimulator {
 public:
  explicit TouchSimulator(const std::shared_ptr<View>& root);
  // A simulator for the tree that `view` is in, with `view`'s centre in root space.
  static TouchSimulator forView(const std::shared_ptr<View>& view);
  // The centre of `view` in its root's space.
  static Point centerOf(const std::shared_ptr<View>& view);

  // --- Single steps; the fingers are the active touches in order -------------
  std::shared_ptr<View> touchDown(Point point);
  std::shared_ptr<View> touchesDown(const std::vector<Point>& points);
  void touchesMove(const std::vector<Point>& points);
  void moveTo(Point point) { touchesMove({point}); }
  void touchesUp();
  void touchesCancel();
  const TouchSet& activeTouches() const { return active_; }
  void pause(double seconds);

  // --- Gestures --------------------------------------------------------------
  std::shared_ptr<View> tap(Point point, int taps = 1);
  std::shared_ptr<View> tapView(const std::shared_ptr<View>& view, int taps = 1);
  // Down at `from`, `steps` moves over `seconds` to `to`, up.
  std::shared_ptr<View> pan(Point from, Point to, int steps = 10, double seconds = 0.3);
  // A fast pan (0.1 s).
  std::shared_ptr<View> swipe(Point from, Point to) { return pan(from, to, 5, 0.1); }
  // Down, held `seconds` (needs the manual clock for timers to fire), up.
  std::shared_ptr<View> longPress(Point point, double seconds);
  // Two fingers around `center`, `startDistance` apart horizontally, to `endDistance`.
  std::shared_ptr<View> pinch(Point center, double startDistance, double endDistance,
                              int steps = 5);

 private:
  double now() const;
  void stamp(double seconds);
  void deliver(const TouchSet& touches, int phase);

  std::weak_ptr<View> root_;
  TouchSet active_;
  double elapsed_ = 0;
  // For tap counts: where and when the last single-finger tap ended.
  Point lastTapPoint_;
  double lastTapTime_ = -1;
  int lastTapCount_ = 0;
};

}  // namespace ui
