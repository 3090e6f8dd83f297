#pragma once

// TableRowTouches: what a table does with fingers on its rows. A finger that
// goes down and lifts on the same row, never further than the pan threshold
// from where it went down, taps it (TableView::tapRow); a leftward
// swipe across a row the table can swipe to delete shows its delete button
// (TableView::simulateSwipeToDelete). The swipe receives only touches on such
// rows, so elsewhere horizontal swipes stay free for enclosing views.
//
// Made by TableView::initWithFrame through attach, which adds the swipe to the
// table; owned by the table, holds it weakly. Main thread only.

#include <memory>
#include <optional>

#include "platform/ui/gestures/GestureRecognizer.h"
#include "platform/ui/scroll/IndexPath.h"

namespace ui {

class TableView;

class TableRowTouches : public GestureRecognizerDelegate {
 public:
  static std::shared_ptr<TableRowTouches> attach(const std::shared_ptr<TableView>& table);

  // The table's touches as they pass through it.
  void touchesBegan(const TouchSet& touches);
  void touchesMoved(const TouchSet& touches);
  void touchesEnded(const TouchSet& touches);
  void touchesCancelled() { touchedRow_.reset(); }

  // The swipe's shouldReceiveTouch.
  bool gestureRecognizer(GestureRecognizer& recognizer, Touch& touch) override;
  using GestureRecognizerDelegate::gestureRecognizer;

 private:
  std::optional<IndexPath> rowAt(const Touch& touch) const;
  void swiped(GestureRecognizer& swipe);

  std::weak_ptr<TableView> table_;
  std::optional<IndexPath> touchedRow_;  // where the finger now down went down
  Point start_;                           // window space
  bool wandered_ = false;                 // it moved past the pan threshold
};

}  // namespace ui
