/*
 * Opens SDL's audio subsystem on first use and wraps its devices in objects that own them. play()
 * and capture() check their arguments, then that a device exists, and return an object only once
 * its device is open and running. From then on SDL's audio thread calls the static fill() or
 * take(), which finds its object through the userdata pointer. An output also tracks the end of
 * its sound in two flags, which other threads read or wait for under its mutex.
 */
#include "platform/media/SoundDevice.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <mutex>

#include "platform/media/SdlAudio.h"
#include "platform/runtime/log/Log.h"

namespace media {

namespace {

std::mutex& subsystemMutex() {
  static std::mutex mutex;
  return mutex;
}
// A failure is remembered like a success, so SDL is not tried and the log line not written again
// until reset() puts this back to 0.
int subsystemState = 0;  // 0 not tried, 1 open, -1 failed; guarded by subsystemMutex()

// SDL's calls; only once openSubsystem() has said yes.
const SdlAudio& sdl() { return **SdlAudio::get(); }

bool openSubsystem() {
  std::lock_guard lock(subsystemMutex());
  if (subsystemState == 0) {
    if (const auto& loaded = SdlAudio::get(); !loaded.ok()) {
      subsystemState = -1;
      rt::Log::info("sound: no audio device ({})", loaded.status().message());
    } else if (sdl().SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      subsystemState = 1;
    } else {
      subsystemState = -1;
      rt::Log::info("sound: no audio device ({})", sdl().SDL_GetError());
    }
  }
  return subsystemState == 1;
}

// Plays what its pull gives. SDL holds a pointer to this object from open() until the device is
// closed, so it has to stay at one address; play() keeps it in a unique_ptr for that.
class SdlOutput : public SoundDevice::Output {
 public:
  SdlOutput(int channels, SoundDevice::Pull pull) : channels_(channels), pull_(std::move(pull)) {}
  ~SdlOutput() override {
    // Returns once the callback has left: nothing pulls after this.
    if (device_ != 0) sdl().SDL_CloseAudioDevice(device_);
  }

  bool open(int rate) {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = static_cast<Uint8>(channels_);
    want.samples = 1024;
    want.callback = &SdlOutput::fill;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the card takes.
    device_ = sdl().SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    // Zero is SDL's answer for failure, and it also tells the destructor that there is nothing to
    // close.
    if (device_ == 0) {
      rt::Log::info("sound: cannot open the output ({})", sdl().SDL_GetError());
      return false;
    }
    // SDL opens a device paused. From here the pull can run on the audio thread, even before
    // open() returns.
    sdl().SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  bool drained() const override {
    std::lock_guard lock(mutex_);
    return drained_;
  }
  bool waitUntilDrained(std::chrono::milliseconds bound) override {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, bound, [&] { return drained_; });
  }

 private:
  // Fills one device buffer and pads it with silence. The end takes two calls: one where the pull
  // gives 0 and ended_ is set, and a later one that sets drained_. With 2500 frames and 1024 a
  // call, the third call gets 452 frames and then 0, pads 572 frames, and the fourth reports
  // drained.
  static void fill(void* self, Uint8* stream, int length) {
    auto* output = static_cast<SdlOutput*>(self);
    const std::size_t frameBytes = sizeof(std::int16_t) * static_cast<std::size_t>(output->channels_);
    const std::size_t frames = static_cast<std::size_t>(length) / frameBytes;
    std::size_t got = 0;
    bool ended;
    {
      std::lock_guard lock(output->mutex_);
      ended = output->ended_;
      if (ended && !output->drained_) {
        // The device asks again: the last samples went out.
        output->drained_ = true;
        output->changed_.notify_all();
      }
    }
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    // A short answer alone does not end the sound: the pull is asked for the rest until the buffer
    // is full or it gives 0. It runs without the mutex, so drained() does not wait for it.
    while (!ended && got < frames) {
      const std::size_t n = output->pull_(out + got * static_cast<std::size_t>(output->channels_), frames - got);
      got += n;
      if (n == 0) ended = true;
    }
    std::memset(stream + got * frameBytes, 0, static_cast<std::size_t>(length) - got * frameBytes);
    if (ended) {
      std::lock_guard lock(output->mutex_);
      output->ended_ = true;
    }
  }

