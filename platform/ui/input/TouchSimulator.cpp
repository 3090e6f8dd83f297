/*
 * Plays finger input into a view tree. touchesDown hit-tests the points, makes a Touch for those
 * that land on a view and gathers its recognisers; the touches then wait in active_, in finger
 * order, until touchesUp or touchesCancel clears it. Down, move, up and cancel all end in deliver,
 * which serves recognisers before views. The gestures are sequences of these steps, so moves and
 * lifts need a touch-down before them. Stamps come from now(), the clock plus the time collected
 * in elapsed_.
 */
#include "platform/ui/input/TouchSimulator.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/input/Event.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/views/View.h"

namespace ui {
namespace {

// Reaches deliver as an int, because the class declaration in the header cannot name this
// file-local type.
enum Phase { kBegan, kMoved, kEnded, kCancelled };

// Limits for a repeated tap, both inclusive: seconds from the last lift to the next touch-down,
// and the distance between the two points.
constexpr double kTapInterval = 0.35;
constexpr double kTapDistance = 10;
// Time between the steps of a tap or a pinch.
constexpr double kStepSeconds = 0.05;

std::shared_ptr<View> rootOf(const std::shared_ptr<View>& view) {
  auto v = view;
  while (v && v->superview()) v = v->superview();
  return v;
}

}  // namespace

TouchSimulator::TouchSimulator(const std::shared_ptr<View>& root) : root_(rootOf(root)) {}

TouchSimulator TouchSimulator::forView(const std::shared_ptr<View>& view) {
  return TouchSimulator(rootOf(view));
}

// The view must not be null. Its middle is converted to root space (nullptr) because touchesDown
// starts its hit test at the root.
Point TouchSimulator::centerOf(const std::shared_ptr<View>& view) {
  Rect b = view->bounds();
  return view->convertPointToView({b.midX(), b.midY()}, nullptr);
}

double TouchSimulator::now() const { return touchTimeNow() + elapsed_; }

// Zero and negative steps are dropped, so elapsed_ never shrinks.
void TouchSimulator::stamp(double seconds) {
  if (seconds > 0) elapsed_ += seconds;
}

void TouchSimulator::pause(double seconds) {
  if (seconds <= 0) return;
  // Manual time goes into the clock alone; adding it to elapsed_ as well would count it twice in
  // now(). The drain comes after the advance so that work which has just come due runs before the
  // next step.
  if (rt::Clock::shared().isManual()) {
    rt::Clock::shared().advance(rt::seconds(seconds));
    rt::RunLoop::main().drain();
  } else {
    elapsed_ += seconds;
  }
}

std::shared_ptr<View> TouchSimulator::touchDown(Point point) { return touchesDown({point}); }

std::shared_ptr<View> TouchSimulator::touchesDown(const std::vector<Point>& points) {
  auto root = root_.lock();
  if (!root) return nullptr;
  double t = now();
  TouchSet added;
  std::shared_ptr<View> firstHit;
  for (Point p : points) {
    auto hit = root->hitTest(p);
    if (!hit) continue;
    if (!firstHit) firstHit = hit;
    int count = 1;
    // Only a lone finger can continue a tap series; lastTapTime_ is negative until a first lift. A
    // lift at 1.00 s and a touch-down 4 points away at 1.30 s give the last count plus one; at
    // 1.40 s the count starts again at 1.
    if (points.size() == 1 && lastTapTime_ >= 0 && t - lastTapTime_ <= kTapInterval &&
        std::hypot(p.x - lastTapPoint_.x, p.y - lastTapPoint_.y) <= kTapDistance)
      count = lastTapCount_ + 1;
    auto touch = std::make_shared<Touch>(root, hit, p, t, count);
    // Runs from the hit view up to the root, so the recognisers of inner views are listed, and
    // later served, before those of their ancestors.
    for (auto v = hit; v; v = v->superview()) {
      for (const auto& r : v->gestureRecognizers())
        if (r->shouldReceiveTouch(*touch)) touch->addGestureRecognizer(r);
    }
    // Fingers already down stay in active_ and so appear in the event, but only the new ones are
    // announced as begun.
    added.push_back(touch);
    active_.push_back(touch);
  }
  deliver(added, kBegan);
  return firstHit;
}

void TouchSimulator::touchesMove(const std::vector<Point>& points) {
  double t = now();
  TouchSet moved;
  // Points pair with touches by position. Surplus points are ignored, and touches without a point
  // neither move nor get a call.
  for (std::size_t i = 0; i < active_.size() && i < points.size(); ++i) {
    active_[i]->moveTo(points[i], t);
    moved.push_back(active_[i]);
  }
  deliver(moved, kMoved);
}

void TouchSimulator::touchesUp() {
  double t = now();
  TouchSet ending = active_;
  // The phase changes before delivery, so handlers already see the touch as ended.
  for (auto& touch : ending) touch->setPhase(TouchPhase::Ended, t);
  if (ending.size() == 1) {
    lastTapPoint_ = ending.front()->locationInView(nullptr);
    lastTapTime_ = t;
    lastTapCount_ = ending.front()->tapCount();
  }
  deliver(ending, kEnded);
  // Cleared only after deliver, which builds its event from active_; clearing earlier would leave
  // the lifted fingers out of it.
  active_.clear();
}

void TouchSimulator::touchesCancel() {
  double t = now();
  TouchSet ending = active_;
  for (auto& touch : ending) touch->setPhase(TouchPhase::Cancelled, t);
  deliver(ending, kCancelled);
  active_.clear();
}

void TouchSimulator::deliver(const TouchSet& touches, int phase) {
  if (touches.empty()) return;
  auto event = std::make_shared<Event>(active_, now());

  // Recognisers first, each with the touches it receives.
  std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
  // Gathered without duplicates, so a recogniser that follows two fingers gets one call with both.
  // The copied pointers also keep this loop steady if a touch's own list changes during a call.
  for (const auto& t : touches)
    for (const auto& r : t->gestureRecognizers())
      if (std::find(recognizers.begin(), recognizers.end(), r) == recognizers.end())
        recognizers.push_back(r);
  for (const auto& r : recognizers) {
    TouchSet mine;
    for (const auto& t : touches) {
      const auto& list = t->gestureRecognizers();
      if (std::find(list.begin(), list.end(), r) != list.end()) mine.push_back(t);
    }
    switch (phase) {
      case kBegan: r->deliverTouchesBegan(mine, event); break;
      case kMoved: r->deliverTouchesMoved(mine, event); break;
      case kEnded: r->deliverTouchesEnded(mine, event); break;
      default: r->deliverTouchesCancelled(mine, event); break;
    }
  }

  // Then the touched views, one call per view with its touches.
  std::vector<std::shared_ptr<View>> views;
  // Gathered after the recognisers have run, so a touch they have just taken over no longer
  // reaches its view. A view that is gone is skipped.
  for (const auto& t : touches) {
    auto v = t->view();
    if (v && !t->isDeliveryCancelled() && std::find(views.begin(), views.end(), v) == views.end())
      views.push_back(v);
  }
  for (const auto& v : views) {
    TouchSet mine;
    for (const auto& t : touches)
      if (t->view() == v && !t->isDeliveryCancelled()) mine.push_back(t);
    switch (phase) {
      case kBegan:
        // Marked before the call, so code run from touchesBegan already finds the touch delivered.
        for (auto& t : mine) t->setDeliveredToView();
        v->touchesBegan(mine, event);
        break;
      case kMoved: v->touchesMoved(mine, event); break;
      case kEnded: v->touchesEnded(mine, event); break;
      default: v->touchesCancelled(mine, event); break;
    }
  }
}

std::shared_ptr<View> TouchSimulator::tap(Point point, int taps) {
  std::shared_ptr<View> hit;
  for (int i = 0; i < taps; ++i) {
    // Lift and next touch-down are 0.05 s apart by the stamps, well inside kTapInterval, so taps =
    // 2 yields counts 1 and 2.
    if (i > 0) stamp(kStepSeconds);
    auto h = touchDown(point);
    if (!hit) hit = h;
    stamp(kStepSeconds);
    touchesUp();
  }
  return hit;
}

std::shared_ptr<View> TouchSimulator::tapView(const std::shared_ptr<View>& view, int taps) {
  return tap(centerOf(view), taps);
}

std::shared_ptr<View> TouchSimulator::pan(Point from, Point to, int steps, double seconds) {
  steps = std::max(1, steps);
  auto hit = touchDown(from);
  for (int i = 1; i <= steps; ++i) {
    // From x = 0 to 100 in 10 steps over 0.3 s, the stamps advance 0.03 s and the finger 10 points
    // a step. The time passes before the move, so the first move is already later than the
    // touch-down.
    stamp(seconds / steps);
    double f = static_cast<double>(i) / steps;
    moveTo({from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f});
  }
  touchesUp();
  return hit;
}

std::shared_ptr<View> TouchSimulator::longPress(Point point, double seconds) {
  auto hit = touchDown(point);
  // The finger is still down here, so timers that fire during the pause find an active touch.
  pause(seconds);
  touchesUp();
  return hit;
}

std::shared_ptr<View> TouchSimulator::pinch(Point center, double startDistance, double endDistance,
                                            int steps) {
  steps = std::max(1, steps);
  // Places both fingers level with the centre: centre x 100 and distance 40 give x 80 and 120.
  // Going from 40 to 100 in 5 steps passes through 52, 64, 76, 88 and 100.
  auto at = [&](double d) {
    return std::vector<Point>{{center.x - d / 2, center.y}, {center.x + d / 2, center.y}};
  };
  auto hit = touchesDown(at(startDistance));
  for (int i = 1; i <= steps; ++i) {
    stamp(kStepSeconds);
    touchesMove(at(startDistance + (endDistance - startDistance) * i / steps));
  }
  touchesUp();
  return hit;
}

}  // namespace ui
