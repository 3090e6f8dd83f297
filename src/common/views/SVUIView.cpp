/*
 * Ties notification observers and the data slot to the view's lifetime, through initWithFrame and
 * the destructor.
 */
#include "common/views/SVUIView.h"

#include "platform/runtime/events/NotificationCenter.h"

SVUIView::~SVUIView() {
  userDatas_.reset();
  removeNotificatioin();
  // Virtual calls made here reach the base hook, so this line does the removing.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

void SVUIView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  addNotification();
}
