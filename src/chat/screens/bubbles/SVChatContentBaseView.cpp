/*
 * Gives bubble views their shared parts: avatar, status badge, gestures, edit menu and row layout,
 * plus the factory that chooses a view class for a content type. A side bubble such as the contact
 * card first calls getHeadImageViewWithMessage, which stores the message, then places its bubble
 * and ends with finishSideLayout, which sets the frame used as row height. Deletion leaves the
 * view as a notification, and the send status comes in as one through changeStatus. Observers and
 * delayed calls are registered under this object and end in teardown.
 */
#include "chat/screens/bubbles/SVChatContentBaseView.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chat/screens/bubbles/BubbleServices.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/SVChatBroadcast.h"
#include "chat/screens/bubbles/SVChatCard.h"
#include "chat/screens/bubbles/SVChatInfoView.h"
#include "chat/screens/bubbles/SVChatLocation.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "chat/screens/bubbles/SVChatNameCard.h"
#include "chat/screens/bubbles/SVChatPicture.h"
#include "chat/screens/bubbles/SVChatText.h"
#include "chat/screens/bubbles/SVChatVideo.h"
#include "chat/screens/bubbles/SVChatVoice.h"
#include "chat/screens/bubbles/SVChatWorkNotioceView.h"
#include "chat/screens/bubbles/SVGetHeadImage.h"
#include "common/richtext/SVTextAndImageView.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/session/UserSession.h"
#include "relations/model/SVFriendModel.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/LongPressGestureRecognizer.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "request/session/SignedImageAddress.h"

SVChatContentBaseView::SVChatContentBaseView() = default;

SVChatContentBaseView::~SVChatContentBaseView() { teardown(); }

std::shared_ptr<SVChatContentBaseView> SVChatContentBaseView::create(const ui::Rect& frame) {
  return make<SVChatContentBaseView>(frame);
}

// This setup cannot move into the constructor, because shared_from_this works only once a
// shared_ptr owns the object.
void SVChatContentBaseView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  auto& center = rt::NotificationCenter::defaultCenter();
  std::weak_ptr<SVChatContentBaseView> weak = std::static_pointer_cast<SVChatContentBaseView>(shared_from_this());
  // The observer is registered under this, which lets teardown remove it, while the closure holds
  // a weak pointer so that the notification center does not keep the view alive.
  center.addObserver(this, kStatusNotification, nullptr, [weak](const rt::Notification& note) {
    if (auto self = weak.lock()) self->changeStatus(note);
  });
  // The menu controller is shared by the whole app, so its items are emptied when it hides;
  // otherwise one bubble's items could turn up in the next view's menu.
  center.addObserver(this, ui::UIMenuControllerDidHideMenuNotification, nullptr, [](const rt::Notification&) {
    ui::MenuController::sharedMenuController().setMenuItems({});
  });
  setBackgroundColor(ui::Color::clear());
  statusView_ = SVChatMessageStatusView::create({{0, 0}, {40, 30}});
  addSubview(statusView_);
}

// Called from the destructor, so it must work with the plain this pointer; shared_from_this would
// throw at that point.
void SVChatContentBaseView::teardown() {
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  rt::cancelPreviousPerformRequests(this);
  // The shared voice overlay goes only when this view is the one showing it.
  if (voiceAnimationView_ && voiceAnimationView_->superview().get() == this) voiceAnimationView_->removeFromSuperview();
  if (statusView_ && statusView_->superview().get() == this) statusView_->removeFromSuperview();
}

std::shared_ptr<ui::ViewController> SVChatContentBaseView::viewController() {
  auto controller = BubbleServices::viewControllerOf(std::static_pointer_cast<ui::View>(shared_from_this()));
  return controller;
}

// The signed-in user's picture comes from the current profile, not from the message. For another
// sender the stored address wins and the one carried by the message is the fallback. Both pass
// through SignedImageAddress before being requested.
std::string SVChatContentBaseView::avatarRequestAddress(const MessageData& message) const {
  std::string address;
  if (BubbleSupport::isOwn(message)) {
    if (auto user = UserSession::currentProfile(); user && user->avatar)
      address = rt::stringValue(*user->avatar);
  } else {
    const auto stored = SVGetHeadImage::getHeadImageWithId(std::to_string(message.userId), model_, type_);
    address = stored ? *stored : message.avatar;
  }
  return SignedImageAddress::of(address);
}

