/*
 * Turns elapsed clock time into buffers of samples. The frames due come from the total time
 * recorded, not from the number of timer firings, and deliverDue() hands over buffers until the
 * delivered count catches up. Time from earlier runs is kept across a pause, so start() carries on
 * where pause() left off. State changes are made on the queue through sync, and a stop is final.
 */
#include "platform/media/ClockedAudioInput.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/runtime/dispatch/SerialQueue.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/dispatch/WeakCallback.h"

namespace media {

ClockedAudioInput::ClockedAudioInput(const PcmFormat& format, std::size_t bufferBytes,
                                     std::unique_ptr<AudioSource> source, BufferCallback callback)
    : format_(format),
      bufferFrames_(format.framesIn(bufferBytes)),
      queue_(rt::SerialQueue::create(kQueueName)),
      source_(std::move(source)),
      callback_(std::move(callback)),
      samples_(bufferFrames_) {}

ClockedAudioInput::~ClockedAudioInput() {
  if (timer_) timer_->invalidate();
}

rt::Status ClockedAudioInput::start() {
  if (!hasAudioInput()) return rt::Status::Error(kErrorDomain, 1, "no audio capture device");
  rt::Status result;
  queue_->sync([this, &result] {
    if (stopped_) {
      result = rt::Status::Error(kErrorDomain, 4, "the input was stopped");
      return;
    }
    if (running_) return;
    running_ = true;
    resumedAt_ = rt::Clock::shared().now();
    // The length of one buffer: 800 frames at 16000 Hz give 0.05 s.
    const auto period = rt::seconds(static_cast<double>(bufferFrames_) / format_.sampleRate);
    // The timer is given a weak pointer, so a shared_ptr must already own the input when it
    // starts.
    timer_ = rt::Timer::create(period, true, queue_,
                               rt::weakCallback(weak_from_this(), &ClockedAudioInput::deliverDue));
  });
  return result;
}

void ClockedAudioInput::pause() {
  queue_->sync([this] {
    if (!running_) return;
    // This must come before running_ is cleared, as framesDue() and the delivery loop both look at
    // it.
    deliverDue();  // what was recorded up to the pause is kept
    recordedBefore_ += rt::Clock::shared().now() - resumedAt_;
    running_ = false;
    if (timer_) timer_->invalidate();
    timer_.reset();
    peak_ = 0;
  });
}

void ClockedAudioInput::stop() {
  queue_->sync([this] { stopOnQueue(); });
}

void ClockedAudioInput::stopOnQueue() {
  deliverDue();  // buffers the clock has filled are handed over; a part-filled one is dropped
  running_ = false;
  stopped_ = true;
  if (timer_) timer_->invalidate();
  timer_.reset();
  callback_ = nullptr;
  peak_ = 0;
}

uint64_t ClockedAudioInput::framesDue() const {
  auto recorded = recordedBefore_;
  if (running_) recorded += rt::Clock::shared().now() - resumedAt_;
  const double seconds = std::chrono::duration<double>(recorded).count();
  // The small addend stops rounding from losing a frame: 799.9999999 still counts as 800.
  return static_cast<uint64_t>(std::floor(seconds * format_.sampleRate + 1e-3));
}

void ClockedAudioInput::deliverDue() {
  const uint64_t due = framesDue();
  // With 800-frame buffers, 800 delivered and 2500 due, two buffers go out and 100 frames wait.
  // The condition is checked afresh for each buffer, so a callback that stops the input ends the
  // loop.
  while (running_ && callback_ && delivered_ + bufferFrames_ <= due) {
    source_->read(samples_.data(), bufferFrames_);
    int peak = 0;
    for (int16_t s : samples_) peak = std::max(peak, std::abs(static_cast<int>(s)));
    // The sample -32768 has magnitude 32768, just over the divisor, hence the cap at 1.
    peak_ = std::min(1.0f, static_cast<float>(peak) / 32767.0f);
    delivered_ += bufferFrames_;
    // The callback may stop the input; keep it alive for this call.
    const auto callback = callback_;
    callback(reinterpret_cast<const uint8_t*>(samples_.data()), bufferFrames_ * sizeof(int16_t));
  }
}

}  // namespace media
