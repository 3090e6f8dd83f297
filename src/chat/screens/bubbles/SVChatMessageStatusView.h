#pragma once

// SVChatMessageStatusView: the 40 x 30 badge beside a bubble. On the user's
// own messages it spins while sending (status 3), hides once sent (1) and
// shows a resend button after a failure (2); on someone else's voice or
// drawing recording it shows the unread mark until the message is played,
// and takes itself off once it is. Choosing "确定" in the resend alert posts
// "SVChatResendMessage" with the message.
//
// Owned by its message view; main thread only.

#include <memory>

#include "chat/store/MessageData.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/View.h"

namespace ui {
class ActivityIndicatorView;
class Button;
}  // namespace ui

class SVChatMessageStatusView : public ui::View, public ui::AlertViewDelegate {
 public:
  static constexpr const char* kResendNotification = "SVChatResendMessage";
  static constexpr ui::Size kSize{40, 30};

  static std::shared_ptr<SVChatMessageStatusView> create(const ui::Rect& frame);
  void initWithFrame(const ui::Rect& frame) override;
  std::string className() const override { return "SVChatMessageStatusView"; }

  void showStatusWithMessage(const std::shared_ptr<MessageData>& message);
  // 1: the failed mark; 0: hidden; other values: nothing.
  void changeStatusWithStatusType(int type);
  void clickResend();
  void alertViewClickedButtonAtIndex(ui::AlertView& alert, long buttonIndex) override;

  const std::shared_ptr<ui::ActivityIndicatorView>& activity() const { return activity_; }
  const std::shared_ptr<ui::Button>& button() const { return button_; }
  const std::shared_ptr<MessageData>& message() const { return message_; }

 private:
  std::shared_ptr<ui::Button> makeFailedButton();

  std::shared_ptr<MessageData> message_;
  std::shared_ptr<ui::ActivityIndicatorView> activity_;
  std::shared_ptr<ui::Button> button_;
};
