/*
 * Shows a text message in a bubble fitted to its text, and handles link touches and the long-press
 * menu. setMessage takes the text size from the message's cache or measures it, then derives the
 * bubble, the row height and the badge position from that size. Touches on a link arrive through
 * the text view's delegate call and end in openLink, while menu choices arrive in performAction
 * and work on message_.
 */
#include "chat/screens/bubbles/SVChatText.h"

#include <algorithm>
#include <optional>

#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "common/web/SVHomeworkShowViewController.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/modal/Pasteboard.h"

namespace {

constexpr ui::EdgeInsets kOwnTextCaps{24, 18, 11, 24};
constexpr ui::EdgeInsets kOtherTextCaps{24, 25, 11, 18};

}  // namespace

// A null message returns before a bubble is built. The avatar and badge are prepared first, as
// they don't depend on the text size.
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

  textView_ = SVTextAndImageView::create();
  textView_->setType(1);
  textView_->setDelegate(std::static_pointer_cast<SVChatText>(shared_from_this()));
  // A cached size that does not read back is measured again (and cached
  // anew), so a damaged row still shows its whole text. The text is set in
  // either case: a view built without a cached size still shows it.
  const auto cached = message->msgRect ? BubbleSupport::rectFromString(*message->msgRect) : std::nullopt;
  const ui::Size size = cached ? cached->size : getTheViewRectWithMessage(message).size;
  textView_->setIsAlreadyAnalyzed(true);
  textView_->setText(message->msgContent);
  if (own) textView_->setTextColor(ui::Color::black());

  const double w = size.width, h = size.height;
  double bubbleHeight = 40;
  // The bubble is at least 40 high. Text 50 high starts at 6 in a bubble of 60; text 20 high stays
  // in a bubble of 40 and is centred at (40 - 20) / 2 = 10, or 13 in an own bubble.
  if (h + 10 > 40) {
    textView_->setFrame({{own ? 12.0 : 16.0, 6}, size});
    bubbleHeight = h + 10;
  } else {
    textView_->setFrame({{own ? 12.0 : 18.0, (40 - h) / 2 + (own ? 3 : 0)}, size});
  }
  bubble_->addSubview(textView_);
  // An own bubble ends at width - 54 whatever the text, 4 points before the avatar. On a 320-point
  // screen text 100 wide gives x = 135 and a width of 131, ending at 266.
  bubble_->setFrame(own ? ui::Rect{{width - (w + 85), 8}, {w + 31, bubbleHeight}}
                        : ui::Rect{{54, 8}, {w + 30, bubbleHeight}});
  setFrame({{0, 0}, {width, std::max(avatar->frame().size.height, bubbleHeight) + 16}});
  placeBadge(bubble_->frame(), own);
  finishSideLayout(bubble_, avatar);

  addBubbleRecognizers(bubble_, false);
  addSubview(avatar);
  addSubview(bubble_);
}

void SVChatText::svTextAndImageViewTouchEndRun(SVTextAndImageView& /*view*/,
                                               const std::shared_ptr<SVTextBaseRun>& run) {
  // A topic is no address; only links go to the browser.
  if (!run || run->type() != SVTextBaseRun::kTypeLink) return;
  openLink(run->originString());
}

// Voice playback is stopped first, even if no page opens. Without a navigation controller around
// the view, the new browser is simply released.
void SVChatText::openLink(const std::string& originString) {
  stopPlayVoiceWhenTapOther();
  auto browser = ui::ViewController::make<SVHomeworkShowViewController>();
  browser->urlString = originString;
  browser->topViewTitle = "";
  auto host = viewController();
  if (auto navigation = host ? host->navigationController() : nullptr) navigation->pushViewController(browser, true);
}

// The highlight lasts as long as the press: Began sets it along with the menu, and Ended clears
// it.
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

// Copying takes the text alone, while forwarding posts the whole message object for observers to
// handle. Actions not offered in this menu go to the base class.
void SVChatText::performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) {
  if (action == "clickMenuItem1:") {
    // An empty text leaves whatever the pasteboard holds.
    if (message_ && !message_->msgContent.empty()) ui::Pasteboard::generalPasteboard().setString(message_->msgContent);
  } else if (action == "clickMenuItem2:") {
    rt::NotificationCenter::defaultCenter().postNotificationName(kForwardNotification, message_);
  } else if (action == "clickMenuItem3:") {
    deleteMessageFromChat();
  } else {
    SVChatContentBaseView::performAction(action, sender);
  }
}
