#include "platform/media/AudioInput.h"

#include <mutex>

#include "platform/media/ClockedAudioInput.h"
#include "platform/media/DeviceAudioInput.h"
#include "platform/media/SoundDevice.h"
#include "platform/media/ToneSource.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"

namespace media {

namespace {

// The stand-in's microphone: whether there is one and what it hears.
struct AudioInputDevices {
  AudioInputDevices()
      : resetHook([this] {
          std::lock_guard lock(mutex);
          present = true;
          maker = nullptr;
        }) {}

  std::mutex mutex;  // guards present and maker
  bool present = true;
  AudioInput::SourceMaker maker;
  rt::ResetHook resetHook;
};

AudioInputDevices& audioInputDevices() {
  auto& devices = rt::untilExit<AudioInputDevices>();
  devices.resetHook.arm();
  return devices;
}

}  // namespace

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

void AudioInput::setSourceMaker(SourceMaker maker) {
  auto& devices = audioInputDevices();
  std::lock_guard lock(devices.mutex);
  devices.maker = std::move(maker);
}

std::unique_ptr<AudioSource> AudioInput::defaultSource(const PcmFormat& format) {
  return std::make_unique<ToneSource>(440.0, 0.1, format.sampleRate);
}

rt::Result<std::shared_ptr<AudioInput>> AudioInput::newInput(const PcmFormat& format, std::size_t bufferBytes,
                                                             BufferCallback callback) {
  if (format.channels != 1 || format.bitsPerChannel != 16 || format.sampleRate <= 0) {
    return rt::Status::Error(kErrorDomain, 2, "only mono 16-bit PCM is recorded");
  }
  if (format.framesIn(bufferBytes) == 0) {
    return rt::Status::Error(kErrorDomain, 3, "a buffer must hold at least one frame");
  }
  SourceMaker maker;
  {
    auto& devices = audioInputDevices();
    std::lock_guard lock(devices.mutex);
    maker = devices.maker;
  }
  // A sound a test chose wins; otherwise the machine's microphone when it has one.
  if (!maker && SoundDevice::hasInput()) {
    return std::shared_ptr<AudioInput>(std::make_shared<DeviceAudioInput>(format, bufferBytes, std::move(callback)));
  }
  auto source = maker ? maker(format) : nullptr;
  if (!source) source = defaultSource(format);
  return std::shared_ptr<AudioInput>(
      std::make_shared<ClockedAudioInput>(format, bufferBytes, std::move(source), std::move(callback)));
}

}  // namespace media
