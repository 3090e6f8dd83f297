#pragma once

// ClockedAudioInput: the stand-in audio input. It delivers PCM at the real
// rate of its format on rt::Clock: a repeating timer on the input's serial
// queue ("media.audioInput") looks at the time recorded so far and hands over
// every whole buffer that has fallen due since, so on the manual clock an
// advance of one second delivers one second of sound (whole buffers), however
// the timer's firings fall. The sound comes from an AudioSource.
//
// Shared; start, pause, stop and peakPower may be called from any thread
// (state changes run on the input's queue; stop waits for them). Buffers go
// to the callback on the input's queue.

#include <atomic>
#include <memory>
#include <vector>

#include "platform/media/AudioInput.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/Queue.h"

namespace rt {
class Timer;
}

namespace media {

class ClockedAudioInput : public AudioInput, public std::enable_shared_from_this<ClockedAudioInput> {
 public:
  static constexpr const char* kQueueName = "media.audioInput";

  ClockedAudioInput(const PcmFormat& format, std::size_t bufferBytes, std::unique_ptr<AudioSource> source,
                    BufferCallback callback);
  ~ClockedAudioInput() override;

  rt::Status start() override;
  void pause() override;
  void stop() override;
  float peakPower() const override { return peak_.load(); }
  PcmFormat format() const override { return format_; }

 private:
  // On queue_: hands over every whole buffer due by now.
  void deliverDue();
  // On queue_: the frames recorded by the clock up to now.
  uint64_t framesDue() const;
  void stopOnQueue();

  const PcmFormat format_;
  const std::size_t bufferFrames_;
  const std::shared_ptr<rt::Queue> queue_;
  // Used on queue_ only.
  std::unique_ptr<AudioSource> source_;
  BufferCallback callback_;
  std::shared_ptr<rt::Timer> timer_;
  bool running_ = false;
  bool stopped_ = false;
  rt::Clock::Duration recordedBefore_{};  // time recorded before the last resume
  rt::Clock::TimePoint resumedAt_{};
  uint64_t delivered_ = 0;  // frames handed over
  std::vector<int16_t> samples_;
  std::atomic<float> peak_{0};
};

}  // namespace media
