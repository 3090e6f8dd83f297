/*
 * Carries samples from SDL's audio thread to the callback on the input's queue in two steps:
 * take() cuts the stream into buffers of bufferFrames_, and deliver() empties the list of whole
 * ones. One mutex covers the device and another the buffers, so opening or closing the device does
 * not hold up gathering. A start() after pause() resumes the same device, while stop() is final.
 */
#include "platform/media/DeviceAudioInput.h"

#include <algorithm>
#include <cstdlib>

#include "platform/runtime/dispatch/SerialQueue.h"

namespace media {

DeviceAudioInput::DeviceAudioInput(const PcmFormat& format, std::size_t bufferBytes, BufferCallback callback)
    : format_(format),
      bufferFrames_(format.framesIn(bufferBytes)),
      queue_(rt::SerialQueue::create(kQueueName)),
      callback_(std::move(callback)) {
  gathered_.reserve(bufferFrames_);
}

DeviceAudioInput::~DeviceAudioInput() {
  // Declared outside the locked block, so the device closes after the lock is released but while
  // the members that take() uses still exist.
  std::unique_ptr<SoundDevice::Capture> capture;
  {
    std::lock_guard lock(deviceMutex_);
    capture = std::move(capture_);
  }
}

rt::Status DeviceAudioInput::start() {
  if (!hasAudioInput()) return rt::Status::Error(kErrorDomain, 1, "no audio capture device");
  std::lock_guard lock(deviceMutex_);
  if (stopped_) return rt::Status::Error(kErrorDomain, 4, "the input was stopped");
  if (capture_) {
    capture_->pause(false);
    return rt::Status::OK();
  }
  // The device callback holds this input only for the call; the input closes
  // the device before it goes away.
  DeviceAudioInput* self = this;
  capture_ = SoundDevice::capture(static_cast<int>(format_.sampleRate), bufferFrames_,
                                  [self](const std::int16_t* samples, std::size_t count) { self->take(samples, count); });
  if (!capture_) return rt::Status::Error(kErrorDomain, 1, "the microphone cannot be opened");
  return rt::Status::OK();
}

void DeviceAudioInput::pause() {
  {
    std::lock_guard lock(deviceMutex_);
    if (capture_) capture_->pause(true);
  }
  // A part-filled buffer stays in gathered_ and is completed after a resume.
  queue_->sync([this] { deliver(); });
  peak_ = 0;
}

void DeviceAudioInput::stop() {
  std::unique_ptr<SoundDevice::Capture> capture;
  {
    std::lock_guard lock(deviceMutex_);
    stopped_ = true;
    capture = std::move(capture_);
  }
  capture.reset();  // no capture callback runs after this
  // Runs after the close, so ready_ can no longer grow. The callback is cleared on the queue
  // because deliver() reads it there.
  queue_->sync([this] {
    deliver();
    callback_ = nullptr;
  });
  peak_ = 0;
}

void DeviceAudioInput::take(const std::int16_t* samples, std::size_t count) {
  bool post = false;
  {
    std::lock_guard lock(gatherMutex_);
    for (std::size_t i = 0; i < count; ++i) {
      gathered_.push_back(samples[i]);
      // With 800-frame buffers and 1024 samples a call, the first call completes one buffer and
      // leaves 224 samples; the second completes another and leaves 448.
      if (gathered_.size() == bufferFrames_) {
        ready_.push_back(std::move(gathered_));
        gathered_.clear();
        // The move gave the storage away, so room is reserved again instead of growing sample by
        // sample.
        gathered_.reserve(bufferFrames_);
        post = true;
      }
    }
  }
  if (post) {
    // One post serves several buffers, since deliver() takes all that are ready.
    queue_->async([weak = weak_from_this()] {
      if (auto input = weak.lock()) input->deliver();
    });
  }
}

void DeviceAudioInput::deliver() {
  std::vector<std::vector<std::int16_t>> buffers;
  {
    std::lock_guard lock(gatherMutex_);
    // Swapping the list out lets the callback run without gatherMutex_, so the audio thread can go
    // on gathering.
    buffers.swap(ready_);
  }
  for (const auto& buffer : buffers) {
    if (!callback_) return;
    int peak = 0;
    for (std::int16_t s : buffer) peak = std::max(peak, std::abs(static_cast<int>(s)));
    peak_ = std::min(1.0f, static_cast<float>(peak) / 32767.0f);
    const auto callback = callback_;  // the callback may stop the input
    callback(reinterpret_cast<const std::uint8_t*>(buffer.data()), buffer.size() * sizeof(std::int16_t));
  }
}

}  // namespace media
