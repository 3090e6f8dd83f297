/*
 * Draws voice messages and plays them through a single player, which VoiceSingle keeps together
 * with the overlay, the path of the current voice and the list of running fetches. A tap toggles
 * the current voice, starts a file found on the device, or shows a spinner and requests the file,
 * whose arrival then starts the playing. While a voice is current, a delayed call renews itself to
 * update the elapsed time and finally clears the shared state. The path in lastPath ties it
 * together: a bubble given the message with that path takes over the overlay, and a finished fetch
 * plays only if its path is still the current one.
 */
#include "chat/manager/ChatManager.h"
#include "chat/screens/bubbles/SVChatVoice.h"

#include <algorithm>

#include "chat/media/SVChatHelper.h"
#include "chat/pipeline/SVChatModelTransform.h"
#include "chat/screens/bubbles/BubbleServices.h"
#include "chat/screens/bubbles/BubbleSupport.h"
#include "chat/screens/bubbles/SVChatMessageStatusView.h"
#include "chat/screens/bubbles/VoiceSingle.h"
#include "platform/runtime/app/Bundle.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Label.h"

namespace {

constexpr ui::EdgeInsets kOwnVoiceCaps{24, 18, 11, 24};
constexpr ui::EdgeInsets kOtherVoiceCaps{24, 25, 11, 18};
constexpr const char* kRefreshSelector = "refresh:";


// The spinner is added as a child of the icon, whose image is cleared so that it doesn't show
// through. animateOverlayIcons() later removes the child and sets the image again.
void voiceSpinIn(const std::shared_ptr<ui::ImageView>& icon) {
  icon->setImage(nullptr);
  auto spinner = ui::ActivityIndicatorView::create(ui::ActivityIndicatorViewStyle::Gray);
  spinner->setFrame({{0, 0}, {20, 20}});
  spinner->startAnimating();
  icon->addSubview(spinner);
}

}  // namespace

void SVChatVoice::initWithFrame(const ui::Rect& frame) {
  SVChatContentBaseView::initWithFrame(frame);
  auto self = std::static_pointer_cast<SVChatVoice>(shared_from_this());
  BubbleServices::fileService().addDelegate(self);
  std::weak_ptr<SVChatVoice> weak = self;
  rt::NotificationCenter::defaultCenter().addObserver(this, kStopNotification, nullptr, [weak](const rt::Notification&) {
    if (auto alive = weak.lock()) alive->stopVoice();
  });
}

// Drops the refresh calls still waiting under this object's address.
SVChatVoice::~SVChatVoice() { rt::cancelPreviousPerformRequests(this); }

// Empty without a message. Callers test for that before comparing with lastPath, which is also
// empty when no voice is current; two empty strings would otherwise count as a match.
std::string SVChatVoice::voicePath() const {
  return message_ ? BubbleSupport::documentsPath(message_->chatMsgMediaInfo.strMediaName)
                  : std::string();
}

std::vector<std::shared_ptr<ui::Image>> SVChatVoice::returnLeftImageArray() {
  return {ui::Image::named("voice_left1@2x.png"), ui::Image::named("voice_left2@2x.png"),
          ui::Image::named("voice_left3@2x.png")};
}

std::vector<std::shared_ptr<ui::Image>> SVChatVoice::returnRightImageArray() {
  return {ui::Image::named("voice_right1@2x.png"), ui::Image::named("voice_right2@2x.png"),
          ui::Image::named("voice_right3@2x.png")};
}

