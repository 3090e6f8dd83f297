/*
 * Shows the delivery state of a message beside its bubble and offers a resend after a failure.
 * showStatusWithMessage picks the first look from the stored message, and
 * changeStatusWithStatusType alters it later. A tap on the failed button asks for confirmation,
 * and agreeing posts the message as a notification; the sending itself is left to whoever observes
 * it. showStatusWithMessage has to come first, because it stores the message that is posted.
 */
#include "chat/screens/bubbles/SVChatMessageStatusView.h"

#include "chat/screens/bubbles/BubbleSupport.h"
#include "common/base/ControlActions.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"

std::shared_ptr<SVChatMessageStatusView> SVChatMessageStatusView::create(const ui::Rect& frame) {
  return make<SVChatMessageStatusView>(frame);
}

// The origin is kept, but the size asked for is replaced by kSize, on which the centring below
// relies.
void SVChatMessageStatusView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame({frame.origin, kSize});
  setBackgroundColor(ui::Color::clear());
}

// Adds a new button on each call and leaves it to the caller to keep it. The view must already be
// owned by a shared pointer, since it is the button's target.
std::shared_ptr<ui::Button> SVChatMessageStatusView::makeFailedButton() {
  auto failed = ui::Button::buttonWithType(ui::ButtonType::Custom);
  failed->setFrame({{0, 0}, {60, 40}});
  failed->setCenter({kSize.width / 2, kSize.height / 2});
  failed->setImage(ui::Image::named("gantanhao1"), ui::ControlStateNormal);
  failed->setImage(ui::Image::named("gantanhao2"), ui::ControlStateHighlighted);
  onTouchUpInside(failed, std::static_pointer_cast<SVChatMessageStatusView>(shared_from_this()),
                  &SVChatMessageStatusView::clickResend);
  addSubview(failed);
  return failed;
}

void SVChatMessageStatusView::showStatusWithMessage(const std::shared_ptr<MessageData>& message) {
  message_ = message;
  if (!message) return;
  if (BubbleSupport::isOwn(*message)) {
    switch (message->msgSendStatus) {
      case 3:
        setHidden(false);
        if (button_) button_->setHidden(true);
        activity_ = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
        activity_->setFrame({{0, 0}, {40, 40}});
        activity_->setCenter({kSize.width / 2, kSize.height / 2});
        activity_->startAnimating();
        addSubview(activity_);
        break;
      case 1:
        setHidden(true);
        break;
      case 2:
        setHidden(false);
        if (activity_) activity_->setHidden(true);
        button_ = makeFailedButton();
        break;
      // Other states leave the badge as it was.
      default:
        break;
    }
    return;
  }
  if (message->contentType != 2 && message->contentType != 3) return;
  if (message->isRead != 0) {
    // A voice or drawing row that has been read needs no mark, so the badge leaves the view tree
    // instead of being hidden.
    removeFromSuperview();
    return;
  }
  auto mark = ui::ImageView::create(ui::Image::named("new.png"));
  mark->setBackgroundColor(ui::Color::clear());
  mark->setCenter({kSize.width / 2, kSize.height / 2});
  addSubview(mark);
}

// These codes differ from msgSendStatus: 1 means failed here but hides the badge there, where 2 is
// the failure. Values other than 0 and 1 change nothing.
void SVChatMessageStatusView::changeStatusWithStatusType(int type) {
  if (type == 1) {
    setHidden(false);
    if (activity_) activity_->setHidden(true);
    makeFailedButton();  // not kept in button_
  } else if (type == 0) {
    setHidden(true);
  }
}

void SVChatMessageStatusView::clickResend() {
  auto alert = ui::AlertView::create("提示!", "你确定重发此消息吗?",
                                     std::static_pointer_cast<SVChatMessageStatusView>(shared_from_this()), "取消",
                                     {"确定"});
  alert->show();
}

void SVChatMessageStatusView::alertViewClickedButtonAtIndex(ui::AlertView& /*alert*/, long buttonIndex) {
  // Index 0 is the cancel button, so 1 is the confirming one.
  if (buttonIndex != 1) return;
  rt::NotificationCenter::defaultCenter().postNotificationName(kResendNotification, message_);
}
