/*
 * Builds the bubble for a message that carries a web link and handles its tap and long press.
 * setMessage lays the parts out from top to bottom, because each position depends on the height of
 * the part above it, and leaves the finished height in the view's own frame. The tap and the menu
 * actions then work from the stored message_, so setMessage has to run before them. The link
 * fields are read only for content type 8; for other types the title, address and thumbnail are
 * empty and the hint stands in for the description.
 */
#include "chat/screens/bubbles/SVChatNameCard.h"

#include <limits>

#include "chat/screens/bubbles/BubbleServices.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "common/navigation/LinkPageInputs.h"
#include "platform/ui/views/Label.h"

namespace {

constexpr ui::EdgeInsets kLinkCaps{24, 18, 11, 24};
constexpr double kLinkThumbnail = 65;

}  // namespace

// message_ is stored before the null check, so a null message also clears what a later tap or menu
// action would use, and no bubble is built for it.
void SVChatNameCard::setMessage(const std::shared_ptr<MessageData>& message) {
  message_ = message;
  auto avatar = getHeadImageViewWithMessage(message);
  if (!message) return;
  statusView_->showStatusWithMessage(message);
  const bool own = BubbleSupport::isOwn(*message);
  const double width = BubbleSupport::screenWidth();
  // Only link content is shown; a music row's link content is the empty one.
  const SVChatLinkInfoModel link = message->contentType == 8 ? message->chatLinkInfo : SVChatLinkInfoModel();
  avatar->setFrame({{own ? width - 50 : 10, 8}, {kAvatarSide, kAvatarSide}});
  bubble_ = ui::ImageView::create(
      BubbleSupport::bubbleImage(own ? "chatto_bg_normal" : "chatfrom_bg_normal.png", kLinkCaps),
      BubbleSupport::bubbleImage(own ? "chatto_bg_pressed" : "chatfrom_bg_pressed", kLinkCaps));
  bubble_->setFrame({{own ? 44.0 : 54.0, 8}, {220, 120}});
  if (own) bubble_->setClipsToBounds(true);
  bubble_->setUserInteractionEnabled(true);
  const double bw = 220;
  std::shared_ptr<ui::View> container = bubble_;
  std::shared_ptr<ui::View> inner;
  if (own) {
    // The white panel sits 3 points inside the user's own bubble and, at 206.5 wide, leaves 10.5
    // points of bubble image on its right. Its height of 114 is provisional and is replaced once
    // the content has been laid out.
    inner = ui::View::create({{3, 3}, {bw - 13.5, 120 - 6}});
    inner->setBackgroundColor(ui::Color::whiteColor());
    inner->layer().setCornerRadius(2);
    bubble_->addSubview(inner);
    container = inner;
  }
  const double x = own ? 10 : 15;
  // The text column begins 5 points after the thumbnail. Own: the thumbnail ends at 10 + 65 = 75,
  // the text runs from 80 to 205 and stays inside the 206.5 panel. Other: it ends at 80, the text
  // runs from 85 to 215.
  const double descriptionX = own ? kLinkThumbnail + 15 : kLinkThumbnail + 20;
  const double descriptionWidth = own ? bw - kLinkThumbnail - 30 : bw - kLinkThumbnail - 25;

  auto title = ui::Label::create({{x, 5}, {bw - 20, 30}});
  title->setTextColor(ui::Color::black());
  title->setNumberOfLines(0);
  title->setBackgroundColor(ui::Color::clear());
  title->setFont(ui::Font::systemFont(17));
  title->setText(link.strTitle);
  const ui::Size unbounded{bw - 20, std::numeric_limits<double>::max()};
  // A title taller than the 30-point line at size 17 drops to size 14, and its label takes the
  // height measured at that size. The measuring is unbounded in height, so a long title pushes the
  // rest down and is not cut.
  if (BubbleSupport::measure(title->text(), title->font(), unbounded).height > 30) {
    title->setFont(ui::Font::systemFont(14));
    title->setFrame({{x, 5}, {bw - 20, BubbleSupport::measure(title->text(), title->font(), unbounded).height}});
  }
  container->addSubview(title);
  const double thumbY = title->frame().origin.y + title->frame().size.height + 7;
  auto thumbnail = ui::ImageView::create(ui::Image::named("link@2x"));
  thumbnail->setFrame({{x, thumbY}, {kLinkThumbnail, kLinkThumbnail}});
  BubbleServices::imageLoader().loadImage(thumbnail, link.strThumbPicUrl, "link@2x");
  container->addSubview(thumbnail);

  const std::string about = link.strDescription;
  auto description = ui::Label::create();
  description->setFont(ui::Font::systemFont(12));
  description->setNumberOfLines(0);
  description->setBackgroundColor(ui::Color::clear());
  description->setText(about.empty() ? kHint : about);
  description->setTextColor(about.empty() ? ui::Color::blue() : ui::Color::gray());
  // Measured in its own column beside the thumbnail, as it is drawn.
  const double h =
      BubbleSupport::measure(description->text(), description->font(), {descriptionWidth, kLinkThumbnail}).height;
  description->setFrame({{descriptionX, thumbY}, {descriptionWidth, h}});
  container->addSubview(description);

  // With a one-line title the thumbnail starts at 5 + 30 + 7 = 42, so the content is 42 + 65 + 5 =
  // 112 high. The own bubble adds 6 for the panel's margins above and below and becomes 118.
  double bubbleHeight = thumbY + kLinkThumbnail + 5;
  if (own) {
    inner->setFrame({inner->frame().origin, {inner->frame().size.width, bubbleHeight}});
    bubbleHeight += 6;
  }
  bubble_->setFrame({bubble_->frame().origin, {bw, bubbleHeight}});
  // The 16 is 8 points above the bubble and 8 below. getContentCellHeight returns this frame's
  // height, so it is right only after this line has run.
  setFrame({{0, 0}, {width, bubbleHeight + 16}});
  placeBadge(bubble_->frame(), true);
  finishSideLayout(bubble_, avatar);
  addBubbleRecognizers(bubble_, true);
  addSubview(bubble_);
  addSubview(avatar);
}

void SVChatNameCard::bubbleSingleClick(ui::GestureRecognizer& /*recognizer*/) {
  if (!message_) return;
  const SVChatLinkInfoModel link = message_->contentType == 8 ? message_->chatLinkInfo : SVChatLinkInfoModel();
  // The lambda holds link by reference, so it has to run before this method returns.
  BubbleServices::push(std::static_pointer_cast<ui::View>(shared_from_this()),
                       ui::makeScreen(LinkPageInputs::kScreen,
                                      [&](LinkPageInputs& page) {
                                        page.titile = link.strTitle;
                                        page.type = 4;
                                        page.urlList = {{link.strLinkURL, link.strThumbPicUrl, link.strDescription}};
                                      }),
                       "link viewer");
}

// Acting on Began alone opens the menu once per long press, not again as the press moves or ends.
void SVChatNameCard::showMenu(ui::GestureRecognizer& recognizer) {
  if (recognizer.state() != ui::GestureRecognizerState::Began) return;
  showEditMenu(bubble_, {{"转发", "clickMenuItem2:"}, {"删除", "clickMenuItem4:"}});
}

bool SVChatNameCard::canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& /*sender*/) const {
  return action == "clickMenuItem2:" || action == "clickMenuItem4:";
}

void SVChatNameCard::performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) {
  if (action == "clickMenuItem2:") rt::NotificationCenter::defaultCenter().postNotificationName(kForwardNotification, message_);
  else if (action == "clickMenuItem4:") deleteMessageFromChat();
  else SVChatContentBaseView::performAction(action, sender);
}
