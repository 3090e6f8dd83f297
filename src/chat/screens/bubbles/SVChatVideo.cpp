/*
 * Shows a recording message as a balloon and handles its tap, its menu and the fetching of its
 * file. Storing a favourite takes one of two routes: a file on the device goes straight to the
 * chat manager, while a missing one is requested from the file service, whose success callback
 * then does the storing. That callback knows what to store from a process-wide pending id, not
 * from the bubble's own message. Progress comes separately, as notifications matched by message
 * id, and is written to a label that takes the place of the balloon's content during the download.
 */
#include "chat/manager/ChatManager.h"
#include "chat/screens/bubbles/SVChatVideo.h"

#include <cstdlib>

#include "chat/media/SVChatHelper.h"
#include "chat/media/SVChatMediaDownloadHelper.h"
#include "chat/pipeline/SVChatModelTransform.h"
#include "chat/screens/bubbles/BubbleServices.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "chat/screens/conversation/RecordingViewerInputs.h"
#include "common/base/SVUIViewController.h"
#include "platform/runtime/crypto/Random.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/views/Label.h"

namespace {

constexpr ui::EdgeInsets kOwnVideoCaps{24, 18, 11, 24};
constexpr ui::EdgeInsets kOtherVideoCaps{24, 25, 11, 18};

}  // namespace

// One value shared by all bubbles and returned by reference, so favourite() can overwrite it. If
// recording 7 is chosen and then 9 while 7 is still being fetched, the value is 9, and the end of
// 7 stores nothing.
int32_t& SVChatVideo::pendingFavouriteId() {
  static int32_t pending = 0;
  return pending;
}

void SVChatVideo::initWithFrame(const ui::Rect& frame) {
  SVChatContentBaseView::initWithFrame(frame);
  auto self = std::static_pointer_cast<SVChatVideo>(shared_from_this());
  // Registration needs shared_from_this(), which works only once a shared_ptr owns the view, so it
  // is done here and not in a constructor.
  BubbleServices::fileService().addDelegate(self);
  std::weak_ptr<SVChatVideo> weak = self;
  rt::NotificationCenter::defaultCenter().addObserver(
      this, SVChatMediaDownloadHelper::kProcessNotification, nullptr, [weak](const rt::Notification& n) {
        const int32_t autoID = rt::intValue(rt::valueForKey(n.userInfo, "autoId"));
        const rt::Json process = rt::valueForKey(n.userInfo, "process");
        // Moves to the main queue before touching the label, whatever thread posted the
        // notification. The bubble may be gone or show another message by the time the block runs,
        // so everything is checked again inside it.
        rt::mainQueue()->async([weak, autoID, process] {
          auto bubble = weak.lock();
          if (!bubble || !bubble->message_ || bubble->message_->autoID != autoID || !bubble->progressLabel_) return;
          bubble->progressLabel_->setText(std::to_string(rt::intValue(process)) + "%");
        });
      });
}

// The observer is filed under the raw address of this view, so it has to be removed before that
// address becomes invalid.
SVChatVideo::~SVChatVideo() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

// Does nothing while a label exists, so a repeated call can't add a second one. The present
// subviews are hidden before the label is added, which keeps the label itself visible.
void SVChatVideo::loadAnimationWithView() {
  if (!message_ || !bubble_ || progressLabel_) return;
  if (!SVChatMediaDownloadHelper::shareSVChatVideoDownload()->entryFor(message_->autoID)) return;
  for (const auto& view : bubble_->subviews()) view->setHidden(true);
  progressLabel_ = ui::Label::create({{20, 15}, {100, 30}});
  progressLabel_->setBackgroundColor(ui::Color::clear());
  progressLabel_->setTextColor(ui::Color::blue());
  progressLabel_->setText("0%");
  bubble_->addSubview(progressLabel_);
}

// Compares the id in 32 bits, the width of autoID, so a download of some other message leaves this
// balloon alone. The label is taken out before the rest is shown again, and resetting it lets
// loadAnimationWithView() build a new one for a later download.
void SVChatVideo::endDownloadLook(const Model& model) {
  if (!model || !message_ || static_cast<int32_t>(model->uniqueID) != message_->autoID || !progressLabel_) return;
  progressLabel_->removeFromSuperview();
  progressLabel_.reset();
  for (const auto& view : bubble_->subviews()) view->setHidden(false);
}