void SVChatVoice::setMessage(const std::shared_ptr<MessageData>& message) {
  // A finish noted for the previous message must not end the voice of the new one at its first
  // refresh.
  playOver_ = false;
  auto avatar = getHeadImageViewWithMessage(message);
  if (!message) return;
  statusView_->showStatusWithMessage(message);
  const bool own = BubbleSupport::isOwn(*message);
  const double width = BubbleSupport::screenWidth();
  // The width cached in msgRect is preferred; the message is measured only if there is no cached
  // text or it can't be parsed as a rectangle.
  auto cached = message->msgRect ? BubbleSupport::rectFromString(*message->msgRect) : std::nullopt;
  const double w = cached ? cached->size.width : getTheViewRectWithMessage(message).size.width;
  avatar->setFrame({{own ? width - 50 : 10, 8}, {kAvatarSide, kAvatarSide}});
  bubble_ = ui::ImageView::create(
      own ? BubbleSupport::bubbleImage("chatto_bg_normal", kOwnVoiceCaps)
          : BubbleSupport::bubbleImage("chatfrom_bg_normal.png", kOtherVoiceCaps),
      own ? BubbleSupport::bubbleImage("chatto_bg_pressed", kOwnVoiceCaps)
          : BubbleSupport::bubbleImage("chatfrom_bg_pressed", kOtherVoiceCaps));
  // With a screen 320 wide and w = 100, an own balloon runs from 166 to 266, four points before
  // the avatar at 270. A received one starts at 54.
  bubble_->setFrame({{own ? width - (w + 54) : 54, 8}, {w, 40}});
  bubble_->setUserInteractionEnabled(true);

  animationImageView_ = ui::ImageView::create(ui::Image::named(own ? "voice_right3.png" : "voice_left3.png"));
  const double iconX = own ? w - 30 : 11;
  animationImageView_->setFrame({{iconX, 9}, {19, 19}});
  bubble_->addSubview(animationImageView_);

  timeNameLabel_ = ui::Label::create();
  timeNameLabel_->setText(message->msgContent);
  timeNameLabel_->setFont(ui::Font::systemFont(13));
  timeNameLabel_->setTextColor(own ? ui::Color::whiteColor() : ui::Color::black());
  timeNameLabel_->setNumberOfLines(1);
  timeNameLabel_->setBackgroundColor(ui::Color::clear());
  const double t = BubbleSupport::measure(message->msgContent, timeNameLabel_->font(), {w, 30}).width;
  // The length sits on the inner side of the icon with a gap of 5. For w = 100 and a text 20 wide,
  // an own icon is at 70 and the text runs from 45 to 65; in a received balloon the text starts at
  // 11 + 19 + 5 = 35.
  timeNameLabel_->setFrame({{own ? iconX - (t + 5) : iconX + 19 + 5, 4}, {t, 30}});
  bubble_->addSubview(timeNameLabel_);

  setFrame({{0, 0}, {width, std::max(avatar->frame().size.height, bubble_->frame().size.height) + 16}});
  placeBadge(bubble_->frame(), own);
  finishSideLayout(bubble_, avatar);
  addBubbleRecognizers(bubble_, true);
  addSubview(avatar);
  addSubview(bubble_);
  // Comes last so that an overlay taken over from another bubble is added above the new balloon
  // and not covered by it.
  loadAnimation();
}

// VoiceSingle holds just the overlay view, so its time label is found by type among the subviews.
// Null when there is no overlay, which callers have to allow for.
std::shared_ptr<ui::Label> SVChatVoice::overlayLabel() const {
  auto& single = VoiceSingle::singleObject();
  if (!single.imageView) return nullptr;
  for (const auto& sub : single.imageView->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) return label;
  return nullptr;
}

void SVChatVoice::animateOverlayIcons(bool own) {
  auto& single = VoiceSingle::singleObject();
  if (!single.imageView) return;
  for (const auto& sub : single.imageView->subviews()) {
    auto icon = std::dynamic_pointer_cast<ui::ImageView>(sub);
    if (!icon) continue;
    // Clears a spinner left by voiceSpinIn(). The loop runs over a copy of the list, as removing a
    // view changes the list being walked.
    for (const auto& leftover : std::vector<std::shared_ptr<ui::View>>(icon->subviews())) leftover->removeFromSuperview();
    icon->setImage(ui::Image::named(own ? "voice_right3.png" : "voice_left3.png"));
    icon->setAnimationImages(own ? returnRightImageArray() : returnLeftImageArray());
    icon->setAnimationDuration(1.0);
    icon->setAnimationRepeatCount(0);
    icon->startAnimating();
  }
}

