#pragma once

// OfflineSpeechEvaluator: the speech evaluator of this machine. start()
// records from the phone's microphone (media::AudioInput) at 16,000 Hz mono,
// reporting each buffer and its level; stop() scores the recording with the
// PronunciationScorer on a background queue and reports the result text in
// pieces of at most kPieceBytes, then the end. When kVadSeconds of recording
// pass with no sound above kSpeechLevel, onVadTimeout is reported once; a
// recording that reaches the scorer's limit ends the attempt with
// kErrorSpeechTooLong. cancel() drops whatever is still to come for the
// attempt.
//
// Made by create() (shared); main queue only, as SpeechEvaluator.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/AudioInput.h"
#include "platform/runtime/core/Json.h"
#include "platform/speech/SpeechEvaluator.h"

namespace speech {

class OfflineSpeechEvaluator : public SpeechEvaluator, public std::enable_shared_from_this<OfflineSpeechEvaluator> {
 public:
  static constexpr std::size_t kPieceBytes = 256;
  static constexpr double kVadSeconds = 5.0;
  static constexpr int kSpeechLevel = 3;  // of 100
  static constexpr std::size_t kBufferBytes = 3200;  // 0.1 s

  static std::shared_ptr<OfflineSpeechEvaluator> create(const std::string& appKey);

  void setText(const std::string& text) override { text_ = text; }
  std::string text() const override { return text_; }
  void start() override;
  void stop() override;
  void cancel() override;

  bool isRecording() const { return input_ != nullptr; }

  explicit OfflineSpeechEvaluator(std::string appKey) : appKey_(std::move(appKey)) {}
  // A recording still running stops with its evaluator.
  ~OfflineSpeechEvaluator() override;

 private:
  // Runs on the main queue for the attempt it was posted for only.
  void post(std::function<void(OfflineSpeechEvaluator&)> work);
  void onBuffer(std::vector<uint8_t> bytes, int level);
  void endWith(const rt::Status& error);
  void deliver(const rt::Result<rt::Json>& result, std::uint64_t attempt);
  void stopInput();

  std::string appKey_;
  std::string text_;
  std::shared_ptr<media::AudioInput> input_;
  std::uint64_t attempt_ = 0;
  bool speechHeard_ = false;
  bool timeoutSent_ = false;
  std::vector<int16_t> pcm_;  // main queue: the buffers reported so far
};

}  // namespace speech
