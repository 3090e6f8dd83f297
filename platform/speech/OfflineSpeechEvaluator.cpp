/*
 * Records speech, has it scored and reports to the delegate, passing work between the capture
 * thread, the main queue and a background queue. Captured buffers are copied and posted to the
 * main queue, where onBuffer() gathers them; stop() sends the samples off for scoring, and
 * deliver() reports the outcome back on the main queue. Posted work carries the number of its
 * attempt, and start() and cancel() raise attempt_, so late work of an earlier attempt is dropped.
 * A non-null input_ means that recording is on.
 */
#include "platform/speech/OfflineSpeechEvaluator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/media/AudioSession.h"
#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"
#include "platform/speech/PronunciationScorer.h"

namespace speech {

std::shared_ptr<OfflineSpeechEvaluator> OfflineSpeechEvaluator::create(const std::string& appKey) {
  // Shared ownership is required: weak_from_this() yields a usable pointer only when a shared_ptr
  // owns the object.
  return std::make_shared<OfflineSpeechEvaluator>(appKey);
}

OfflineSpeechEvaluator::~OfflineSpeechEvaluator() {
  if (input_) input_->stop();
}

void OfflineSpeechEvaluator::post(std::function<void(OfflineSpeechEvaluator&)> work) {
  // Captures the attempt number at posting time and compares it when the work runs, so a cancel()
  // or a new start() in between silences it.
  rt::mainQueue()->async(rt::weakCallback(weak_from_this(), [attempt = attempt_, work = std::move(work)](
                                                                 OfflineSpeechEvaluator& self) {
    if (self.attempt_ == attempt) work(self);
  }));
}

void OfflineSpeechEvaluator::start() {
  // A start() during recording is ignored. One during scoring goes ahead, and the raised attempt_
  // drops the older result.
  if (input_) return;
  ++attempt_;
  pcm_.clear();
  speechHeard_ = false;
  timeoutSent_ = false;
  // Errors go through endWith(), which posts them, so the delegate hears of them from the main
  // queue and not from inside this call.
  if (appKey_.empty()) return endWith(evaluationError(kErrorInvalidAppKey));
  if (PronunciationScorer::referenceWords(text_).empty()) return endWith(evaluationError(kErrorTextEmpty));

  media::PcmFormat format{static_cast<double>(PronunciationScorer::kSampleRate), 1, 16};
  // The capture thread hands each buffer to the main queue, where the
  // attempt's state lives.
  auto weak = weak_from_this();
  const auto attempt = attempt_;
  auto made = media::AudioInput::newInput(format, kBufferBytes, [weak, attempt](const uint8_t* bytes, std::size_t n) {
    int peak = 0;
    const auto* samples = reinterpret_cast<const int16_t*>(bytes);
    // Widened to int before abs(), since 32768, the magnitude of the lowest sample, does not fit
    // in int16_t.
    for (std::size_t i = 0; i < n / 2; ++i) peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
    // Scales the peak to 0-100, rounding down: 984 is the smallest peak that reaches level 3, and
    // 32768 gives 100.
    int level = static_cast<int>(peak * 100L / 32768);
    // The main queue reads the samples after this callback has returned, so it needs its own copy.
    std::vector<uint8_t> copy(bytes, bytes + n);
    rt::mainQueue()->async(rt::weakCallback(weak, [attempt, level, copy = std::move(copy)](
                                                      OfflineSpeechEvaluator& self) mutable {
      // Testing input_ as well drops buffers still queued when stop() ends the recording, as
      // stop() leaves attempt_ unchanged.
      if (self.attempt_ == attempt && self.input_) self.onBuffer(std::move(copy), level);
    }));
  });
  if (!made.ok()) return endWith(evaluationError(kErrorRecording));
  input_ = made.value();
  if (!input_->start().ok()) {
    input_.reset();
    return endWith(evaluationError(kErrorRecording));
  }
  media::AudioSession::sharedInstance().setCategory(media::kAudioSessionCategoryPlayAndRecord);
  media::AudioSession::sharedInstance().setActive(true);
  post([](OfflineSpeechEvaluator& self) {
    if (auto d = self.delegate()) d->onBegin();
  });
}

void OfflineSpeechEvaluator::onBuffer(std::vector<uint8_t> bytes, int level) {
  const auto* samples = reinterpret_cast<const int16_t*>(bytes.data());
  pcm_.insert(pcm_.end(), samples, samples + bytes.size() / 2);
  if (level >= kSpeechLevel) speechHeard_ = true;
  if (auto d = delegate()) {
    d->onVolume(level);
    d->onRecordingBuffer(bytes.data(), bytes.size());
  }
  if (!input_) return;  // the delegate stopped or cancelled
  // Only silence from the beginning counts, as speechHeard_ stays set once a buffer is loud
  // enough. At 16,000 Hz five seconds are 80,000 samples, or 50 full buffers. Recording goes on
  // unless the delegate ends it.
  if (!speechHeard_ && !timeoutSent_ &&
      pcm_.size() >= static_cast<std::size_t>(kVadSeconds * PronunciationScorer::kSampleRate)) {
    timeoutSent_ = true;
    if (auto d = delegate()) d->onVadTimeout();
  }
  // input_ is tested again because onVadTimeout() may have stopped the recording. Exactly
  // kMaxSeconds is still allowed; the buffer that goes past it ends the attempt without a score.
  if (input_ && pcm_.size() > static_cast<std::size_t>(PronunciationScorer::kMaxSeconds) *
                                  PronunciationScorer::kSampleRate) {
    stopInput();
    endWith(evaluationError(kErrorSpeechTooLong));
  }
}

void OfflineSpeechEvaluator::stopInput() {
  if (!input_) return;
  input_->stop();
  input_.reset();
  media::AudioSession::sharedInstance().setActive(false);
}

void OfflineSpeechEvaluator::stop() {
  if (!input_) return;
  stopInput();
  // The background work holds only a weak pointer, the samples and a copy of the text, so it
  // neither keeps the evaluator alive nor touches its members.
  const auto attempt = attempt_;
  auto weak = weak_from_this();
  rt::globalQueue()->async([weak, attempt, pcm = std::move(pcm_), text = text_] {
    auto result = PronunciationScorer::shared().score(pcm, text);
    rt::mainQueue()->async(rt::weakCallback(weak, [attempt, result = std::move(result)](OfflineSpeechEvaluator& self) {
      self.deliver(result, attempt);
    }));
  });
  pcm_.clear();
}

void OfflineSpeechEvaluator::deliver(const rt::Result<rt::Json>& result, std::uint64_t attempt) {
  if (attempt != attempt_) return;
  if (!result.ok()) {
    if (auto d = delegate()) d->onEnd(result.status());
    return;
  }
  const std::string textOut = result.value().dump();
  std::size_t at = 0;
  do {
    std::size_t n = std::min(kPieceBytes, textOut.size() - at);
    // Never cut a UTF-8 sequence in two.
    while (at + n < textOut.size() && n > 0 && (static_cast<unsigned char>(textOut[at + n]) & 0xC0) == 0x80) --n;
    const bool last = at + n >= textOut.size();
    if (auto d = delegate()) d->onResult(textOut.substr(at, n), last);
    // Checked after each piece, the last included, so a cancel() from onResult() also suppresses
    // onEnd().
    if (attempt != attempt_) return;  // the delegate cancelled
    at += n;
  } while (at < textOut.size());
  if (auto d = delegate()) d->onEnd(rt::Status::OK());
}

void OfflineSpeechEvaluator::endWith(const rt::Status& error) {
  post([error](OfflineSpeechEvaluator& self) {
    if (auto d = self.delegate()) d->onEnd(error);
  });
}

void OfflineSpeechEvaluator::cancel() {
  // Raised even when nothing is being recorded, so that a score under way or an error already
  // posted is dropped. The delegate gets no onEnd() for a cancelled attempt.
  ++attempt_;
  stopInput();
  pcm_.clear();
}

}  // namespace speech