void SVChatVoice::loadAnimation() {
  auto& single = VoiceSingle::singleObject();
  const std::string path = voicePath();
  // Only the bubble of the current voice goes on from here; for the others the overlay stays where
  // it is.
  if (path.empty() || single.lastPath != path || !single.imageView) return;
  if (single.isDownloading(path)) {
    for (const auto& sub : single.imageView->subviews())
      if (auto icon = std::dynamic_pointer_cast<ui::ImageView>(sub)) voiceSpinIn(icon);
  } else {
    animateOverlayIcons(BubbleSupport::isOwn(*message_));
    // Refresh calls belong to the bubble that scheduled them and end with it, so the bubble taking
    // over starts its own to keep the time running.
    if (single.voicePlay && single.voicePlay->isPlaying()) scheduleRefresh(overlayLabel());
  }
  // A view has one parent, so adding the overlay here also takes it out of the bubble that showed
  // it before.
  addSubview(single.imageView);
}

void SVChatVoice::bubbleSingleClick(ui::GestureRecognizer& /*recognizer*/) {
  if (!message_) return;
  // The unread mark goes at the first tap, before the menu check and before it is known whether
  // the voice can be played.
  if (message_->isRead == 0) {
    message_->isRead = 1;
    if (auto manager = chat::ChatManager::current()) manager->updateMessage(*message_);
    statusView_->showStatusWithMessage(message_);
  }
  if (hideVisibleMenu()) return;
  showVoiceAnimationViewWithMessageIndex(0, bubble_);
}

// If the file can't be opened, voicePlay is null and a refresh is scheduled all the same. That
// call finds no player and clears the overlay and lastPath, so a failed start leaves no overlay
// behind.
void SVChatVoice::startPlayer(const std::string& path) {
  auto& single = VoiceSingle::singleObject();
  single.lastPath = path;
  auto player = audio::AudioPlayer::initWithContentsOfFile(path);
  single.voicePlay = player.ok() ? *player : nullptr;
  if (single.voicePlay) {
    single.voicePlay->setDelegate(std::static_pointer_cast<SVChatVoice>(shared_from_this()));
    single.voicePlay->play();
  }
  scheduleRefresh(overlayLabel());
}

void SVChatVoice::showVoiceAnimationViewWithMessageIndex(int /*index*/, const std::shared_ptr<ui::ImageView>& balloon) {
  auto& single = VoiceSingle::singleObject();
  const bool own = BubbleSupport::isOwn(*message_);
  const std::string path = voicePath();
  // The tapped voice is already the current one, so the tap toggles it: ignored during a fetch,
  // stopped if playing, otherwise played on.
  if (single.lastPath == path && !path.empty()) {
    if (single.isDownloading(path)) return;
    if (single.voicePlay && single.voicePlay->isPlaying()) {
      // The player and lastPath are kept, so the next tap lands in this branch again and continues
      // with the same player. The refresh is cancelled and the label frozen at the time reached.
      single.voicePlay->stop();
      cancelRefresh();
      if (auto label = overlayLabel()) label->setText(IntTimeToStr(static_cast<int>(single.voicePlay->currentTime())));
      if (single.imageView)
        for (const auto& sub : single.imageView->subviews())
          if (auto icon = std::dynamic_pointer_cast<ui::ImageView>(sub)) icon->stopAnimating();
      return;
    }
    if (single.voicePlay) single.voicePlay->play();
    if (!single.imageView) {
      createVoiceAnimationViewWith(balloon, own);
      addSubview(single.imageView);
    }
    const double at = single.voicePlay ? single.voicePlay->currentTime() : 0;
    if (auto label = overlayLabel()) label->setText(IntTimeToStr(static_cast<int>(at)));
    scheduleRefresh(overlayLabel());
    animateOverlayIcons(own);
    return;
  }
  // From here on another voice becomes current, and its overlay replaces the one of the voice
  // before.
  createVoiceAnimationViewWith(balloon, own);
  addSubview(single.imageView);
  if (BubbleSupport::fileExists(path)) {
    // The old player is stopped before startPlayer() replaces it, so two voices don't sound
    // together.
    if (single.voicePlay && single.voicePlay->isPlaying()) single.voicePlay->stop();
    cancelRefresh();
    animateOverlayIcons(own);
    startPlayer(path);
    return;
  }
  for (const auto& sub : single.imageView->subviews())
    if (auto icon = std::dynamic_pointer_cast<ui::ImageView>(sub)) voiceSpinIn(icon);
  // The path is noted before the request goes out, because the handler of the finished fetch
  // compares it with lastPath and would otherwise not start the voice.
  single.lastPath = path;
  single.downVoiceArray.push_back(path);
  downFileWithMessageData(message_, 0);
}

