#include "chat/screens/bubbles/SVChatText.h"

#include <regex>

#include "chat/screens/bubbles/BubbleServices.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/modal/Pasteboard.h"
#include "platform/ui/views/Label.h"

namespace {

constexpr ui::EdgeInsets kOwnTextCaps{24, 18, 11, 24};
constexpr ui::EdgeInsets kOtherTextCaps{24, 25, 11, 18};

// The first web address written in a text, or "".
std::string textFirstLink(const std::string& text) {
  static const std::regex link(R"((https?://|www\.)[^\s\[\]<>"]+)", std::regex::icase);
  std::smatch m;
  return std::regex_search(text, m, link) ? m.str() : std::string();
}

}  // namespace

void SVChatText::setMessage(const std::shared_ptr<MessageData>& message) {
  auto avatar = getHeadImageViewWithMessage(message);
  if (!message) return;
  statusView_->showStatusWithMessage(message);
  const bool own = BubbleSupport::isOwn(*message);
  const double width = BubbleSupport::screenWidth();
  avatar->setFrame({{own ? width - 50 : 10, 8}, {kAvatarSide, kAvatarSide}});

  bubble_ = ui::ImageView::create(
      own ? BubbleSupport::bubbleImage("chatto_bg_normal", kOwnTextCaps)
          : BubbleSupport::bubbleImage("chatfrom_bg_normal", kOtherTextCaps),
      own ? BubbleSupport::bubbleImage("chatto_bg_pressed", kOwnTextCaps)
          : BubbleSupport::bubbleImage("chatfrom_bg_pressed", kOtherTextCaps));
  bubble_->setUserInteractionEnabled(true);

  textLabel_ = ui::Label::create();
  textLabel_->setNumberOfLines(0);
  textLabel_->setFont(textFont());
  textLabel_->setBackgroundColor(ui::Color::clear());
  ui::Size size;
  if (message->msgRect) {
    textLabel_->setText(message->msgContent);
    if (own) textLabel_->setTextColor(ui::Color::black());
    size = BubbleSupport::rectFromString(*message->msgRect).value_or(ui::Rect{}).size;
  } else {
    size = getTheViewRectWithMessage(message).size;
  }
  const double w = size.width, h = size.height;
  double bubbleHeight = 40;
  if (h + 10 > 40) {
    textLabel_->setFrame({{own ? 12.0 : 16.0, 6}, size});
    bubbleHeight = h + 10;
  } else {
    textLabel_->setFrame({{own ? 12.0 : 18.0, (40 - h) / 2 + (own ? 3 : 0)}, size});
  }
  bubble_->addSubview(textLabel_);
  bubble_->setFrame(own ? ui::Rect{{width - (w + 85), 8}, {w + 31, bubbleHeight}}
                        : ui::Rect{{54, 8}, {w + 30, bubbleHeight}});
  setFrame({{0, 0}, {width, std::max(avatar->frame().size.height, bubbleHeight) + 16}});
  placeBadge(bubble_->frame(), own);
  finishSideLayout(bubble_, avatar);

  const std::string link = textFirstLink(message->msgContent);
  if (!link.empty()) {
    textLabel_->setUserInteractionEnabled(true);
    std::weak_ptr<SVChatText> weak = std::static_pointer_cast<SVChatText>(shared_from_this());
    textLabel_->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
        this, [weak, link](ui::GestureRecognizer& tap) {
          if (tap.state() != ui::GestureRecognizerState::Ended) return;
          if (auto self = weak.lock()) self->openLink(link);
        }));
  }
  addBubbleRecognizers(bubble_, false);
  addSubview(avatar);
  addSubview(bubble_);
}

void SVChatText::openLink(const std::string& originString) {
  stopPlayVoiceWhenTapOther();
  BubbleServices::openPage(std::static_pointer_cast<ui::View>(shared_from_this()), kBrowserPageClass,
                           {{"urlString", originString}, {"topViewTitle", ""}});
}

void SVChatText::showMenu(ui::GestureRecognizer& recognizer) {
  if (recognizer.state() == ui::GestureRecognizerState::Began) {
    bubble_->setHighlighted(true);
    showEditMenu(bubble_, {{"复制", "clickMenuItem1:"}, {"转发", "clickMenuItem2:"}, {"删除", "clickMenuItem3:"}});
  } else if (recognizer.state() == ui::GestureRecognizerState::Ended) {
    bubble_->setHighlighted(false);
  }
}

bool SVChatText::canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& /*sender*/) const {
  return action == "clickMenuItem1:" || action == "clickMenuItem2:" || action == "clickMenuItem3:";
}

void SVChatText::performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) {
  if (action == "clickMenuItem1:") {
    ui::Pasteboard::generalPasteboard().setString(message_ ? message_->msgContent : std::string());
  } else if (action == "clickMenuItem2:") {
    rt::NotificationCenter::defaultCenter().postNotificationName(kForwardNotification, message_);
  } else if (action == "clickMenuItem3:") {
    deleteMessageFromChat();
  } else {
    SVChatContentBaseView::performAction(action, sender);
  }
}