// Also stores the message, which the tap, menu and status handlers read later, so a subclass that
// skips this call has to set message_ itself. The caller gives the avatar its frame and adds it to
// the view. A null message yields the placeholder with no image request.
std::shared_ptr<ui::ImageView> SVChatContentBaseView::getHeadImageViewWithMessage(
    const std::shared_ptr<MessageData>& message) {
  message_ = message;
  auto avatar = ui::ImageView::create(ui::Image::named(kAvatarPlaceholder));
  if (message) BubbleServices::imageLoader().loadImage(avatar, avatarRequestAddress(*message), kAvatarPlaceholder);
  avatar->setUserInteractionEnabled(true);
  std::weak_ptr<SVChatContentBaseView> weak = std::static_pointer_cast<SVChatContentBaseView>(shared_from_this());
  avatar->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak](ui::GestureRecognizer& tap) {
        if (tap.state() != ui::GestureRecognizerState::Ended) return;
        if (auto self = weak.lock()) self->tapHeadImageView();
      }));
  avatar->setClipsToBounds(true);
  avatar->layer().setCornerRadius(2);
  return avatar;
}

// Closes the menu and stops a playing voice before the information screen opens. The keyboard
// notification at the end is sent even when there is no message.
void SVChatContentBaseView::tapHeadImageView() {
  ui::MenuController::sharedMenuController().setMenuVisible(false, false);
  stopPlayVoiceWhenTapOther();
  if (message_) {
    const bool own = BubbleSupport::isOwn(*message_);
    // Types 1004 and 1005 from another sender open the account page with model_ as the record,
    // which is null if model_ is no SVModel. In the remaining cases a person record holding just
    // the user id is made.
    const bool account = !own && (message_->msgType == 1004 || message_->msgType == 1005);
    auto record = account ? std::dynamic_pointer_cast<SVModel>(model_)
                          : SVFriendModel::createWithDictionary({{"userId", std::to_string(message_->userId)}});
    auto host = BubbleServices::viewControllerOf(std::static_pointer_cast<ui::View>(shared_from_this()));
    InformationScreenInputs::push(host ? host->navigationController() : nullptr,
                                  [own, account, record](InformationScreenInputs& inputs) {
                                    inputs.type = account
                                                      ? InformationScreenInputs::kPublicAccountPage
                                                      : InformationScreenInputs::kPersonPage;
                                    inputs.model = record;
                                    inputs.isMe = own;
                                  });
  }
  rt::NotificationCenter::defaultCenter().postNotificationName(kResignKeyboardNotification);
}

void SVChatContentBaseView::touchesEnded(const ui::TouchSet& touches, const std::shared_ptr<ui::Event>& event) {
  ui::MenuController::sharedMenuController().setMenuVisible(false);
  // Passing the touch on keeps the normal view handling after the menu has been dismissed.
  ui::View::touchesEnded(touches, event);
}

// Several types share a class, and that class tells them apart by the message's contentType. A
// type without a case, such as 9 or 11, gives null, so callers must check the result.
std::shared_ptr<SVChatContentBaseView> SVChatContentBaseView::viewForContentType(int contentType,
                                                                                 const ui::Rect& frame) {
  switch (contentType) {
    case -1: return make<SVChatInfoView>(frame);
    case 0: return make<SVChatText>(frame);
    case 1: return make<SVChatPicture>(frame);
    case 2: return make<SVChatVoice>(frame);
    case 3: return make<SVChatVideo>(frame);
    case 4:
    case 5:
    case 13: return make<SVChatBroadcast>(frame);
    case 6: return make<SVChatLocation>(frame);
    case 7:
    case 8: return make<SVChatNameCard>(frame);
    case 10: return make<SVChatCard>(frame);
    case 14: return make<SVChatWorkNotioceView>(frame);
    default: return nullptr;
  }
}

// Measures by building a temporary view for the message, letting it lay itself out and asking it
// for its height. The classes made by viewForContentType must therefore override this method: one
// that inherited it would build another view of its own kind without end.
double SVChatContentBaseView::getContentCellHeight() {
  if (!message_) return 0;
  const int kind = message_->contentType;
  // These kinds get a fixed height of 10, and no view is built for them.
  if (kind == 4 || kind == 7 || kind == 9) return 10;
  auto view = viewForContentType(kind, ui::Rect::zero());
  if (!view) return 0;
  // The voice state is handed over before setMessage, because that call is what lays the view out.
  if (kind == 2) {
    view->setVoiceDownloadingArray(voiceDownloadingArray_);
    view->setAvPlay(avPlay_);
    view->setVoiceAnimationView(voiceAnimationView_);
    view->setLastVoicePath(lastVoicePath_);
  }
  // The type must be set before the message: finishSideLayout reads it during layout to decide
  // whether a sender name adds to the height.
  view->setType(type_);
  view->setMessage(message_);
  return view->getContentCellHeight();
}