void SVChatVideo::setMessage(const std::shared_ptr<MessageData>& message) {
  auto avatar = getHeadImageViewWithMessage(message);
  if (!message) return;
  statusView_->showStatusWithMessage(message);
  const bool own = BubbleSupport::isOwn(*message);
  const double width = BubbleSupport::screenWidth();
  const ui::Font font = ui::Font::systemFont(13);
  const double t = BubbleSupport::measure(message->msgContent, font, {80, 40}).width;
  avatar->setFrame({{own ? width - 50 : 10, 8}, {kAvatarSide, kAvatarSide}});
  bubble_ = ui::ImageView::create(
      own ? BubbleSupport::bubbleImage("chatto_bg_normal", kOwnVideoCaps)
          : BubbleSupport::bubbleImage("chatfrom_bg_normal", kOtherVideoCaps),
      own ? BubbleSupport::bubbleImage("chatto_bg_pressed", kOwnVideoCaps)
          : BubbleSupport::bubbleImage("chatfrom_bg_pressed", kOtherVideoCaps));
  // With a screen 320 wide and text 80 wide, an own balloon is 150 wide and starts at 320 - 204 =
  // 116. It ends at 266, four points before the avatar at 270, and this right edge stays put for
  // any text width.
  bubble_->setFrame({{own ? width - (t + 124) : 54, 8}, {t + 70, 60}});
  bubble_->setUserInteractionEnabled(true);
  auto icon = ui::ImageView::create(ui::Image::named("photo_default.png"));
  icon->setFrame({{own ? 5.0 : 13.0, 7.5}, {42, 44}});
  bubble_->addSubview(icon);
  auto label = ui::Label::create({{own ? 50.0 : 60.0, 7.5}, {t, 40}});
  label->setText(message->msgContent);
  label->setFont(font);
  label->setTextColor(own ? ui::Color::whiteColor() : ui::Color::black());
  label->setNumberOfLines(0);
  label->setLineBreakMode(ui::LineBreakMode::WordWrap);
  label->setBackgroundColor(ui::Color::clear());
  bubble_->addSubview(label);
  // The 16 extra points are the top offset of 8 and the same space below. As the balloon is 60
  // high, the row is at least 76.
  setFrame({{0, 0}, {width, std::max(avatar->frame().size.height, bubble_->frame().size.height) + 16}});
  placeBadge(bubble_->frame(), own);
  finishSideLayout(bubble_, avatar);
  addBubbleRecognizers(bubble_, true);
  addSubview(avatar);
  addSubview(bubble_);
  // The old label belonged to the previous balloon. It must be dropped first, since
  // loadAnimationWithView() returns early while one is set and a message still being fetched would
  // then show no progress.
  progressLabel_.reset();
  loadAnimationWithView();
}

void SVChatVideo::bubbleSingleClick(ui::GestureRecognizer& /*recognizer*/) {
  if (!message_) return;
  // Marked as read and saved before the menu check, so even a tap that only closes an open menu
  // clears the unread mark.
  if (message_->isRead == 0) {
    message_->isRead = 1;
    if (auto manager = chat::ChatManager::current()) manager->updateMessage(*message_);
    statusView_->showStatusWithMessage(message_);
  }
  if (hideVisibleMenu()) return;
  stopPlayVoiceWhenTapOther();
  auto message = message_;
  BubbleServices::push(std::static_pointer_cast<ui::View>(shared_from_this()),
                       ui::makeScreen(RecordingViewerInputs::kScreen,
                                      [&](RecordingViewerInputs& page) {
                                        page.showRecording(message->sessionID, message->autoID);
                                      }),
                       "recording viewer");
}

void SVChatVideo::showMenu(ui::GestureRecognizer& recognizer) {
  if (recognizer.state() == ui::GestureRecognizerState::Began) {
    bubble_->setHighlighted(true);
    showEditMenu(bubble_, {{"收藏", "clickMenuItem1:"}, {"删除", "clickMenuItem2:"}});
  } else if (recognizer.state() == ui::GestureRecognizerState::Ended) {
    bubble_->setHighlighted(false);
  }
}