  const int channels_;
  SoundDevice::Pull pull_;  // called on SDL's audio thread only
  SDL_AudioDeviceID device_ = 0;
  mutable std::mutex mutex_;  // guards the flags below
  std::condition_variable changed_;
  bool ended_ = false;
  bool drained_ = false;
};

class SdlCapture : public SoundDevice::Capture {
 public:
  explicit SdlCapture(SoundDevice::Captured captured) : captured_(std::move(captured)) {}
  ~SdlCapture() override {
    if (device_ != 0) sdl().SDL_CloseAudioDevice(device_);
  }

  bool open(int rate, std::size_t frames) {
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    // SDL's field has 16 bits, so a large request is capped before the cast: 70000 becomes 8192,
    // where a bare cast would wrap to 4464. Captured buffers can thus be smaller than the
    // caller's, which has to gather them itself.
    want.samples = static_cast<Uint16>(std::min<std::size_t>(frames, 8192));
    want.callback = &SdlCapture::take;
    want.userdata = this;
    SDL_AudioSpec have{};
    device_ = sdl().SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (device_ == 0) {
      rt::Log::info("sound: cannot open the microphone ({})", sdl().SDL_GetError());
      return false;
    }
    sdl().SDL_PauseAudioDevice(device_, 0);
    return true;
  }
  // Needs no check for an open device, because capture() hands out only objects whose open()
  // succeeded.
  void pause(bool paused) override { sdl().SDL_PauseAudioDevice(device_, paused ? 1 : 0); }

 private:
  static void take(void* self, Uint8* stream, int length) {
    auto* capture = static_cast<SdlCapture*>(self);
    capture->captured_(reinterpret_cast<const std::int16_t*>(stream),
                       static_cast<std::size_t>(length) / sizeof(std::int16_t));
  }

  SoundDevice::Captured captured_;  // called on SDL's audio thread only
  SDL_AudioDeviceID device_ = 0;
};

}  // namespace

// SDL gives -1 when it cannot list the devices, though the default one may still open, so for
// output only 0 counts as none. Input below asks for a positive count.
bool SoundDevice::hasOutput() { return openSubsystem() && sdl().SDL_GetNumAudioDevices(0) != 0; }

bool SoundDevice::hasInput() { return openSubsystem() && sdl().SDL_GetNumAudioDevices(1) > 0; }

std::string SoundDevice::driverName() {
  if (!openSubsystem()) return {};
  const char* name = sdl().SDL_GetCurrentAudioDriver();
  return name ? name : "";
}

std::unique_ptr<SoundDevice::Output> SoundDevice::play(int rate, int channels, Pull pull) {
  // The arguments are checked first, so a bad call returns before SDL is loaded.
  if (rate <= 0 || channels <= 0 || !pull || !hasOutput()) return nullptr;
  auto output = std::make_unique<SdlOutput>(channels, std::move(pull));
  if (!output->open(rate)) return nullptr;
  return output;
}

std::unique_ptr<SoundDevice::Capture> SoundDevice::capture(int rate, std::size_t frames, Captured captured) {
  if (rate <= 0 || frames == 0 || !captured || !hasInput()) return nullptr;
  auto capture = std::make_unique<SdlCapture>(std::move(captured));
  if (!capture->open(rate, frames)) return nullptr;
  return capture;
}

// After a failed start too, the next use tries SDL_InitSubSystem again. The result of loading SDL2
// itself is kept by SdlAudio::get() and is not retried.
void SoundDevice::reset() {
  std::lock_guard lock(subsystemMutex());
  if (subsystemState == 1) sdl().SDL_QuitSubSystem(SDL_INIT_AUDIO);
  subsystemState = 0;
}

}  // namespace media
