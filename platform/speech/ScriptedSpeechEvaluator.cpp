/*
 * Plays prepared scripts to a delegate in place of real recording and scoring. start() picks the
 * script and queues its opening reports, and stop() queues the result or error from that same
 * script. Both go through post(), which ties each report to the attempt number current when it was
 * queued. The running flag decides whether start() and stop() do more than count the call.
 */
#include "platform/speech/ScriptedSpeechEvaluator.h"

#include <algorithm>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/WeakCallback.h"

namespace speech {

std::shared_ptr<ScriptedSpeechEvaluator> ScriptedSpeechEvaluator::create(const std::string& appKey) {
  return std::make_shared<ScriptedSpeechEvaluator>(appKey);
}

std::string ScriptedSpeechEvaluator::resultText(double score,
                                                const std::vector<std::pair<std::string, double>>& words) {
  rt::Json list = rt::Json::array();
  for (const auto& [text, s] : words) list.push_back({{"text", text}, {"score", s}});
  rt::Json line = {{"score", score}, {"words", std::move(list)}};
  return rt::Json{{"lines", rt::Json::array({std::move(line)})}}.dump();
}

void ScriptedSpeechEvaluator::post(std::function<void(SpeechEvaluatorDelegate&)> report) {
  // The attempt number is copied now and compared on delivery, so a cancel() or a new start() in
  // between drops the report. stop() leaves the number alone, so reports queued before it still
  // arrive. The delegate is looked up on delivery too.
  rt::mainQueue()->async(rt::weakCallback(weak_from_this(), [attempt = attempt_, report = std::move(report)](
                                                                 ScriptedSpeechEvaluator& self) {
    if (self.attempt_ != attempt) return;
    if (auto d = self.delegate()) report(*d);
  }));
}

void ScriptedSpeechEvaluator::setText(const std::string& text) {
  text_ = text;
  textsSet_.push_back(text);
}

void ScriptedSpeechEvaluator::start() {
  ++starts_;
  if (running_) return;
  ++attempt_;
  if (!scripts_.empty()) {
    current_ = scripts_.front();
    if (scripts_.size() > 1) scripts_.pop_front();
  }
  if (current_.errorDomain && current_.failAtStart) {
    // running_ stays false here, so a later stop() is counted but reports no second onEnd.
    post([error = evaluationError(current_.errorDomain->c_str())](SpeechEvaluatorDelegate& d) { d.onEnd(error); });
    return;
  }
  running_ = true;
  post([](SpeechEvaluatorDelegate& d) { d.onBegin(); });
  // Volume i goes out before buffer i; when one list is shorter, the other carries on alone.
  const std::size_t n = std::max(current_.volumes.size(), current_.buffers.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (i < current_.volumes.size()) post([v = current_.volumes[i]](SpeechEvaluatorDelegate& d) { d.onVolume(v); });
    if (i < current_.buffers.size()) {
      post([b = current_.buffers[i]](SpeechEvaluatorDelegate& d) { d.onRecordingBuffer(b.data(), b.size()); });
    }
  }
  if (current_.vadTimeout) post([](SpeechEvaluatorDelegate& d) { d.onVadTimeout(); });
}

void ScriptedSpeechEvaluator::stop() {
  ++stops_;
  if (!running_) return;
  running_ = false;
  if (current_.errorDomain) {
    post([error = evaluationError(current_.errorDomain->c_str())](SpeechEvaluatorDelegate& d) { d.onEnd(error); });
    return;
  }
  const std::string& text = current_.result;
  // With 10 bytes and pieceBytes 4 the pieces are 4, 4 and 2 bytes, the third flagged last. An
  // empty result still sends one empty piece flagged last, because the loop body runs before its
  // test.
  const std::size_t step = current_.pieceBytes == 0 ? std::max<std::size_t>(text.size(), 1) : current_.pieceBytes;
  std::size_t at = 0;
  do {
    std::string piece = text.substr(at, step);
    at += step;
    const bool last = at >= text.size();
    post([piece, last](SpeechEvaluatorDelegate& d) { d.onResult(piece, last); });
  } while (at < text.size());
  post([](SpeechEvaluatorDelegate& d) { d.onEnd(rt::Status::OK()); });
}

void ScriptedSpeechEvaluator::cancel() {
  ++cancels_;
  ++attempt_;
  running_ = false;
}

}  // namespace speech
