/*
 * Builds a fixed-size dialog on a dimmed backdrop and switches it between a picture and a
 * recording's duration. initWithFrame makes the view tree, which loadImage and setMessageData rely
 * on; loadImage adds the artwork, and setFrame keeps the dialog centred. Both button handlers end
 * by removing the panel, and sending first reports to the delegate.
 */
#include "chat/screens/conversation/SVChatPasteView.h"

#include <fmt/format.h>

#include "chat/screens/bubbles/BubbleSupport.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"

namespace {

std::shared_ptr<ui::Image> pasteCapped(const char* name) {
  auto image = ui::Image::named(name);
  // The 10-point caps keep the corners unstretched when the image fills a larger view. A missing
  // image gives null.
  return image ? image->resizableImage({10, 10, 10, 10}) : nullptr;
}

}  // namespace

// Starts with an empty frame, so the dialog gets its place from the owner's later setFrame.
std::shared_ptr<SVChatPasteView> SVChatPasteView::create() { return ui::View::make<SVChatPasteView>(ui::Rect{}); }

void SVChatPasteView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::rgb255(0, 0, 0, 0.4));
  panView = ui::View::make<ui::View>({0, 0, kDialogWidth, kDialogHeight});
  panBackGroundImageView = ui::View::make<ui::ImageView>({0, 0, kDialogWidth, kDialogHeight});
  panView->addSubview(panBackGroundImageView);

  sendPicImageView = ui::View::make<ui::ImageView>({70, 20, 120, 120});
  sendPicImageView->setContentMode(ui::ContentMode::ScaleAspectFit);
  panView->addSubview(sendPicImageView);

  // Takes the same rectangle as the picture, centred across the dialog (70 + 120 + 70 = 260), so
  // only one of the two may show at a time.
  sendVideoPanView = ui::View::make<ui::View>({70, 20, 120, 120});
  sendVideoPanView->setBackgroundColor(ui::Color::rgb255(51, 129, 227));
  sendVideoTimelabel = ui::View::make<ui::Label>({0, 45, 120, 30});
  sendVideoTimelabel->setTextAlignment(ui::TextAlignment::Center);
  sendVideoTimelabel->setTextColor(ui::Color::whiteColor());
  sendVideoTimelabel->setFont(ui::Font::systemFont(15));
  sendVideoTimelabel->setBackgroundColor(ui::Color::clear());
  sendVideoPanView->addSubview(sendVideoTimelabel);
  sendVideoPanView->setHidden(true);
  panView->addSubview(sendVideoPanView);

  // The panel owns its buttons, so a strong capture in their handlers would form a cycle and keep
  // it alive after removal.
  std::weak_ptr<SVChatPasteView> weak = std::static_pointer_cast<SVChatPasteView>(shared_from_this());
  cancelButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
  // The buttons split the width into halves of 130 and fill the bottom 50 points, from y = 170.
  cancelButton->setFrame({0, kDialogHeight - 50, kDialogWidth / 2, 50});
  cancelButton->setTitle("取消", ui::ControlStateNormal);
  cancelButton->setTitleColor(ui::Color::rgb255(74, 74, 74), ui::ControlStateNormal);
  cancelButton->addTarget(
      this, [weak](ui::Control&) { if (auto self = weak.lock()) self->cancelButtonClick(); },
      ui::ControlEventTouchUpInside);
  panView->addSubview(cancelButton);

  sendButton = ui::Button::buttonWithType(ui::ButtonType::Custom);
  sendButton->setFrame({kDialogWidth / 2, kDialogHeight - 50, kDialogWidth / 2, 50});
  sendButton->setTitle("发送", ui::ControlStateNormal);
  sendButton->setTitleColor(ui::Color::rgb255(51, 129, 227), ui::ControlStateNormal);
  sendButton->addTarget(
      this, [weak](ui::Control&) { if (auto self = weak.lock()) self->sendButtonClick(); },
      ui::ControlEventTouchUpInside);
  panView->addSubview(sendButton);
  addSubview(panView);
}

void SVChatPasteView::loadImage() {
  panBackGroundImageView->setImage(pasteCapped("SVCustomAlert_up.png"));
  cancelButton->setBackgroundImage(pasteCapped("SVCustomAlert_leftdown_normal.png"), ui::ControlStateNormal);
  cancelButton->setBackgroundImage(pasteCapped("SVCustomAlert-leftdown_push.png"), ui::ControlStateHighlighted);
  sendButton->setBackgroundImage(pasteCapped("SVCustomAlert_righttdown_normal.png"), ui::ControlStateNormal);
  sendButton->setBackgroundImage(pasteCapped("SVCustomAlert_righttdown_push.png"), ui::ControlStateHighlighted);
}

void SVChatPasteView::setFrame(const ui::Rect& frame) {
  ui::View::setFrame(frame);
  // The check covers a frame set before panView exists. In a 320 by 480 frame the centre is (160,
  // 240), which puts the dialog's origin at (30, 130).
  if (panView) panView->setCenter({frame.size.width / 2, frame.size.height / 2});
}

void SVChatPasteView::setMessageData(const std::shared_ptr<MessageData>& message) {
  // Stored before the null check, so passing null drops the old message although the preview stays
  // as it was.
  messageData_ = message;
  if (!message) return;
  if (message->contentType == 1) {
    sendVideoPanView->setHidden(true);
    sendPicImageView->setHidden(false);
    auto image = ui::Image::imageWithContentsOfFile(
        BubbleSupport::documentsPath(message->chatMsgMediaInfo.strMediaName));
    // A file that cannot be read clears the preview, so an earlier message's picture does not
    // remain.
    sendPicImageView->setImage(image.ok() ? image.value() : nullptr);
  } else if (message->contentType == 3) {
    sendVideoPanView->setHidden(false);
    sendPicImageView->setHidden(true);
    sendVideoTimelabel->setText(
        "时间" + IntTimeToStr(static_cast<int>(message->chatMsgMediaInfo.lMediaDuration)));
  }
}

// Hours appear only from 3600 seconds on: 75 gives 01:15, 3599 gives 59:59 and 3725 gives
// 01:02:05.
std::string SVChatPasteView::IntTimeToStr(int seconds) {
  if (seconds < 3600) return fmt::format("{:02d}:{:02d}", seconds / 60, seconds % 60);
  return fmt::format("{:02d}:{:02d}:{:02d}", seconds / 3600, seconds % 3600 / 60, seconds % 60);
}

void SVChatPasteView::sendButtonClick() {
  // Keeps the panel alive to the end of the handler, since removal may drop its last other owner.
  auto keep = shared_from_this();
  if (auto listener = delegate.lock()) {
    // With the message or the delegate gone nothing is reported, but the panel still closes.
    if (auto message = messageData()) {
      listener->chatPasteView(*this, 1, message->chatMsgMediaInfo.strMediaName,
                              static_cast<int>(message->chatMsgMediaInfo.lMediaDuration), message->contentType);
    }
  }
  removeFromSuperview();
}

void SVChatPasteView::cancelButtonClick() {
  // The button's handler already holds a reference; this one covers direct calls.
  auto keep = shared_from_this();
  removeFromSuperview();
}
