/*
 * Draws a shared contact as a small card in a bubble and opens that contact when the bubble is
 * tapped. setMessage builds the view from fixed sizes: the base class supplies avatar and status
 * view, the white card goes inside the bubble, and finishSideLayout settles the frame that serves
 * as row height. A tap turns the card's id, name and picture into a record for the information
 * screen. A long press opens the menu, whose choices arrive in performAction.
 */
#include "chat/screens/bubbles/SVChatCard.h"

#include "chat/screens/bubbles/BubbleServices.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "platform/runtime/text/Utf16.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelPublic.h"
#include "platform/ui/views/Label.h"

namespace {

// In the order top, left, bottom, right, these borders keep their size while the middle of the
// image stretches to the 200 by 100 bubble.
constexpr ui::EdgeInsets kCardCaps{24, 18, 11, 24};

std::shared_ptr<ui::Label> cardLabel(const ui::Rect& frame, const std::string& text, const ui::Font& font) {
  auto label = ui::Label::create(frame);
  label->setText(text);
  label->setFont(font);
  label->setTextColor(ui::Color::black());
  label->setBackgroundColor(ui::Color::clear());
  label->setNumberOfLines(0);
  return label;
}

}  // namespace

void SVChatCard::setMessage(const std::shared_ptr<MessageData>& message) {
  message_ = message;
  // Runs before the null check on purpose: it copes with a null message, and it is followed by an
  // early return because the rest reads the message.
  auto avatar = getHeadImageViewWithMessage(message);
  if (!message) return;
  const bool own = BubbleSupport::isOwn(*message);
  const double width = BubbleSupport::screenWidth();
  bubble_ = ui::ImageView::create(BubbleSupport::bubbleImage(own ? "chatto_bg_pressed" : "chatfrom_bg_normal.png", kCardCaps));
  bubble_->setUserInteractionEnabled(true);
  statusView_->showStatusWithMessage(message);
  avatar->setFrame({{own ? width - 50 : 10, 8}, {kAvatarSide, kAvatarSide}});
  bubble_->setFrame({{54, 8}, {200, 100}});
  auto card = ui::ImageView::create(nullptr);
  // The inner card moves with the side, leaving the wider margin of 10 towards the avatar: it
  // spans 3 to 190 in an own bubble and 10 to 197 in a received one, out of 200.
  card->setFrame({{own ? 3.0 : 10.0, 3}, {187, 94}});
  card->setBackgroundColor(ui::Color::whiteColor());
  card->layer().setCornerRadius(5);
  bubble_->addSubview(card);
  const SVChatCardModel& shared = message->chatCard;
  auto heading = cardLabel({{10, 0}, {50, 20}}, "名片", ui::Font::systemFont(10));
  heading->setNumberOfLines(1);
  card->addSubview(heading);
  auto rule = ui::View::create({{10, 20}, {150, 0.5}});
  rule->setBackgroundColor(ui::Color::rgb255(223, 223, 223));
  card->addSubview(rule);
  card->addSubview(cardLabel({{70, 30}, {80, 30}}, shared.strUserName, ui::Font::systemFont(15)));
  card->addSubview(cardLabel({{70, 60}, {80, 30}}, shared.strUserId, ui::Font::systemFont(own ? 12 : 15)));
  auto face = ui::ImageView::create(ui::Image::named(kAvatarPlaceholder));
  face->setFrame({{10, 30.5}, {55, 55}});
  face->setBackgroundColor(own ? ui::Color::red() : ui::Color::clear());
  face->layer().setCornerRadius(3);
  face->setClipsToBounds(true);
  BubbleServices::imageLoader().loadImage(face, shared.strAvatar, kAvatarPlaceholder);
  card->addSubview(face);
  // The bubble's 100 plus 8 above and below. finishSideLayout sets the frame again from the bubble
  // and avatar, and makes it taller when a sender name is shown.
  setFrame({{0, 0}, {width, 116}});
  placeBadge(bubble_->frame(), true);
  finishSideLayout(bubble_, avatar);
  addBubbleRecognizers(bubble_, true);
  addSubview(bubble_);
  addSubview(avatar);
}

void SVChatCard::bubbleSingleClick(ui::GestureRecognizer& /*recognizer*/) {
  if (!message_) return;
  const SVChatCardModel& shared = message_->chatCard;
  const std::string id = shared.strUserId;
  const std::string name = shared.strUserName;
  const std::string face = shared.strAvatar;
  // Length alone decides the kind: up to four UTF-16 units mean a public account, five or more a
  // person. "1234" opens the account page, "12345" the person page. The record type and the page
  // type must both follow this one flag.
  const bool personCard = rt::utf16Length(id) > 4;
  std::shared_ptr<SVModel> record;
  if (personCard)
    record = SVFriendModel::createWithDictionary({{"userId", id}, {"userName", name}, {"avatar", face}});
  else
    record = SVModelPublic::createWithDictionary({{"publicId", id}, {"publicName", name}, {"avatar", face}, {"type", "1"}});
  // Outside a view controller there is no host, and a null navigation controller is passed on.
  auto host = BubbleServices::viewControllerOf(std::static_pointer_cast<ui::View>(shared_from_this()));
  InformationScreenInputs::push(host ? host->navigationController() : nullptr,
                                [personCard, record](InformationScreenInputs& inputs) {
                                  inputs.type = personCard
                                                    ? InformationScreenInputs::kPersonPage
                                                    : InformationScreenInputs::kPublicAccountPage;
                                  inputs.model = record;
                                });
}

void SVChatCard::showMenu(ui::GestureRecognizer& recognizer) {
  // Later states of the same press are ignored, so the menu is opened once.
  if (recognizer.state() != ui::GestureRecognizerState::Began) return;
  showEditMenu(bubble_, {{"转发", "clickMenuItem2:"}, {"删除", "clickMenuItem4:"}});
}

bool SVChatCard::canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& /*sender*/) const {
  return action == "clickMenuItem2:" || action == "clickMenuItem4:";
}

void SVChatCard::performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) {
  // Forwarding is only announced here, with the message as the notification's object; an observer
  // has to carry it out.
  if (action == "clickMenuItem2:") rt::NotificationCenter::defaultCenter().postNotificationName(kForwardNotification, message_);
  else if (action == "clickMenuItem4:") deleteMessageFromChat();
  else SVChatContentBaseView::performAction(action, sender);
}
