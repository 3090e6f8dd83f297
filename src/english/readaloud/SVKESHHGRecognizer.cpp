/*
 * Stands between a screen and one speech evaluator: commands go down to the evaluator, its reports
 * go up to the delegate. Both ends may be absent; commands then do nothing and reports are
 * dropped.
 */
#include "english/readaloud/SVKESHHGRecognizer.h"

#include "english/readaloud/ReadAloudSettings.h"
#include "platform/media/AudioSession.h"

std::shared_ptr<SVKESHHGRecognizer> SVKESHHGRecognizer::create() {
  auto recognizer = std::make_shared<SVKESHHGRecognizer>();
  // Done after make_shared, because setRecognizer needs weak_from_this, which is still empty while
  // a constructor runs.
  recognizer->init();
  return recognizer;
}

void SVKESHHGRecognizer::init() { setRecognizer(speech::SpeechEvaluator::create(ReadAloudSettings::appKey())); }

void SVKESHHGRecognizer::setRecognizer(std::shared_ptr<speech::SpeechEvaluator> recognizer) {
  recognizer_ = std::move(recognizer);
  if (recognizer_) recognizer_->setDelegate(weak_from_this());
}

void SVKESHHGRecognizer::setOralText(const std::optional<std::string>& text) {
  // nullopt and an empty text look the same to the evaluator.
  if (recognizer_) recognizer_->setText(text.value_or(""));
}

void SVKESHHGRecognizer::start() {
  if (recognizer_) recognizer_->start();
}

void SVKESHHGRecognizer::stop() {
  if (recognizer_) recognizer_->stop();
}

void SVKESHHGRecognizer::cancel() {
  if (recognizer_) recognizer_->cancel();
}

void SVKESHHGRecognizer::onBegin() {
  // The locked pointer keeps the receiver alive until the call returns, even if the report makes
  // its last owner let go. The other reports do the same.
  if (auto d = delegate()) d->beginOral();
}

void SVKESHHGRecognizer::onResult(const std::string& piece, bool isLast) {
  // Switched before the delegate hears of the piece, so a screen that starts playback from
  // onResult already finds the playback category.
  media::AudioSession::sharedInstance().setCategory(kAudioSessionCategoryPlayback);
  if (auto d = delegate()) d->onResult(piece, isLast);
}

void SVKESHHGRecognizer::onEnd(const rt::Status& error) {
  if (auto d = delegate()) d->endOral(error);
}

void SVKESHHGRecognizer::onVadTimeout() {
  if (auto d = delegate()) d->timeout();
}

void SVKESHHGRecognizer::onVolume(int level) {
  if (auto d = delegate()) d->updateVolume(level);
}

void SVKESHHGRecognizer::onRecordingBuffer(const uint8_t* bytes, std::size_t length) {
  if (auto d = delegate()) d->recordingBuffer(bytes, length);
}