bool SVChatVideo::canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& /*sender*/) const {
  return action == "clickMenuItem1:" || action == "clickMenuItem2:";
}

void SVChatVideo::performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) {
  if (action == "clickMenuItem1:") favourite();
  else if (action == "clickMenuItem2:") deleteMessageFromChat();
  else SVChatContentBaseView::performAction(action, sender);
}

void SVChatVideo::showDone() {
  // The message needs an SVUIViewController as the host; under any other controller nothing is
  // shown.
  if (auto screen = std::dynamic_pointer_cast<SVUIViewController>(viewController()))
    screen->showErrorWithTitle(kFavouriteDone, true);
}

void SVChatVideo::favourite() {
  if (!message_) return;
  // Set before the file is looked for, because a fetch started below is recognised by this id when
  // it ends.
  pendingFavouriteId() = message_->autoID;
  const std::string path = BubbleSupport::documentsPath(message_->chatMsgMediaInfo.strMediaName);
  // A path that is already a favourite is reported as done at once, without a second row.
  if (chat::ChatManager::favouritesFor(path) > 0) {
    showDone();
    return;
  }
  if (BubbleSupport::fileExists(path)) {
    // The sender's name serves as the title, or the user id in digits when the name is empty.
    const std::string title = message_->userName.empty() ? std::to_string(message_->userId) : message_->userName;
    storeFavourite(path, title, static_cast<int64_t>(message_->chatMsgMediaInfo.lMediaDuration));
    return;
  }
  downloadThumbnailWithMessage(message_);
}

void SVChatVideo::storeFavourite(const std::string& path, const std::string& title, int64_t seconds) {
  auto manager = chat::ChatManager::current();
  if (!manager) return;
  std::weak_ptr<SVChatVideo> weak = std::static_pointer_cast<SVChatVideo>(shared_from_this());
  // The callback holds the bubble weakly, so the storing goes on if the bubble is released
  // meanwhile and only the notice is lost.
  manager->addFavourite(3, path, title, static_cast<int>(static_cast<int32_t>(seconds)),
                        [weak](const chat::ChatManager::FavouriteResult& result) {
                          auto self = weak.lock();
                          if (self && result.ok && !result.alreadyStored) self->showDone();
                        });
}

void SVChatVideo::downloadThumbnailWithMessage(const std::shared_ptr<MessageData>& message) {
  videobool_ = true;
  const SVChatMsgMediaInfoModel& media = message->chatMsgMediaInfo;
  if (!SVChatHelper::getHostAndPortAndKeyWithString(media.strMediaUrl)) return;
  // The registry holds the file being fetched, so that a failure removes it.
  auto entry = message->mutableCopy();
  // Changes the copy only; the message on show keeps its own mediaPath.
  if (entry->mediaPath.empty()) entry->mediaPath = media.strMediaName;
  // Has to come before loadAnimationWithView(), which shows the label only if the registry has an
  // entry.
  SVChatMediaDownloadHelper::shareSVChatVideoDownload()->registerDownload(entry);
  if (message == message_) loadAnimationWithView();
  auto model = BubbleSupport::mediaDownload(*message, 3);
  BubbleServices::fileService().fileDown(model);
}

void SVChatVideo::fileDownError(const Model& model, int32_t /*errorCode*/) { endDownloadLook(model); }

// The balloon's look is restored whether or not this bubble asked for the file; storing needs the
// waiting flag too. Path and length are read from the model, so the result doesn't depend on the
// message the bubble shows by now.
void SVChatVideo::fileDownSuccessed(const Model& model) {
  endDownloadLook(model);
  if (!model || !videobool_) return;
  auto media = std::dynamic_pointer_cast<SVMediaChatMessageModel>(model);
  const int32_t autoID = static_cast<int32_t>(model->uniqueID);
  if (media && autoID == pendingFavouriteId()) {
    const std::string path = BubbleSupport::documentsPath(media->mediaName);
    const int32_t random = static_cast<int32_t>(rt::randomUInt32());
    // Widened before taking the absolute value, because the smallest 32-bit number has no positive
    // counterpart in 32 bits: -2147483648 becomes 2147483648 here.
    storeFavourite(path, std::to_string(std::llabs(static_cast<long long>(random))),
                   static_cast<int64_t>(media->mediaDuration));
  }
  videobool_ = false;
}
