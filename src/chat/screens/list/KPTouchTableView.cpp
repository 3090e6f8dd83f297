#include "chat/screens/list/KPTouchTableView.h"

void KPTouchTableView::touchesBegan(const ui::TouchSet& touches,
                                    const std::shared_ptr<ui::Event>& event) {
  if (auto delegate = touchDelegate.lock()) delegate->tableViewTouchesBegan(*this, touches, event);
}

void KPTouchTableView::touchesEnded(const ui::TouchSet& touches,
                                    const std::shared_ptr<ui::Event>& event) {
  if (auto delegate = touchDelegate.lock()) delegate->tableViewTouchesEnded(*this, touches, event);
}

void KPTouchTableView::didMoveToWindow() {
  ui::TableView::didMoveToWindow();
  if (auto delegate = touchDelegate.lock()) delegate->tableViewDidMoveToWindow(*this);
}
