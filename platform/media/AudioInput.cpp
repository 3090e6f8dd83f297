/*
 * Makes audio inputs and decides what each one hears. The microphone flag, the source maker and
 * the queue of fed recordings live in one mutex-guarded struct that the static setters change and
 * a reset restores. newInput() checks the format, then prefers a fed recording, then the maker's
 * source, then the machine's device, and last the default tone.
 */
#include "platform/media/AudioInput.h"

#include <deque>
#include <mutex>
#include <optional>
#include <utility>

#include "platform/media/ClockedAudioInput.h"
#include "platform/media/DeviceAudioInput.h"
#include "platform/media/Resampling.h"
#include "platform/media/SoundDevice.h"
#include "platform/media/ToneSource.h"
#include "platform/media/WavFileSource.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace media {

namespace {

// The stand-in's microphone: whether there is one and what it hears.
struct AudioInputDevices {
  AudioInputDevices()
      : resetHook([this] {
          // A reset also discards fed recordings that no input has taken yet.
          std::lock_guard lock(mutex);
          present = true;
          maker = nullptr;
          fed.clear();
        }) {}

  std::mutex mutex;  // guards present, maker and fed
  bool present = true;
  AudioInput::SourceMaker maker;
  std::deque<std::pair<std::vector<int16_t>, double>> fed;
  // Declared last so that it is built after, and destroyed before, the members its callback
  // touches.
  rt::ResetHook resetHook;
};

AudioInputDevices& audioInputDevices() {
  auto& devices = rt::untilExit<AudioInputDevices>();
  devices.resetHook.arm();
  return devices;
}

}  // namespace

// Reports the flag alone; newInput() does not consult it, so an input can be made while it is
// false.
bool AudioInput::hasAudioInput() {
  auto& devices = audioInputDevices();
  std::lock_guard lock(devices.mutex);
  return devices.present;
}

void AudioInput::setHasAudioInput(bool present) {
  auto& devices = audioInputDevices();
  std::lock_guard lock(devices.mutex);
  devices.present = present;
}

// An empty maker returns the choice to the machine's device or the default tone.
void AudioInput::setSourceMaker(SourceMaker maker) {
  auto& devices = audioInputDevices();
  std::lock_guard lock(devices.mutex);
  devices.maker = std::move(maker);
}

void AudioInput::feedNextRecording(std::vector<int16_t> samples, double sampleRate) {
  auto& devices = audioInputDevices();
  std::lock_guard lock(devices.mutex);
  devices.fed.emplace_back(std::move(samples), sampleRate);
}

std::size_t AudioInput::fedRecordingCount() {
  auto& devices = audioInputDevices();
  std::lock_guard lock(devices.mutex);
  return devices.fed.size();
}

std::unique_ptr<AudioSource> AudioInput::defaultSource(const PcmFormat& format) {
  return std::make_unique<ToneSource>(440.0, 0.1, format.sampleRate);
}

rt::Result<std::shared_ptr<AudioInput>> AudioInput::newInput(const PcmFormat& format, std::size_t bufferBytes,
                                                             BufferCallback callback) {
  // Both checks come before the queue is touched, so a rejected call does not use up a fed
  // recording.
  if (format.channels != 1 || format.bitsPerChannel != 16 || format.sampleRate <= 0) {
    return rt::Status::Error(kErrorDomain, 2, "only mono 16-bit PCM is recorded");
  }
  if (format.framesIn(bufferBytes) == 0) {
    return rt::Status::Error(kErrorDomain, 3, "a buffer must hold at least one frame");
  }
  SourceMaker maker;
  std::optional<std::pair<std::vector<int16_t>, double>> fed;
  {
    // The maker is copied and the recording moved out under the lock, but used after it is
    // released. The mutex is not recursive, so a maker that called back into these static
    // functions would otherwise deadlock.
    auto& devices = audioInputDevices();
    std::lock_guard lock(devices.mutex);
    maker = devices.maker;
    if (!devices.fed.empty()) {
      fed = std::move(devices.fed.front());
      devices.fed.pop_front();
    }
  }
  if (fed) {
    // Samples are converted to the input's rate first; one second fed at 8000 Hz must still last
    // one second in a 16000 Hz input.
    auto source = std::make_unique<WavFileSource>(resampled(fed->first, fed->second, format.sampleRate),
                                                  format.sampleRate);
    return std::shared_ptr<AudioInput>(
        std::make_shared<ClockedAudioInput>(format, bufferBytes, std::move(source), std::move(callback)));
  }
  // A sound a test chose wins; otherwise the machine's microphone when it has one.
  if (!maker && SoundDevice::hasInput()) {
    return std::shared_ptr<AudioInput>(std::make_shared<DeviceAudioInput>(format, bufferBytes, std::move(callback)));
  }
  // A maker that returns null gets the default tone, not the machine's microphone, since the
  // device is tried only when no maker is set.
  auto source = maker ? maker(format) : nullptr;
  if (!source) source = defaultSource(format);
  return std::shared_ptr<AudioInput>(
      std::make_shared<ClockedAudioInput>(format, bufferBytes, std::move(source), std::move(callback)));
}

}  // namespace media
