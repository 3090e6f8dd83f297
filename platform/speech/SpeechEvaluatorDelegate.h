#pragma once

// SpeechEvaluatorDelegate: what a speech evaluator reports, on the main
// queue, for one attempt: onBegin once recording runs; onVolume and
// onRecordingBuffer while it runs; onVadTimeout once when no speech was
// heard in time; onResult with each piece of the result text (the last one
// flagged) after stop(); onEnd last, with an ok Status on success or the
// failure, whose domain is a readable message. Every operation has an empty
// default body.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/core/Status.h"

namespace speech {

class SpeechEvaluatorDelegate {
 public:
  virtual ~SpeechEvaluatorDelegate() = default;

  virtual void onBegin() {}
  virtual void onResult(const std::string& piece, bool isLast) { static_cast<void>(piece), static_cast<void>(isLast); }
  virtual void onEnd(const rt::Status& error) { static_cast<void>(error); }
  virtual void onVadTimeout() {}
  // The input level, 0 silence to 100 full scale.
  virtual void onVolume(int level) { static_cast<void>(level); }
  // One buffer of 16-bit mono PCM at 16,000 Hz, valid during the call.
  virtual void onRecordingBuffer(const uint8_t* bytes, std::size_t length) {
    static_cast<void>(bytes), static_cast<void>(length);
  }
};

}  // namespace speech