// Builds the overlay as a likeness of the balloon, with the frames of its icon and length label
// but a time starting at 00:00. It replaces the shared overlay without adding the new one to a
// view; the caller does that.
void SVChatVoice::createVoiceAnimationViewWith(const std::shared_ptr<ui::ImageView>& balloon, bool own) {
  auto& single = VoiceSingle::singleObject();
  if (single.imageView) {
    single.imageView->removeFromSuperview();
    single.imageView.reset();
  }
  std::shared_ptr<ui::ImageView> icon;
  std::shared_ptr<ui::Label> length;
  for (const auto& sub : balloon->subviews()) {
    if (auto image = std::dynamic_pointer_cast<ui::ImageView>(sub)) icon = image;
    if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) length = label;
  }
  auto overlay = ui::ImageView::create(own ? BubbleSupport::bubbleImage("chatto_bg_pressed", kOwnVoiceCaps)
                                           : BubbleSupport::bubbleImage("chatfrom_bg_normal.png", kOtherVoiceCaps));
  // The balloon's frame can be used as it is, since overlay and balloon are both placed as
  // children of this view.
  overlay->setFrame(bubble_ ? bubble_->frame() : balloon->frame());
  auto copy = ui::ImageView::create(ui::Image::named(own ? "voice_right3.png" : "voice_left3.png"));
  if (icon) copy->setFrame(icon->frame());
  overlay->addSubview(copy);
  auto label = ui::Label::create(length ? length->frame() : ui::Rect{});
  label->setText("00:00");
  label->setBackgroundColor(ui::Color::clear());
  label->setNumberOfLines(1);
  label->setFont(ui::Font::systemFont(13));
  label->setTextColor(own ? ui::Color::rgb255(230, 230, 230) : ui::Color::black());
  overlay->addSubview(label);
  single.imageView = overlay;
}

// Holds both bubble and label weakly, so a waiting call keeps neither alive. If the overlay was
// replaced meanwhile, refresh() gets a null label and skips the text.
void SVChatVoice::scheduleRefresh(const std::shared_ptr<ui::Label>& label) {
  std::weak_ptr<SVChatVoice> weak = std::static_pointer_cast<SVChatVoice>(shared_from_this());
  std::weak_ptr<ui::Label> weakLabel = label;
  rt::performAfterDelay(weak, kRefreshSelector,
                        std::chrono::duration_cast<rt::Clock::Duration>(std::chrono::duration<double>(kRefreshSeconds)),
                        [weak, weakLabel] {
                          if (auto self = weak.lock()) self->refresh(weakLabel.lock());
                        });
}

// Cancels by selector and so touches only the refresh calls of this bubble, not those scheduled by
// another one.
void SVChatVoice::cancelRefresh() { rt::cancelPreviousPerformRequests(this, kRefreshSelector); }

