#pragma once

// SVTableView: the conversation screen's table. Every touch that begins on
// it (or that its rows pass up) is announced with "SVChatTouchTableView"
// (object: the touch set, boxed), so the screen can put its keyboard and
// panels away; the touch goes no further. Dragging is the scroll view's own
// recogniser and is not affected.
//
// Made with ui::TableView::make<SVTableView>(frame, style); owned by its
// superview; main thread only.

#include <memory>
#include <string>

#include "platform/ui/input/Touch.h"
#include "platform/ui/scroll/TableView.h"

// The touches of one announcement.
class SVTableViewTouches : public rt::Object {
 public:
  std::string className() const override { return "SVTableViewTouches"; }
  ui::TouchSet touches;
};

class SVTableView : public ui::TableView {
 public:
  static constexpr const char* kTouchNotification = "SVChatTouchTableView";
  std::string className() const override { return "SVTableView"; }
  bool canBecomeFirstResponder() override { return true; }
  void touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) override;
};
