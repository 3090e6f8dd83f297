/*
 * Runs one press-and-hold recording from begin() through moved() to end(), with the panel and the
 * recorder kept side by side. Two repeating timers drive the panel: one counts the seconds, the
 * other turns the recorder's volume into a level picture. moved() only sets the cancel flag and
 * the panel's look; the recording itself is settled in end(), which deletes it or finishes it off
 * the main queue.
 */
#include "english/screens/teacher/TeacherVoiceRecorder.h"

#include <cstdio>

#include "common/voice/QVAudioRecord.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/style/Font.h"

std::shared_ptr<TeacherVoiceRecorder> TeacherVoiceRecorder::create() {
  return std::make_shared<TeacherVoiceRecorder>();
}

TeacherVoiceRecorder::~TeacherVoiceRecorder() { stopTimers(); }

// Rounds the level up to the next tenth and doubles that step for the picture number: 0.25 stops
// at step 3 and gives "KEicon-mic-06". The negated test also turns away NaN, which a plain `level
// <= 0` would let through.
std::optional<std::string> TeacherVoiceRecorder::levelImageName(float level) {
  if (!(level > 0) || level > 1) return std::nullopt;
  // (0, 0.1] gives 02, (0.1, 0.2] 04, ... (0.9, 1] 20.
  int step = 1;
  while (step < 10 && level > static_cast<float>(step) / 10) ++step;
  char name[32];
  std::snprintf(name, sizeof name, "KEicon-mic-%02d", step * 2);
  return std::string(name);
}

std::string TeacherVoiceRecorder::timeText(int minute, int second) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", minute, second);
  return text;
}

// The object must already be owned by a shared_ptr, as create() makes it, because
// shared_from_this() is used here. The timers hold only a weak pointer, so a repeating timer
// doesn't keep the recorder alive.
void TeacherVoiceRecorder::begin(const std::shared_ptr<ui::View>& host, const std::filesystem::path& file,
                                 ui::Point start, double titleBottom) {
  startLocation_ = start;
  cancelRecord_ = false;
  // The count starts at 1, in step with the "00:01" first shown, so after three ticks both stand
  // at 4.
  allTime_ = 1;
  minute_ = 0;
  second_ = 1;
  std::weak_ptr<TeacherVoiceRecorder> weak = shared_from_this();
  timeTimer_ = rt::Timer::create(rt::seconds(1), true, nullptr, [weak] {
    if (auto self = weak.lock()) self->updateTheTime();
  });
  // With an empty path the panel and the clock still run, but there is no recorder, so end()
  // reports Dropped.
  if (!file.empty()) {
    recorder_ = QVAudioRecord::create();
    recorder_->setFilePath(file.string());
    recorder_->record();
  }

  overlay_ = ui::View::create(ui::RectMake(0, 0, 120, 120));
  overlay_->setTag(kOverlayTag);
  overlay_->setCenter(ui::Point(host->bounds().size.width / 2, titleBottom + 50));
  background_ = ui::ImageView::create(ui::Image::named("KEicon-mic-bg"));
  background_->setFrame(ui::RectMake(0, 0, 120, 120));
  overlay_->addSubview(background_);
  levelImage_ = ui::ImageView::create(ui::Image::named("KEicon-mic"));
  levelImage_->setFrame(ui::RectMake(50, 20, 20, 50));
  overlay_->addSubview(levelImage_);
  timeLabel_ = ui::Label::create(ui::RectMake(10, 70, 100, 30));
  timeLabel_->setTextColor(ui::Color::white(1));
  timeLabel_->setBackgroundColor(ui::Color::clear());
  timeLabel_->setTextAlignment(ui::TextAlignment::Center);
  timeLabel_->setText(timeText(0, 1));
  overlay_->addSubview(timeLabel_);
  hintLabel_ = ui::Label::create(ui::RectMake(20, 90, 100, 20));
  hintLabel_->setFont(ui::Font::systemFont(9));
  hintLabel_->setTextColor(ui::Color::rgb255(236, 236, 236));
  hintLabel_->setBackgroundColor(ui::Color::clear());
  hintLabel_->setText(kSlideHint);
  overlay_->addSubview(hintLabel_);
  host->addSubview(overlay_);
  picTimer_ = rt::Timer::create(rt::seconds(0.1), true, nullptr, [weak] {
    if (auto self = weak.lock()) self->updateThePic();
  });
}

void TeacherVoiceRecorder::updateTheTime() {
  ++allTime_;
  // 00:59 goes to 01:00, which keeps allTime_ equal to minute_ * 60 + second_.
  if (second_ == 59) {
    ++minute_;
    second_ = 0;
  } else {
    ++second_;
  }
  if (timeLabel_) timeLabel_->setText(timeText(minute_, second_));
}

void TeacherVoiceRecorder::updateThePic() {
  if (!recorder_ || !levelImage_) return;
  if (auto name = levelImageName(recorder_->getVolume())) levelImage_->setImage(ui::Image::named(*name));
}

void TeacherVoiceRecorder::moved(ui::Point point) {
  if (!overlay_) return;
  // y grows downwards, so an upward slide gives a positive d: from 400 to 370 is 30 and arms the
  // cancel, while moving back to 371 disarms it again.
  const double d = startLocation_.y - point.y;
  cancelRecord_ = d >= kCancelDistance;
  levelImage_->setHidden(cancelRecord_);
  timeLabel_->setHidden(cancelRecord_);
  hintLabel_->setHidden(cancelRecord_);
  if (!cancelRecord_) hintLabel_->setText(kSlideHint);
  background_->setImage(ui::Image::named(cancelRecord_ ? "KEicon-mic-bg-del" : "KEicon-mic-bg"));
}

void TeacherVoiceRecorder::stopTimers() {
  if (timeTimer_) timeTimer_->invalidate();
  if (picTimer_) picTimer_->invalidate();
  timeTimer_.reset();
  picTimer_.reset();
}

// Dropped and TooShort are reported before this returns, Kept only later from the main queue. An
// armed cancel wins even when `keep` is true.
void TeacherVoiceRecorder::end(bool keep, Finished finished) {
  stopTimers();
  if (overlay_) overlay_->removeFromSuperview();
  overlay_.reset();
  // The member is emptied before any report, so recording() is already false when `finished` runs
  // and a new press can begin while this recorder is still stopping.
  auto recorder = std::move(recorder_);
  recorder_.reset();
  // Copied because the next begin() sets allTime_ back to 1, perhaps before the Kept report
  // arrives.
  const int seconds = allTime_;
  if (!recorder || !recorder->isRecording() || !keep || cancelRecord_) {
    if (recorder) recorder->cancelRecord();
    if (finished) finished(Outcome::Dropped, 0);
    return;
  }
  // Measured by the recorder's own duration, not by allTime_, which is 1 from the very start.
  if (recorder->duration() < kShortestSeconds) {
    recorder->cancelRecord();
    if (finished) finished(Outcome::TooShort, 0);
    return;
  }
  // The encoder's flush may take a moment: off the main queue, then back.
  rt::globalQueue(rt::QueuePriority::High)->async([recorder, seconds, finished = std::move(finished)] {
    // The block captures the recorder but not this object, so the stop completes even if the
    // screen has let go of it.
    recorder->stop();
    rt::mainQueue()->async([finished, seconds] {
      if (finished) finished(Outcome::Kept, seconds);
    });
  });
}
