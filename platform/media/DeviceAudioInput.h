#pragma once

// DeviceAudioInput: the audio input on the machine's microphone (SDL2
// capture, through SoundDevice). Captured samples are gathered into buffers
// of the input's size and handed over, in order, on the input's serial queue
// ("media.deviceAudioInput"), as the stand-in input does; pause stops the
// device, and stop closes it, hands over the whole buffers gathered and
// drops the part-filled one.
//
// Shared; start, pause, stop and peakPower may be called from any thread.

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/media/AudioInput.h"
#include "platform/media/SoundDevice.h"
#include "platform/runtime/dispatch/Queue.h"

namespace media {

class DeviceAudioInput : public AudioInput, public std::enable_shared_from_this<DeviceAudioInput> {
 public:
  static constexpr const char* kQueueName = "media.deviceAudioInput";

  DeviceAudioInput(const PcmFormat& format, std::size_t bufferBytes, BufferCallback callback);
  ~DeviceAudioInput() override;

  rt::Status start() override;
  void pause() override;
  void stop() override;
  float peakPower() const override { return peak_.load(); }
  PcmFormat format() const override { return format_; }

 private:
  // On SDL's audio thread: gathers samples, posts whole buffers to queue_.
  void take(const std::int16_t* samples, std::size_t count);
  // On queue_: hands the gathered whole buffers over.
  void deliver();

  const PcmFormat format_;
  const std::size_t bufferFrames_;
  const std::shared_ptr<rt::Queue> queue_;
  std::mutex deviceMutex_;  // guards capture_ and stopped_
  std::unique_ptr<SoundDevice::Capture> capture_;
  bool stopped_ = false;
  std::mutex gatherMutex_;  // guards gathered_ and ready_
  std::vector<std::int16_t> gathered_;  // the buffer being filled
  std::vector<std::vector<std::int16_t>> ready_;  // whole buffers not yet handed over
  BufferCallback callback_;  // used on queue_ only
  std::atomic<float> peak_{0};
};

}  // namespace media
