/*
 * Turns a button's tap into playing, pausing, resuming or downloading one audio item. playOrPase
 * decides which: it looks for bytes in memory, then in the local file, and failing both calls
 * startDownload, whose reply comes back through ResivedData and from there into playOrPase again.
 * startBytes makes a new player for the bytes held. The player, the button bound to it and the
 * decorations live in SVCSPlayAudioSingleton, so each view must compare itself with that shared
 * state before it touches the player.
 */
#include "english/screens/exam/audio/SVCSAudioView.h"

#include "english/homework/HomeworkManager.h"
#include "english/screens/exam/audio/SVCSPlayAudioSingleton.h"
#include "english/session/SVKECSmyCircle.h"
#include "platform/runtime/storage/Files.h"

std::shared_ptr<SVCSAudioView> SVCSAudioView::create(const ui::Rect& frame, const std::string& urlString,
                                                     const std::string& locationPath,
                                                     std::weak_ptr<SVCSAudioViewDelegate> delegate,
                                                     const std::shared_ptr<ui::Image>& normalImage,
                                                     const std::shared_ptr<ui::Image>& playImage) {
  auto view = ui::View::make<SVCSAudioView>(frame);
  view->URLString_ = urlString;
  view->locationPath_ = locationPath;
  view->delegate_ = std::move(delegate);
  view->normalImage_ = normalImage;
  view->playImage_ = playImage;
  // The normal picture is the button's background, and the play picture is later set as its image
  // on top. Setting that image to null is therefore enough to show the normal picture again.
  if (normalImage) view->button_->setBackgroundImage(normalImage, ui::ControlStateNormal);
  return view;
}

// The URL and local path start empty, so the caller must set them. Until then a tap finds nothing
// to read or download and returns.
std::shared_ptr<SVCSAudioView> SVCSAudioView::create(const ui::Point& origin) {
  return create(ui::RectMake(origin.x, origin.y, 50, 50), "", "", {}, ui::Image::named(kNormalImage),
                ui::Image::named(kPlayImage));
}

void SVCSAudioView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  setBackgroundColor(ui::Color::clear());
  button_ = ui::Button::create(ui::RectMake(0, 0, frame.size.width, frame.size.height));
  addSubview(button_);
  // selfView needs the object to be owned by a shared_ptr already, so a view built by a plain
  // constructor could not run this.
  std::weak_ptr<SVCSAudioView> weak = selfView();
  // The view owns the button and the button owns this handler, so a strong pointer here would keep
  // both alive for ever.
  button_->addTarget(this, [weak](ui::Control&) {
    if (auto view = weak.lock()) view->playOrPase();
  }, ui::ControlEventTouchUpInside);
}

std::shared_ptr<SVCSAudioView> SVCSAudioView::selfView() {
  return std::static_pointer_cast<SVCSAudioView>(shared_from_this());
}

// Each call uses up a number; it does not read the current tag.
int SVCSAudioView::getRequetTag() { return SVCSPlayAudioSingleton::sharePlayView()->getRequetTag(); }

void SVCSAudioView::playOrPase() {
  auto shared = SVCSPlayAudioSingleton::sharePlayView();
  shared->normalImage = normalImage_;
  // A tap lifts the block left by stopPlayAudio, so a download started now may play when it ends.
  shared->cancel = false;
  if (!audio_) {
    if (!locationPath_.empty()) {
      // A failed read and an empty file both leave audio_ unset and lead to the download.
      auto bytes = rt::Files::readAll(locationPath_);
      if (bytes.ok() && !bytes.value().empty()) audio_ = std::move(bytes.value());
    }
    // A file on the device is enough; only a missing one is downloaded.
    if (!audio_) {
      if (!URLString_.empty()) startDownload();
      return;
    }
  }

  auto bound = shared->playButton.lock();
  if (bound) bound->setImage(nullptr, ui::ControlStateNormal);
  // The player counts as this view's only if the bound button and the owner both match; otherwise
  // a tap would resume another view's item here.
  const bool mine = bound == button_ && shared->player && shared->playerOwner.lock().get() == this;
  if (shared->player && shared->player->isPlaying()) {
    if (mine) {
      // Player, owner and button stay bound after a pause, which is what lets the next tap take
      // the resume branch below.
      shared->player->pause();
      shared->takeCircleOff();
      shared->stopTimer();
      return;
    }
    shared->player->stop();
    // Bound before startBytes, which does not bind the button itself and clears the binding if the
    // bytes do not decode.
    shared->playButton = button_;
    return startBytes();
  }
  if (mine) {
    // Resuming what was paused, stopped or played to its end.
    if (shared->player->currentTime() >= shared->player->duration()) shared->player->setCurrentTime(0);
    // stopPlayAudio clears the delegate but keeps the player, so without this a resumed item could
    // end without the view hearing of it.
    shared->player->setDelegate(std::weak_ptr<audio::AudioPlayerDelegate>(selfView()));
    shared->player->play();
    button_->setImage(playImage_, ui::ControlStateNormal);
    shared->putCircleOn(button_);
    shared->restartTimer();
    return;
  }
  shared->playButton = button_;
  startBytes();
}

