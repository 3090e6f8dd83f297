#pragma once

// KPTouchTableView: the recent list's table. Touches that begin and end on it
// (or on a row, whose views pass them up) go to its touch delegate instead of
// selecting a row, so the list decides whether a tap opens a conversation or
// only closes an open swipe menu. Moved and cancelled touches keep the
// table's own handling. Without a delegate a tap does nothing. The delegate
// also hears when the table enters or leaves a window (shown or hidden by its
// containers).
//
// Made with ui::TableView::make<KPTouchTableView>(frame, style); owned by its
// superview; main thread only. The delegate is weak.

#include <memory>

#include "platform/ui/input/Touch.h"
#include "platform/ui/scroll/TableView.h"

class KPTouchDelegate {
 public:
  virtual ~KPTouchDelegate() = default;
  virtual void tableViewTouchesBegan(ui::TableView& tableView, const ui::TouchSet& touches,
                                     const std::shared_ptr<ui::Event>& event) = 0;
  virtual void tableViewTouchesEnded(ui::TableView& tableView, const ui::TouchSet& touches,
                                     const std::shared_ptr<ui::Event>& event) = 0;
  virtual void tableViewDidMoveToWindow(ui::TableView& /*tableView*/) {}
};

class KPTouchTableView : public ui::TableView {
 public:
  std::string className() const override { return "KPTouchTableView"; }

  std::weak_ptr<KPTouchDelegate> touchDelegate;

  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
  void didMoveToWindow() override;
};
