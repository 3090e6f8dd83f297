#pragma once

// SpeechEvaluator: the phone's speech-evaluation kit. An evaluator scores
// what the student reads against a reference text: setText(), start() to
// record, stop() to end recording and have the recording scored, cancel()
// to abandon the attempt (nothing more is reported for it). Reports go to
// the delegate (held weakly) on the main queue, as SpeechEvaluatorDelegate
// describes. The result text is JSON:
//
//   {"lines":[{"score":0..100,"words":[{"text":"like","score":0..10},...]}]}
//
// with "sil" words for stretches of silence, words in spoken order.
//
// create() makes the offline evaluator (microphone plus pocketsphinx) unless
// a test chose another maker (setMaker; a reset of rt::Singletons puts the
// default back). Main queue only; start, stop and cancel return at once.

#include <functional>
#include <memory>
#include <string>

#include "platform/speech/SpeechEvaluatorDelegate.h"

namespace speech {

// The failures an attempt ends with; each is the error's domain (and the
// message shown to the student). Codes are the order of this list, from 1.
inline constexpr const char* kErrorRecording = "录音错误";
inline constexpr const char* kErrorCompression = "数据压缩错误";
inline constexpr const char* kErrorSpeechTooLong = "说话时间超出限制";
inline constexpr const char* kErrorNoAnswer = "服务器没有返回";
inline constexpr const char* kErrorInvalidAppKey = "无效的appkey";
inline constexpr const char* kErrorTextTooLong = "评测文本长度超过限制";
inline constexpr const char* kErrorNotInDictionary = "字词不在字典中";
inline constexpr const char* kErrorServer = "测评服务器错误";
inline constexpr const char* kErrorTextEmpty = "测评文本为空";
inline constexpr const char* kErrorConnection = "服务器连接错误";

// The Status an attempt ends with for one of the domains above.
rt::Status evaluationError(const char* domain);

class SpeechEvaluator {
 public:
  using Maker = std::function<std::shared_ptr<SpeechEvaluator>(const std::string& appKey)>;

  virtual ~SpeechEvaluator() = default;

  virtual void setText(const std::string& text) = 0;
  virtual std::string text() const = 0;
  virtual void start() = 0;
  virtual void stop() = 0;
  virtual void cancel() = 0;

  void setDelegate(std::weak_ptr<SpeechEvaluatorDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<SpeechEvaluatorDelegate> delegate() const { return delegate_.lock(); }

  // A new evaluator for the app key; an empty key is refused at start() with
  // kErrorInvalidAppKey.
  static std::shared_ptr<SpeechEvaluator> create(const std::string& appKey);
  // Tests: what create() makes from now on (nullptr: the default).
  static void setMaker(Maker maker);

 private:
  std::weak_ptr<SpeechEvaluatorDelegate> delegate_;
};

}  // namespace speech