// Needs audio_ to be set, since it is dereferenced unchecked; playOrPase returns early when it is
// not.
void SVCSAudioView::startBytes() {
  auto shared = SVCSPlayAudioSingleton::sharePlayView();
  auto made = audio::AudioPlayer::initWithData(*audio_);
  if (!made.ok()) {
    // Nothing is bound to bytes that do not play: a later tap elsewhere
    // must not resume another view's item on this button.
    if (shared->player) shared->player->setDelegate({});
    shared->player.reset();
    shared->playerOwner.reset();
    shared->playButton.reset();
    shared->takeCircleOff();
    shared->stopTimer();
    if (auto listener = delegate_.lock()) listener->audioPlayerDecodeError(made.status());
    return;
  }
  // The old player is cut off from its view before it is replaced, so it cannot report an end that
  // would undo the new item's decorations.
  if (shared->player) shared->player->setDelegate({});
  shared->player = made.value();
  shared->playerOwner = selfView();
  shared->player->setDelegate(std::weak_ptr<audio::AudioPlayerDelegate>(selfView()));
  shared->player->play();
  button_->setImage(playImage_, ui::ControlStateNormal);
  shared->putCircleOn(button_);
  // Must follow putCircleOn, which makes the ring on first use. The ring may still show the
  // previous item's position.
  shared->circle->setProgress(0);
  shared->circle->setNeedsDisplay();
  shared->restartTimer();
}

void SVCSAudioView::startDownload() {
  auto shared = SVCSPlayAudioSingleton::sharePlayView();
  const int tag = shared->getRequetTag();
  // Remembers which download is the newest. If 3 and 4 are under way, reply 3 still stores its
  // bytes but neither removes the indicator nor plays; reply 4 does both.
  shared->LoadAudioTag = tag;
  shared->putLogoOn(button_);
  std::weak_ptr<SVCSAudioView> weak = selfView();
  auto manager = english::HomeworkManager::current();
  // With no manager the failure goes the same way as a failed download, so the indicator just put
  // on comes off again.
  if (!manager) return requestWithTag(tag, rt::Status::Error("SVCSAudioView", 0, "no user"));
  manager->fetchAudio(URLString_, [weak, tag](const std::optional<std::string>& bytes) {
    auto view = weak.lock();
    if (!view) return;
    if (bytes) return view->ResivedData(*bytes, tag);
    view->requestWithTag(tag, rt::Status::Error("SVCSAudioView", 0, "download failed"));
  });
}

void SVCSAudioView::ResivedData(const std::string& data, int tag) {
  auto shared = SVCSPlayAudioSingleton::sharePlayView();
  const bool latest = tag == shared->LoadAudioTag;
  if (latest) shared->takeLogoOff();
  // An error page or damaged bytes are no item: neither kept nor played.
  if (!audio::AudioPlayer::initWithData(data).ok()) {
    return requestWithTag(tag, rt::Status::Error("SVCSAudioView", 1, "not audio"));
  }
  // Set before playOrPase runs below; otherwise that call could find no bytes and download once
  // more.
  audio_ = data;
  // A failed write is ignored because this view plays from memory; only a later view would have to
  // download again.
  if (!locationPath_.empty()) (void)rt::Files::writeAtomically(locationPath_, data);
  if (!shared->cancel && latest) playOrPase();
}

void SVCSAudioView::requestWithTag(int tag, const rt::Status& /*error*/) {
  auto shared = SVCSPlayAudioSingleton::sharePlayView();
  // The latest download failed: nothing turns for ever; a new tap tries again.
  if (tag == shared->LoadAudioTag) shared->takeLogoOff();
}

bool SVCSAudioView::stopPlayAudio() {
  auto shared = SVCSPlayAudioSingleton::sharePlayView();
  if (shared->player && shared->player->isPlaying()) {
    if (auto bound = shared->playButton.lock()) bound->setImage(shared->normalImage, ui::ControlStateNormal);
    shared->player->stop();
    shared->player->setDelegate({});
    shared->stopTimer();
    shared->takeCircleOff();
  }
  // Set even when nothing is playing, because a download may be under way and would otherwise
  // start sound when it arrives.
  shared->cancel = true;
  return true;
}

// The player, its owner and the button stay bound, so a tap after the end goes to the resume
// branch, which rewinds first.
void SVCSAudioView::audioPlayerDidFinishPlaying(audio::AudioPlayer& player, bool successfully) {
  auto shared = SVCSPlayAudioSingleton::sharePlayView();
  if (auto bound = shared->playButton.lock()) bound->setImage(nullptr, ui::ControlStateNormal);
  shared->takeCircleOff();
  shared->stopTimer();
  auto listener = delegate_.lock();
  if (!listener) return;
  // A playback that ended on a decoding error makes two calls, the error first and then the end.
  if (!successfully && !player.decodeError().ok()) listener->audioPlayerDecodeError(player.decodeError());
  listener->audioPlayerDidFinishPlaying(player, successfully);
}
