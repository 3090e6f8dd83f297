/*
 * Announces the start of a touch by posting it as a notification, without calling the base class's
 * own touch handling.
 */
#include "chat/screens/conversation/SVTableView.h"

#include "platform/runtime/events/NotificationCenter.h"

void SVTableView::touchesBegan(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& /*event*/) {
  auto boxed = std::make_shared<SVTableViewTouches>();
  boxed->touches = touches;
  rt::NotificationCenter::defaultCenter().postNotificationName(kTouchNotification, boxed);
}
