/*
 * Shows a recorded note as a play button with a close button beside it. setRecord supplies the
 * note and its title; a touch opens the record's file in a new player and starts a timer that
 * advances the image and the position. A second touch, the end of the note and closing all go
 * through stop(), which returns the button to its resting image and releases player and timer.
 */
#include "common/voice/SVFDSendAudioView.h"

#include <cstdio>

#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/graphics/Image.h"

std::shared_ptr<SVFDSendAudioView> SVFDSendAudioView::audioView() {
  // The width is shared by the 90-point play button and the 30-point close button.
  return ui::View::make<SVFDSendAudioView>({0, 0, 120, 40});
}

std::shared_ptr<SVFDSendAudioView> SVFDSendAudioView::audioViewWithRecord(const std::shared_ptr<QVAudioRecord>& record) {
  auto view = audioView();
  view->setRecord(record);
  return view;
}

void SVFDSendAudioView::initWithFrame(const ui::Rect& frame) {
  ui::View::initWithFrame(frame);
  btnPlay_ = ui::View::make<ui::Button>({0, 5, 90, 30});
  btnPlay_->setTitleColor(ui::Color::darkGray(), ui::ControlStateNormal);
  btnPlay_->titleLabel()->setFont(ui::Font::systemFont(13));
  btnPlay_->setTitle(secondsText(0), ui::ControlStateNormal);
  addSubview(btnPlay_);
  btnClose_ = ui::View::make<ui::Button>({90, 5, 30, 30});
  btnClose_->setImage(ui::Image::named("SVFZaudiodelete"), ui::ControlStateNormal);
  addSubview(btnClose_);
  showFrame(3);

  // Both buttons belong to this view, so their handlers hold it weakly to avoid a reference cycle.
  std::weak_ptr<SVFDSendAudioView> weak = std::static_pointer_cast<SVFDSendAudioView>(shared_from_this());
  btnPlay_->addTarget(this, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->onPlayTouch();
  }, ui::ControlEventTouchUpInside);
  btnClose_->addTarget(this, [weak](ui::Control&) {
    if (auto self = weak.lock()) self->onClose();
  }, ui::ControlEventTouchUpInside);
}

SVFDSendAudioView::~SVFDSendAudioView() {
  if (timer_) timer_->invalidate();
  if (player_) player_->stop();
}

// The fraction is dropped and short values are padded: 4.8 gives 04" and 12.3 gives 12".
std::string SVFDSendAudioView::secondsText(double seconds) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d\"", static_cast<int>(seconds));
  return text;
}

void SVFDSendAudioView::showFrame(int frame) {
  char name[48];
  std::snprintf(name, sizeof name, "svfd_audio_p%d", frame);
  btnPlay_->setImage(ui::Image::named(name), ui::ControlStateNormal);
}

void SVFDSendAudioView::setRecord(const std::shared_ptr<QVAudioRecord>& record) {
  record_ = record;
  // A null record is accepted: it shows 00", and play() then does nothing.
  btnPlay_->setTitle(secondsText(record ? record->duration() : 0), ui::ControlStateNormal);
}

void SVFDSendAudioView::setRecord(const std::shared_ptr<QVAudioRecord>& record, double seconds) {
  record_ = record;
  btnPlay_->setTitle(secondsText(seconds), ui::ControlStateNormal);
}

void SVFDSendAudioView::onPlayTouch() {
  if (isPlaying())
    stop();
  else
    play();
}

void SVFDSendAudioView::onClose() {
  // Removal may release the last outside reference, and delegate_ is still read after it.
  auto self = shared_from_this();
  stop();
  removeFromSuperview();
  if (auto delegate = delegate_.lock()) delegate->onSendAudioVieClose();
}

void SVFDSendAudioView::play() {
  if (!record_ || record_->filePath().empty()) return;
  // Opened before the timer and the player are touched, so a failure leaves the title and the
  // image as they were.
  auto made = audio::AudioPlayer::initWithContentsOfFile(record_->filePath());
  if (!made.ok()) {
    rt::Log::warn("voice note preview: {}", made.status().message());
    return;
  }
  if (timer_) timer_->invalidate();
  index_ = 0;
  std::weak_ptr<SVFDSendAudioView> weak = std::static_pointer_cast<SVFDSendAudioView>(shared_from_this());
  timer_ = rt::Timer::create(rt::seconds(kTick), true, nullptr, rt::weakCallback(weak, &SVFDSendAudioView::tick));
  // Replaces any earlier player. Its length goes into the title until the first tick shows the
  // position.
  player_ = *made;
  btnPlay_->setTitle(secondsText(player_->duration()), ui::ControlStateNormal);
  player_->setDelegate(std::weak_ptr<audio::AudioPlayerDelegate>(weak));
  player_->play();
}

void SVFDSendAudioView::tick() {
  if (!player_) return;
  index_ = (index_ + 1) % 3;
  // The index runs over 0 to 2 and the images over 1 to 3. Starting from 0, the ticks show images
  // 2, 3, 1 and then 2 again.
  showFrame(index_ + 1);
  btnPlay_->setTitle(secondsText(player_->currentTime()), ui::ControlStateNormal);
}

// Can be called when nothing plays, as onClose does: the resting image is set and the title is
// kept. With a player, its length is read before it is released.
void SVFDSendAudioView::stop() {
  showFrame(3);
  if (player_) {
    btnPlay_->setTitle(secondsText(player_->duration()), ui::ControlStateNormal);
    player_->stop();
    player_.reset();
  }
  if (timer_) timer_->invalidate();
  timer_.reset();
}

// The success flag is ignored, so a playback error also returns the button to rest.
void SVFDSendAudioView::audioPlayerDidFinishPlaying(audio::AudioPlayer&, bool) { stop(); }
