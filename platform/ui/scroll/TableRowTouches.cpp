/*
 * Turns fingers on a table's rows into taps and swipes to delete. For a tap, touchesBegan notes
 * the row and the start point, touchesMoved may mark the finger as wandered, and touchesEnded
 * calls tapRow if nothing spoiled it. The swipe goes its own way: gestureRecognizer decides
 * whether it receives a touch, and swiped looks up the row again when it fires.
 */
#include "platform/ui/scroll/TableRowTouches.h"

#include <cmath>
#include <utility>

#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/SwipeGestureRecognizer.h"
#include "platform/ui/input/Touch.h"
#include "platform/ui/scroll/TableView.h"

namespace ui {

std::shared_ptr<TableRowTouches> TableRowTouches::attach(const std::shared_ptr<TableView>& table) {
  auto touches = std::make_shared<TableRowTouches>();
  touches->table_ = table;
  std::weak_ptr<TableRowTouches> weak = touches;
  auto swipe = GestureRecognizer::make<SwipeGestureRecognizer>(touches.get(), [weak](GestureRecognizer& r) {
    if (auto self = weak.lock()) self->swiped(r);
  });
  swipe->setDirection(SwipeGestureRecognizerDirectionLeft);
  swipe->setDelegate(touches);
  table->addGestureRecognizer(swipe);
  return touches;
}

std::optional<IndexPath> TableRowTouches::rowAt(const Touch& touch) const {
  auto table = table_.lock();
  if (!table) return std::nullopt;
  return table->indexPathForRowAtPoint(touch.locationInView(table));
}

void TableRowTouches::touchesBegan(const TouchSet& touches) {
  touchedRow_.reset();
  wandered_ = false;
  // With two or more fingers touchedRow_ stays empty, so no tap can follow.
  if (touches.size() != 1) return;
  touchedRow_ = rowAt(*touches.front());
  start_ = touches.front()->locationInView(nullptr);
}

void TableRowTouches::touchesMoved(const TouchSet& touches) {
  for (const auto& t : touches) {
    // Measured in window space, so that content scrolling along under the finger still counts as
    // movement.
    const Point now = t->locationInView(nullptr);
    if (touchedRow_ && std::hypot(now.x - start_.x, now.y - start_.y) > PanGestureRecognizer::kHysteresis)
      wandered_ = true;
  }
}

void TableRowTouches::touchesEnded(const TouchSet& touches) {
  // Emptied before tapRow runs delegate code, so one touch gives at most one tap.
  const auto began = std::exchange(touchedRow_, std::nullopt);
  auto table = table_.lock();
  if (table && began && !wandered_ && touches.size() == 1 && rowAt(*touches.front()) == began) table->tapRow(*began);
}

bool TableRowTouches::gestureRecognizer(GestureRecognizer&, Touch& touch) {
  auto table = table_.lock();
  auto path = rowAt(touch);
  return table && path && table->canSwipeToDelete(*path);
}

void TableRowTouches::swiped(GestureRecognizer& swipe) {
  auto table = table_.lock();
  if (!table) return;
  if (auto path = table->indexPathForRowAtPoint(swipe.locationInView(table))) table->simulateSwipeToDelete(*path);
}

}  // namespace ui
