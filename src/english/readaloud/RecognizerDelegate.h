#pragma once

// RecognizerDelegate: what the read-aloud screens hear of one evaluation
// attempt, through their SVKESHHGRecognizer, on the main queue: beginOral
// once recording runs, updateVolume and recordingBuffer while it runs,
// timeout when the evaluator heard no speech, onResult with each piece of
// the result text, endOral last (an ok Status for success, else the failure
// whose domain is the message to show).

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/runtime/core/Status.h"

class RecognizerDelegate {
 public:
  virtual ~RecognizerDelegate() = default;

  virtual void beginOral() = 0;
  virtual void onResult(const std::string& result, bool isLast) = 0;
  virtual void endOral(const rt::Status& error) = 0;
  virtual void updateVolume(int volume) = 0;
  virtual void timeout() = 0;
  // One buffer of 16-bit mono PCM at 16,000 Hz, valid during the call.
  virtual void recordingBuffer(const uint8_t* bytes, std::size_t length) = 0;
};