// Returns the content's size at origin zero and also writes it as text into the message, so the
// caller's object changes. A null message or a kind without a case returns an empty rectangle and
// writes nothing.
ui::Rect SVChatContentBaseView::getTheViewRectWithMessage(const std::shared_ptr<MessageData>& message) {
  if (!message) return {};
  const std::string path = BubbleSupport::documentsPath(message->chatMsgMediaInfo.strMediaName);
  ui::Size size;
  switch (message->contentType) {
    case 0: {
      // Measured as the bubble draws it: emoticons as images, links as text.
      auto measurer = SVTextAndImageView::create();
      measurer->setText(message->msgContent);
      measurer->setIsAlreadyAnalyzed(false);
      size = measurer->getSizeAndAnalyzedTextWith({200, std::numeric_limits<float>::max()}).second;
      const std::string text = BubbleSupport::stringFromRect({{0, 0}, size});
      message->msgViewRect = text;
      message->msgRect = text;
      break;
    }
    case 1: {
      std::string file = path;
      if (BubbleSupport::isOwn(*message)) {
        if (file.size() < 7) return {};
        // An own picture is measured by its thumbnail: the 8 characters of "bigImage" at the end
        // are replaced, so "x_bigImage" becomes "x_smallImage".
        if (file.ends_with("bigImage")) file = file.substr(0, file.size() - 8) + "smallImage";
      }
      if (auto image = BubbleSupport::imageAtPath(file)) {
        const double scale = ui::Screen::mainScreen().scale();
        // Size times image scale gives pixels, and dividing by the screen scale gives points on
        // this screen. An image 300 pixels wide measures 100 points at a screen scale of 3.
        double w = image->size().width * image->scale() / scale, h = image->size().height * image->scale() / scale;
        // A whole picture lying where its thumbnail belongs (a file service
        // that sent the picture itself) is shown no larger than a thumbnail
        // is, so the bubble stays on the screen.
        if (w > kLargestPicturePoints || h > kLargestPicturePoints) {
          // Using the smaller ratio for both sides keeps the proportions and brings both within
          // the limit. Rounding is done in pixels: at scale 2, 75.3 points become round(150.6) / 2
          // = 75.5.
          const double r = std::min(kLargestPicturePoints / w, kLargestPicturePoints / h);
          w = std::round(w * r * scale) / scale, h = std::round(h * r * scale) / scale;
        }
        size = {w, h};
      } else {
        // Without a readable file the placeholder's size is used, and it is recorded in the
        // message just like a real one.
        size = ui::Image::named(kPicturePlaceholder)->size();
      }
      message->msgRect = BubbleSupport::stringFromRect({{0, 0}, size});
      break;
    }
    case 2: {
      const std::string& length = message->msgContent;
      // 150 is both the default and the upper limit. Only five characters with a colon are read as
      // a length: "00:10" gives 75 + 4 * 10 = 115, while "00:19" would give 151 and is held at
      // 150.
      double width = 150;
      const auto colon = length.find(':');
      if (length.size() == 5 && colon != std::string::npos) {
        const int minutes = rt::intValue(rt::Json(length.substr(0, colon)));
        const int seconds = rt::intValue(rt::Json(length.substr(colon + 1)));
        width = std::min(75.0 + 4.0 * (60.0 * minutes + seconds), 150.0);
      }
      size = {width, 30};
      message->msgRect = BubbleSupport::stringFromRect({{0, 0}, size});
      break;
    }
    case 3:
      size = {150, 50};
      message->msgRect = BubbleSupport::stringFromRect({{0, 0}, size});
      break;
    default:
      return {};
  }
  return {{0, 0}, size};
}

// Stops the player and then freezes the overlay, whose parts are recognised by class: the label
// shows the player's current time, or 00:00 without a player, and the image stops animating. This
// view's pending delayed calls are cancelled before the label is written, so none of them can run
// afterwards and change it.
void SVChatContentBaseView::stopPlayVoiceWhenTapOther() {
  if (avPlay_ && avPlay_->isPlaying()) avPlay_->stop();
  if (!voiceAnimationView_) return;
  for (const auto& sub : voiceAnimationView_->subviews()) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) {
      rt::cancelPreviousPerformRequests(this);
      label->setText(IntTimeToStr(avPlay_ ? static_cast<int>(avPlay_->currentTime()) : 0));
    } else if (auto image = std::dynamic_pointer_cast<ui::ImageView>(sub)) {
      image->stopAnimating();
    }
  }
}

std::string SVChatContentBaseView::IntTimeToStr(int seconds) { return BubbleSupport::IntTimeToStr(seconds); }

// The view removes nothing itself; it posts the message as the notification's object and leaves
// the deletion to an observer.
void SVChatContentBaseView::deleteMessageFromChat() {
  rt::NotificationCenter::defaultCenter().postNotificationName(kDeleteNotification, message_);
}

