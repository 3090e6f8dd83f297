/*
 * Reads sound files into memory under numeric ids and plays them through SoundDevice, each playing
 * sound with an output of its own. The ids, samples, play log and open outputs sit in one
 * process-wide object behind one mutex. Finished outputs are not closed by themselves: the next
 * play() of a known sound, a successful waitUntilQuiet() or a reset takes them off the list. They
 * are moved out under the lock and destroyed after it is released.
 */
#include "platform/media/SystemSound.h"

#include <chrono>
#include <map>
#include <memory>
#include <mutex>

#include "platform/media/SoundDevice.h"
#include "platform/media/WavFileSource.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/log/Log.h"

namespace media {

namespace {

struct Sound {
  std::shared_ptr<const std::vector<std::int16_t>> samples;
  int rate = 0;
};

// One sound going out: its samples and how far the device has taken them.
struct Sounding {
  // Shared with the table of sounds, so a reset that clears the table leaves the samples alive
  // while they are still being pulled.
  std::shared_ptr<const std::vector<std::int16_t>> samples;
  std::size_t at = 0;  // used on SDL's audio thread only
  // Declared last so that it is destroyed first: the device closes before the samples and position
  // its pull uses go away.
  std::unique_ptr<SoundDevice::Output> output;
};

struct SystemSounds {
  SystemSounds()
      : resetHook([this] {
          std::vector<std::unique_ptr<Sounding>> stopping;
          {
            std::lock_guard lock(mutex);
            sounds.clear();
            byPath.clear();
            played.clear();
            stopping.swap(sounding);
            // Numbering starts over, so an id kept from before a reset may later name another
            // file.
            next = 1;
          }
          // Closed outside the lock: a closing output waits for its last pull.
        }) {}

  std::mutex mutex;  // guards everything below
  std::map<SystemSound::SoundId, Sound> sounds;
  std::map<std::filesystem::path, SystemSound::SoundId> byPath;  // a file is read once
  std::vector<SystemSound::SoundId> played;
  std::vector<std::unique_ptr<Sounding>> sounding;
  SystemSound::SoundId next = 1;
  rt::ResetHook resetHook;
};

// All the methods below reach the state through here, so the reset hook is armed before they touch
// it.
SystemSounds& systemSounds() {
  auto& sounds = rt::untilExit<SystemSounds>();
  sounds.resetHook.arm();
  return sounds;
}

}  // namespace

// Gives the same id for the same path, and 0 when the file cannot be opened. A failure is not
// stored, so a later call tries again. Paths are compared as written: two spellings of one file
// get two ids.
SystemSound::SoundId SystemSound::createWithFile(const std::filesystem::path& path) {
  auto& sounds = systemSounds();
  {
    std::lock_guard lock(sounds.mutex);
    if (auto made = sounds.byPath.find(path); made != sounds.byPath.end()) return made->second;
  }
  auto wav = WavFileSource::open(path, 0);
  if (!wav.ok()) {
    rt::Log::warn("system sound: {}", wav.status().message());
    return 0;
  }
  std::lock_guard lock(sounds.mutex);
  // The file was read without the lock, so another thread may have added the path meanwhile. Its
  // id wins and this copy is dropped.
  if (auto made = sounds.byPath.find(path); made != sounds.byPath.end()) return made->second;
  // The vibration's id is skipped, so no file can be given it.
  if (sounds.next == kVibrate) ++sounds.next;
  const SoundId id = sounds.next++;
  sounds.sounds[id] = Sound{std::make_shared<const std::vector<std::int16_t>>((*wav)->samples()),
                            static_cast<int>((*wav)->sampleRate())};
  sounds.byPath[path] = id;
  return id;
}

void SystemSound::play(SoundId sound) {
  auto& sounds = systemSounds();
  std::vector<std::unique_ptr<Sounding>> finished;
  Sound found;
  {
    std::lock_guard lock(sounds.mutex);
    // Logged before the lookup, so played() also lists vibrations, unknown ids and sounds that
    // found no device.
    sounds.played.push_back(sound);
    auto it = sounds.sounds.find(sound);
    if (it == sounds.sounds.end()) return;  // the vibration, or no such sound
    found = it->second;
    // What has gone out is closed (outside the lock).
    for (auto& s : sounds.sounding) {
      if (s->output && s->output->drained()) finished.push_back(std::move(s));
    }
    // The moved-out entries are now null, and this removes them.
    std::erase(sounds.sounding, nullptr);
  }
  finished.clear();
  auto sounding = std::make_unique<Sounding>();
  sounding->samples = found.samples;
  Sounding* going = sounding.get();
  // The pull can start before play() returns, so the samples are set beforehand. The raw pointer
  // stays good when the Sounding moves into the list, as only its unique_ptr moves. For 1500
  // samples asked 1024 at a time it gives 1024, 476 and then 0, which ends the sound.
  sounding->output = SoundDevice::play(found.rate, 1, [going](std::int16_t* out, std::size_t frames) {
    const std::size_t n = std::min(frames, going->samples->size() - going->at);
    std::copy_n(going->samples->data() + going->at, n, out);
    going->at += n;
    return n;
  });
  if (!sounding->output) return;
  std::lock_guard lock(sounds.mutex);
  sounds.sounding.push_back(std::move(sounding));
}

std::vector<SystemSound::SoundId> SystemSound::played() {
  auto& sounds = systemSounds();
  std::lock_guard lock(sounds.mutex);
  return sounds.played;
}

std::vector<std::int16_t> SystemSound::samplesOf(SoundId sound) {
  auto& sounds = systemSounds();
  std::lock_guard lock(sounds.mutex);
  auto it = sounds.sounds.find(sound);
  return it == sounds.sounds.end() ? std::vector<std::int16_t>{} : *it->second.samples;
}

bool SystemSound::waitUntilQuiet(int milliseconds) {
  auto& sounds = systemSounds();
  std::vector<SoundDevice::Output*> outputs;
  {
    std::lock_guard lock(sounds.mutex);
    for (auto& s : sounds.sounding) outputs.push_back(s->output.get());
  }
  // One deadline serves all the outputs: with 500 ms, if the first takes 200, the second has 300
  // left. Once the time is up the wait is 0 and only checks the flag. A timeout returns false and
  // leaves the list as it is.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (auto* output : outputs) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (!output->waitUntilDrained(std::max(left, std::chrono::milliseconds(0)))) return false;
  }
  // What has gone out closes its device (outside the lock), which then
  // writes nothing more.
  std::vector<std::unique_ptr<Sounding>> finished;
  {
    std::lock_guard lock(sounds.mutex);
    for (auto& s : sounds.sounding) {
      if (s->output && s->output->drained()) finished.push_back(std::move(s));
    }
    std::erase(sounds.sounding, nullptr);
  }
  return true;
}

}  // namespace media
