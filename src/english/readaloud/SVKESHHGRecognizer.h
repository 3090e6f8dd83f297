#pragma once

// SVKESHHGRecognizer: the one place the read-aloud screens meet the speech
// evaluator. It owns one evaluator, made with the configured app key
// (ReadAloudSettings), passes the reference text and start, stop and cancel
// through, and forwards the evaluator's six reports to its delegate (held
// weakly, so a screen that owns its adapter and is its delegate is released
// with it). Each result piece also puts the shared audio session back in the
// playback category, delegate or not, so that the screen can play again.
//
// Made by create(); main queue only.

#include <memory>
#include <optional>
#include <string>

#include "english/readaloud/RecognizerDelegate.h"
#include "platform/speech/SpeechEvaluator.h"

inline constexpr const char* kAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";

class SVKESHHGRecognizer : public speech::SpeechEvaluatorDelegate,
                           public std::enable_shared_from_this<SVKESHHGRecognizer> {
 public:
  static std::shared_ptr<SVKESHHGRecognizer> create();
  void init();

  // nullopt clears the text.
  void setOralText(const std::optional<std::string>& text);
  void start();
  void stop();
  void cancel();

  std::shared_ptr<speech::SpeechEvaluator> recognizer() const { return recognizer_; }
  void setRecognizer(std::shared_ptr<speech::SpeechEvaluator> recognizer);
  std::shared_ptr<RecognizerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<RecognizerDelegate> delegate) { delegate_ = std::move(delegate); }

  // The evaluator's reports.
  void onBegin() override;
  void onResult(const std::string& piece, bool isLast) override;
  void onEnd(const rt::Status& error) override;
  void onVadTimeout() override;
  void onVolume(int level) override;
  void onRecordingBuffer(const uint8_t* bytes, std::size_t length) override;

 private:
  std::shared_ptr<speech::SpeechEvaluator> recognizer_;
  std::weak_ptr<RecognizerDelegate> delegate_;
};