void SVChatContentBaseView::changeStatus(const rt::Notification& notification) {
  auto other = std::dynamic_pointer_cast<MessageData>(notification.object);
  // The notification reaches each live bubble, so the autoID picks out the one showing this
  // message.
  if (!other || !message_ || other->autoID != message_->autoID || !statusView_) return;
  const int status = rt::intValue(rt::valueForKey(notification.userInfo, "isSuccess"));
  // The badge's type is one less than the reported value: 2 becomes 1 and 1 becomes 0. Other
  // values leave the badge as it is.
  if (status == 2) statusView_->changeStatusWithStatusType(1);
  else if (status == 1) statusView_->changeStatusWithStatusType(0);
}

// Centres the badge on the bubble's height and lets it touch the chosen side. For a bubble at (54,
// 8) of 200 by 100 and a badge of 40 by 30, the left position is x = 54 - 40 = 14 and y = 8 + 50 -
// 15 = 43.
void SVChatContentBaseView::placeBadge(const ui::Rect& bubble, bool leftOfBubble) {
  if (!statusView_) return;
  const ui::Size size = statusView_->frame().size;
  const double x = leftOfBubble ? bubble.origin.x - size.width : bubble.origin.x + bubble.size.width;
  statusView_->setFrame({{x, bubble.origin.y + bubble.size.height / 2 - size.height / 2}, size});
}

// Bubble and avatar need their frames before this call, since the row height is the taller of the
// two plus 16. If a sender name is shown, the bubble moves down below it and the name counts
// towards the bubble's height: a bubble of 100 with a name of 20 starts at y = 28 and gives a row
// of 136.
void SVChatContentBaseView::finishSideLayout(const std::shared_ptr<ui::View>& bubble,
                                             const std::shared_ptr<ui::View>& avatar) {
  const double width = BubbleSupport::screenWidth();
  const ui::Rect b = bubble->frame();
  const double avatarHeight = avatar ? avatar->frame().size.height : 0;
  setFrame({{0, 0}, {width, std::max(avatarHeight, b.size.height) + 16}});
  if (message_ && !BubbleSupport::isOwn(*message_) && BubbleSupport::showsSenderName(type_)) {
    auto name = BubbleSupport::senderNameLabel(*message_);
    addSubview(name);
    const double nameHeight = name->frame().size.height;
    bubble->setFrame({{b.origin.x, nameHeight + 8}, b.size});
    const double tall = avatarHeight > b.size.height + nameHeight ? avatarHeight : b.size.height + nameHeight;
    setFrame({{0, 0}, {width, tall + 16}});
  }
}

void SVChatContentBaseView::addBubbleRecognizers(const std::shared_ptr<ui::View>& on, bool withTap) {
  std::weak_ptr<SVChatContentBaseView> weak = std::static_pointer_cast<SVChatContentBaseView>(shared_from_this());
  // showMenu receives the press in each state it reports, so overrides must filter for Began
  // themselves. The tap below is already filtered for Ended before bubbleSingleClick runs.
  auto press = ui::GestureRecognizer::make<ui::LongPressGestureRecognizer>(this, [weak](ui::GestureRecognizer& r) {
    if (auto self = weak.lock()) self->showMenu(r);
  });
  press->setMinimumPressDuration(0.3);
  on->addGestureRecognizer(press);
  // Views that install a tap recognizer of their own pass false, or one tap would be handled
  // twice.
  if (!withTap) return;
  on->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
      this, [weak](ui::GestureRecognizer& r) {
        if (r.state() != ui::GestureRecognizerState::Ended) return;
        if (auto self = weak.lock()) self->bubbleSingleClick(r);
      }));
}

void SVChatContentBaseView::showEditMenu(const std::shared_ptr<ui::View>& on,
                                         const std::vector<std::pair<std::string, std::string>>& items) {
  // The menu finds its actions through the first responder, so the view must take that role before
  // the menu is shown; otherwise its canPerformAction would not be asked.
  becomeFirstResponder();
  std::vector<ui::MenuItem> menu;
  for (const auto& [title, action] : items) menu.push_back({title, action});
  auto& controller = ui::MenuController::sharedMenuController();
  controller.setMenuItems(std::move(menu));
  // An empty target at the middle of the top edge makes the menu point there: for a bubble 200
  // wide that is (100, 0) in the bubble's own coordinates.
  controller.setTargetRect({{on->frame().size.width / 2, 0}, {0, 0}}, on);
  // The update comes after the new items and target are set and before the menu is shown, so that
  // it appears with this bubble's entries.
  controller.update();
  controller.setMenuVisible(true, true);
}

// True means that a menu was open and has now been closed. Tap handlers then return at once, so
// the tap that dismisses the menu does not also open something.
bool SVChatContentBaseView::hideVisibleMenu() {
  auto& controller = ui::MenuController::sharedMenuController();
  if (!controller.isMenuVisible()) return false;
  controller.setMenuVisible(false, false);
  return true;
}
