/*
 * Draws a shared place as a bubble and answers its tap and long press. setMessage nests the label
 * in the strip, the strip in the map picture and the picture in the bubble, then finishes with the
 * base class's badge, layout and recognizer helpers. Those recognizers lead back to
 * bubbleSingleClick and showMenu, and the menu's choice arrives in performAction. They work on the
 * message and the bubble that setMessage stored, so it has to run first.
 */
#include "chat/screens/bubbles/SVChatLocation.h"

#include "chat/screens/bubbles/BubbleServices.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "common/navigation/PlacePageInputs.h"
#include "location/MapImageCache.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/views/Label.h"

namespace {

constexpr ui::EdgeInsets kLocationCaps{24, 18, 11, 24};

}  // namespace

// Call this once per view: it creates new subviews each time and takes none of the earlier ones
// down. A null message returns before a bubble is built, so no recognizer is attached either.
void SVChatLocation::setMessage(const std::shared_ptr<MessageData>& message) {
  message_ = message;
  auto avatar = getHeadImageViewWithMessage(message);
  if (!message) return;
  statusView_->showStatusWithMessage(message);
  const bool own = BubbleSupport::isOwn(*message);
  const double width = BubbleSupport::screenWidth();
  const SVChatLocationModel& place = message->chatLocation;
  avatar->setFrame({{own ? width - 50 : 10, 8}, {kAvatarSide, kAvatarSide}});
  bubble_ = ui::ImageView::create(
      BubbleSupport::bubbleImage(own ? "chatto_bg_normal" : "chatfrom_bg_normal_pic", kLocationCaps),
      BubbleSupport::bubbleImage(own ? "chatto_bg_pressed" : "chatfrom_bg_normal_pic2", kLocationCaps));
  // The tap and the long press are attached to the bubble itself, so it has to accept touches.
  bubble_->setUserInteractionEnabled(true);
  bubble_->setClipsToBounds(true);
  // On a 320 wide screen an own bubble ends at 264, 6 points short of the avatar at 270; a
  // received one starts 4 points after its avatar, which ends at 50.
  bubble_->setFrame({{own ? 44.0 : 54.0, 8}, {220, 120}});
  const ui::Size b = bubble_->frame().size;
  mapView_ = ui::ImageView::create(nullptr);
  mapView_->layer().setCornerRadius(4);
  mapView_->setBackgroundColor(ui::Color::clear());
  mapView_->setClipsToBounds(true);
  std::shared_ptr<ui::ImageView> strip = ui::ImageView::create(nullptr);
  if (own) {
    mapView_->setFrame({{4, 4}, {b.width - 16, b.height - 8}});
    auto snapshot = BubbleSupport::imageAtPath(BubbleSupport::documentsPath(place.strMapImagePath));
    mapView_->setImage(snapshot ? snapshot : ui::Image::named("mapImage"));
    // The strip is placed in the map picture's coordinates: it spans 96 to 116, but the own
    // picture is 112 high, so clipping leaves 16 points of it visible.
    strip->setFrame({{0, b.height - 24}, {b.width - 16, 20}});
  } else {
    mapView_->setFrame({{9, 1.5}, {b.width - 11, b.height - 4}});
    // The cached picture, or the placeholder until the engine has drawn it.
    MapImageCache::setMapIMageWithInfo(mapView_,
                                       {{"messageId", message->msgID},
                                        {"userId", std::to_string(message->userId)},
                                        {"latitude", place.dLatitude},
                                        {"longitude", place.dLongitude}},
                                       ui::Image::named("mapImage"));
    strip->setFrame({{0, b.height - 24}, {b.width - 12, 20}});
  }
  bubble_->addSubview(mapView_);
  strip->setBackgroundColor(ui::Color::black());
  strip->setClipsToBounds(true);
  // The alpha carries over to the label, which is a subview of the strip.
  strip->setAlpha(0.8);
  mapView_->addSubview(strip);
  auto label = ui::Label::create({{0, 0}, {200, 20}});
  label->setBackgroundColor(ui::Color::clear());
  label->setFont(ui::Font::systemFont(12));
  label->setTextColor(ui::Color::whiteColor());
  label->setText(place.strLebel);
  // No progress indicator: nothing would ever stop it; the placeholder map
  // stands until the location area draws the snapshot.
  strip->addSubview(label);
  setFrame({{0, 0}, {width, 136}});
  placeBadge(bubble_->frame(), true);
  finishSideLayout(bubble_, avatar);
  addBubbleRecognizers(bubble_, true);
  addSubview(bubble_);
  addSubview(avatar);
}

void SVChatLocation::bubbleSingleClick(ui::GestureRecognizer& /*recognizer*/) {
  // Every place opens, sent or received, stored or new: the position is in
  // the message itself.
  if (!message_) return;
  const std::string name = BubbleSupport::senderName(*message_);
  const SVChatLocationModel& place = message_->chatLocation;
  const auto& message = *message_;
  BubbleServices::push(std::static_pointer_cast<ui::View>(shared_from_this()),
                       ui::makeScreen(PlacePageInputs::kScreen,
                                      [&](PlacePageInputs& page) {
                                        page.latitude = place.dLatitude;
                                        page.longitude = place.dLongitude;
                                        page.userId = message.userId;
                                        // When senderName answers "(nill)" the user id takes the
                                        // name's place, so user 42 is passed on as "42".
                                        page.userName = name == "(nill)" ? std::to_string(message.userId) : name;
                                        page.address = place.strLebel;
                                        page.time = message.creatTime;
                                      }),
                       "place page");
}

void SVChatLocation::showMenu(ui::GestureRecognizer& recognizer) {
  // A long press begins while the finger is still down, so the menu opens then; lifting the finger
  // just clears the highlight.
  if (recognizer.state() == ui::GestureRecognizerState::Began) {
    bubble_->setHighlighted(true);
    showEditMenu(bubble_, {{"转发", "clickMenuItem2:"}, {"删除", "clickMenuItem4:"}});
  } else if (recognizer.state() == ui::GestureRecognizerState::Ended) {
    bubble_->setHighlighted(false);
  }
}

// The names here must stay the same as those given to showEditMenu and handled in performAction,
// or a menu item loses its effect.
bool SVChatLocation::canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& /*sender*/) const {
  return action == "clickMenuItem2:" || action == "clickMenuItem4:";
}

void SVChatLocation::performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) {
  if (action == "clickMenuItem2:") rt::NotificationCenter::defaultCenter().postNotificationName(kForwardNotification, message_);
  else if (action == "clickMenuItem4:") deleteMessageFromChat();
  else SVChatContentBaseView::performAction(action, sender);
}
