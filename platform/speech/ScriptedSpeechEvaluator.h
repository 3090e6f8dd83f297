#pragma once

// ScriptedSpeechEvaluator: a deterministic speech evaluator for tests. Each
// start() plays the next script (the last one is played again once the
// others are used): onBegin, then every volume and buffer, then onVadTimeout
// when asked; stop() then reports the result text in pieces of pieceBytes
// (whole when 0) and onEnd. A script with an error ends its attempt with
// that error instead: at start() when failAtStart, else at stop(). Every
// report goes through the main queue; cancel() drops what is still queued.
// It also keeps what it was told (texts, starts, stops, cancels) for tests
// to read. Main queue only.

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/speech/SpeechEvaluator.h"

namespace speech {

class ScriptedSpeechEvaluator : public SpeechEvaluator,
                                public std::enable_shared_from_this<ScriptedSpeechEvaluator> {
 public:
  struct Script {
    std::vector<int> volumes;
    std::vector<std::vector<uint8_t>> buffers;
    bool vadTimeout = false;
    std::string result;
    std::size_t pieceBytes = 0;
    std::optional<std::string> errorDomain;
    bool failAtStart = false;
  };

  static std::shared_ptr<ScriptedSpeechEvaluator> create(const std::string& appKey = "scripted");

  void setText(const std::string& text) override;
  std::string text() const override { return text_; }
  void start() override;
  void stop() override;
  void cancel() override;

  void addScript(Script script) { scripts_.push_back(std::move(script)); }
  // A result text of the evaluator's shape: one line with the score and the
  // words (text, score), in order.
  static std::string resultText(double score, const std::vector<std::pair<std::string, double>>& words);

  const std::string& appKey() const { return appKey_; }
  const std::vector<std::string>& textsSet() const { return textsSet_; }
  int starts() const { return starts_; }
  int stops() const { return stops_; }
  int cancels() const { return cancels_; }
  bool isRunning() const { return running_; }

  explicit ScriptedSpeechEvaluator(std::string appKey) : appKey_(std::move(appKey)) {}

 private:
  void post(std::function<void(SpeechEvaluatorDelegate&)> report);

  std::string appKey_;
  std::string text_;
  std::deque<Script> scripts_;
  Script current_;
  bool running_ = false;
  std::uint64_t attempt_ = 0;
  std::vector<std::string> textsSet_;
  int starts_ = 0;
  int stops_ = 0;
  int cancels_ = 0;
};

}  // namespace speech