void SVChatVoice::refresh(const std::shared_ptr<ui::Label>& label) {
  auto& single = VoiceSingle::singleObject();
  auto player = single.voicePlay;
  // The flag is needed besides the time: a player that goes back to 0 at its end, as AVAudioPlayer
  // does, would pass the time test for ever.
  if (!playOver_ && player && player->currentTime() < player->duration()) {
    if (label) label->setText(IntTimeToStr(static_cast<int>(player->currentTime())));
    scheduleRefresh(label);
    return;
  }
  // End of the voice, or no player at all. Clearing lastPath makes the next tap on the same
  // message start afresh instead of resuming, and the local pointer keeps the player alive until
  // it has been stopped.
  if (single.imageView) single.imageView->removeFromSuperview();
  single.imageView.reset();
  single.lastPath.clear();
  if (player) player->stop();
  single.voicePlay.reset();
  playOver_ = false;
}

void SVChatVoice::audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool /*successfully*/) {
  // Compared by address, so the finish of a player already replaced is ignored. Only a flag is
  // set; the clearing waits for the next refresh, so the player is not released inside its own
  // callback.
  if (VoiceSingle::singleObject().voicePlay.get() == &player) playOver_ = true;
}

void SVChatVoice::stopVoice() {
  auto& single = VoiceSingle::singleObject();
  // Leaves player, path and overlay in place, so a tap can still resume the voice.
  if (single.voicePlay && single.voicePlay->isPlaying()) single.voicePlay->stop();
}

void SVChatVoice::downFileWithMessageData(const std::shared_ptr<MessageData>& message, int /*index*/) {
  // Marks this bubble as one that asked for a file; fileDownSuccessed() ignores the report without
  // it.
  voicebool_ = true;
  auto model = BubbleSupport::mediaDownload(*message, 2);
  BubbleServices::fileService().fileDown(model);
}

void SVChatVoice::fileDownSuccessed(const Model& model) {
  if (!voicebool_ || !model || !message_) return;
  MessageData rebuilt;
  rebuilt.autoID = static_cast<int32_t>(model->uniqueID);
  rebuilt.userId = model->fromUserID;
  rebuilt.contentType = model->contextType;
  if (auto media = std::dynamic_pointer_cast<SVMediaChatMessageModel>(model)) {
    rebuilt.chatMsgMediaInfo.strThumbMediaUrl = media->thumbMediaURL;
    rebuilt.chatMsgMediaInfo.strMediaUrl = media->mediaURL;
    rebuilt.chatMsgMediaInfo.strMediaName = media->mediaName;
  }
  // The bubble may have been given another message during the fetch; the ids then differ and
  // nothing starts here.
  if (rebuilt.autoID == message_->autoID) messageVoiceDownloadSuccessed(rebuilt);
}

void SVChatVoice::messageVoiceDownloadSuccessed(const MessageData& rebuilt) {
  if (rebuilt.contentType != 2) return;
  auto& single = VoiceSingle::singleObject();
  const std::string path = BubbleSupport::documentsPath(rebuilt.chatMsgMediaInfo.strMediaName);
  // Taken off the list even if the user has moved on. If voice A is being fetched and B is tapped,
  // lastPath is B; the end of A removes A from the list and plays nothing.
  std::erase(single.downVoiceArray, path);
  if (single.lastPath != path) return;
  if (single.voicePlay && single.voicePlay->isPlaying()) single.voicePlay->stop();
  cancelRefresh();
  // Replaces the spinner with the moving loudspeaker before the player starts.
  animateOverlayIcons(BubbleSupport::isOwn(*message_));
  startPlayer(path);
}

void SVChatVoice::showMenu(ui::GestureRecognizer& recognizer) {
  if (recognizer.state() == ui::GestureRecognizerState::Began) {
    bubble_->setHighlighted(true);
    showEditMenu(bubble_, {{"删除", "clickMenuItem1:"}});
  } else if (recognizer.state() == ui::GestureRecognizerState::Ended) {
    bubble_->setHighlighted(false);
  }
}

bool SVChatVoice::canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>& /*sender*/) const {
  // Limits the menu to the delete item; other actions are refused here.
  return action == "clickMenuItem1:";
}

void SVChatVoice::performAction(const std::string& action, const std::shared_ptr<rt::Object>& sender) {
  if (action == "clickMenuItem1:") deleteMessageFromChat();
  else SVChatContentBaseView::performAction(action, sender);
}
