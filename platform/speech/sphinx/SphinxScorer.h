#pragma once

// SphinxScorer: the pronunciation scorer's work inside the speech module
// (ScoringModule.h; the program reaches it through PronunciationScorer, whose
// header tells how a recording is scored). Decoders load on first use and are
// kept for the process: up to PronunciationScorer::kDecoders recordings are
// scored at once, each with its own decoder. Thread-safe.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/speech/PronunciationScorer.h"
#include "platform/speech/ScoringModule.h"

namespace speech {

class SphinxScorer : public ScoringModule {
 public:
  SphinxScorer();
  ~SphinxScorer() override;

  rt::Result<rt::Json> score(const std::vector<int16_t>& pcm, const std::string& text) override;

 private:
  struct Decoder;

  // An idle decoder, made when fewer than kDecoders exist; waits for one
  // otherwise.
  rt::Result<std::unique_ptr<Decoder>> takeDecoder();
  void giveBack(std::unique_ptr<Decoder> decoder);
  static rt::Result<std::unique_ptr<Decoder>> makeDecoder();

  std::mutex mutex_;  // guards idle_ and made_
  std::condition_variable returned_;
  std::vector<std::unique_ptr<Decoder>> idle_;
  std::size_t made_ = 0;
};

}  // namespace speech
