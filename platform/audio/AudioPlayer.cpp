/*
 * Plays MP3 data on two tracks that run side by side: a position worked out from the runtime
 * clock, and a sound device that pulls decoded samples on its own thread. Starting, or seeking
 * while playing, stamps the start time, schedules the finish and then reopens the device at the
 * position. mutex_ covers the playback state and streamMutex_ what pull touches; where both are
 * needed, mutex_ is taken first. pull takes only streamMutex_, so a caller holding mutex_ can
 * close the device while a pull is still ending.
 */
#include "platform/audio/AudioPlayer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "platform/audio/Mp3Stream.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/Files.h"

namespace audio {

namespace {

// Puts a stream failure under the player's own error domain, keeping its code and text.
rt::Status playerError(long code, const std::string& message) {
  return rt::Status::Error(AudioPlayer::kErrorDomain, code, message);
}

}  // namespace

rt::Result<std::shared_ptr<AudioPlayer>> AudioPlayer::initWithData(std::string_view bytes) {
  // The bytes are copied into a shared string, so the caller's view may end once this returns.
  auto stream = Mp3Stream::open(std::make_shared<const std::string>(bytes));
  if (!stream.ok()) return playerError(stream.status().code(), stream.status().message());
  auto player = std::shared_ptr<AudioPlayer>(new AudioPlayer());
  player->stream_ = std::move(*stream);
  player->rate_ = player->stream_->sampleRate();
  player->channels_ = player->stream_->channels();
  player->duration_ = player->stream_->duration();
  return player;
}

rt::Result<std::shared_ptr<AudioPlayer>> AudioPlayer::initWithContentsOfFile(const std::string& path) {
  auto bytes = rt::Files::readAll(path);
  if (!bytes.ok()) return bytes.status();
  return initWithData(*bytes);
}

AudioPlayer::AudioPlayer() = default;

AudioPlayer::~AudioPlayer() {
  rt::cancelPreviousPerformRequests(this);
  // Members are destroyed in reverse order of declaration, which would take stream_ before
  // output_.
  output_.reset();  // the device pulls no more before the stream goes
}

bool AudioPlayer::isSounding() const {
  std::lock_guard lock(mutex_);
  return output_ != nullptr;
}

std::size_t AudioPlayer::bufferedFramesPeak() const {
  std::lock_guard lock(streamMutex_);
  return bufferedPeak_;
}

bool AudioPlayer::waitUntilSounded(std::chrono::milliseconds bound) {
  // Only the pointer is fetched under the lock, so the wait does not block other callers.
  media::SoundDevice::Output* output = nullptr;
  {
    std::lock_guard lock(mutex_);
    output = output_.get();
  }
  // The output lives until stop or finish, which a waiting test does not call.
  return output ? output->waitUntilDrained(bound) : true;
}

rt::Status AudioPlayer::decodeError() const {
  std::lock_guard lock(streamMutex_);
  return decodeError_;
}

void AudioPlayer::soundLocked() {
  // Done before streamMutex_ is taken: a pull in progress needs that lock to end, and waiting for
  // it while holding the lock would hang.
  output_.reset();  // its pulls end before the stream moves
  {
    std::lock_guard lock(streamMutex_);
    // 1.5 s at 44100 Hz is frame 66150.
    const auto frame = static_cast<std::int64_t>(position_ * rate_);
    if (auto seeked = stream_->seek(frame); !seeked.ok()) {
      decodeError_ = seeked;
      return;
    }
  }
  if (!media::SoundDevice::hasOutput()) return;
  // The output is closed (its pulls over) before the player lets the stream go.
  AudioPlayer* self = this;
  output_ = media::SoundDevice::play(rate_, channels_,
                                     [self](std::int16_t* out, std::size_t frames) { return self->pull(out, frames); });
}

std::size_t AudioPlayer::pull(std::int16_t* out, std::size_t frames) {
  std::lock_guard lock(streamMutex_);
  // Once set, the error stays for the player's life, and each later pull ends the sound at once.
  if (!decodeError_.ok()) return 0;
  auto got = stream_->read(out, frames);
  if (!got.ok()) {
    decodeError_ = got.status();
    rt::Log::warn("audio player: {}", got.status().message());
    return 0;
  }
  bufferedPeak_ = std::max(bufferedPeak_, *got);
  // Full volume leaves the samples untouched. At 0.5 a sample of 1001 becomes 501, rounded to
  // nearest.
  if (streamVolume_ < 1.0F) {
    const std::size_t samples = *got * static_cast<std::size_t>(channels_);
    for (std::size_t i = 0; i < samples; ++i)
      out[i] = static_cast<std::int16_t>(std::lround(out[i] * static_cast<double>(streamVolume_)));
  }
  return *got;
}

bool AudioPlayer::isPlaying() const {
  std::lock_guard lock(mutex_);
  return playing_;
}

double AudioPlayer::currentTime() const {
  std::lock_guard lock(mutex_);
  return currentTimeLocked();
}

double AudioPlayer::currentTimeLocked() const {
  if (!playing_) return position_;
  const double elapsed =
      std::chrono::duration<double>(rt::Clock::shared().now() - startedAt_).count();
  // Started at 2 s and running for 3 s in a 4 s file, this answers 4.
  return std::min(duration_, position_ + elapsed);
}

void AudioPlayer::setCurrentTime(double seconds) {
  std::lock_guard lock(mutex_);
  position_ = std::clamp(seconds, 0.0, duration_);
  if (playing_) {
    // The new position is the base from now on, so time elapsed before the seek must not be added
    // to it.
    startedAt_ = rt::Clock::shared().now();
    scheduleFinishLocked();
    soundLocked();
  }
}

float AudioPlayer::volume() const {
  std::lock_guard lock(mutex_);
  return volume_;
}

void AudioPlayer::setVolume(float volume) {
  std::lock_guard lock(mutex_);
  // clamp would let a NaN through, so it becomes silence.
  volume_ = std::isnan(volume) ? 0.0F : std::clamp(volume, 0.0F, 1.0F);
  std::lock_guard streamLock(streamMutex_);
  // A second copy, so that pull can read the volume without mutex_.
  streamVolume_ = volume_;
}

std::shared_ptr<AudioPlayerDelegate> AudioPlayer::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_.lock();
}

void AudioPlayer::setDelegate(const std::weak_ptr<AudioPlayerDelegate>& delegate) {
  std::lock_guard lock(mutex_);
  delegate_ = delegate;
}

bool AudioPlayer::play() {
  std::lock_guard lock(mutex_);
  if (playing_) return true;
  if (position_ >= duration_) position_ = 0;
  playing_ = true;
  startedAt_ = rt::Clock::shared().now();
  scheduleFinishLocked();
  soundLocked();
  return true;
}

void AudioPlayer::stop() {
  std::lock_guard lock(mutex_);
  if (!playing_) return;
  // Taken while playing_ is still true; afterwards currentTimeLocked would answer the old
  // position.
  position_ = currentTimeLocked();
  playing_ = false;
  // Makes a finish that is already running, and waiting for the lock, see itself as outdated.
  ++generation_;
  rt::cancelPreviousPerformRequests(this);
  output_.reset();
}

void AudioPlayer::scheduleFinishLocked() {
  rt::cancelPreviousPerformRequests(this);
  const std::uint64_t generation = ++generation_;
  const auto left = std::chrono::duration_cast<rt::Clock::Duration>(
      std::chrono::duration<double>(std::max(0.0, duration_ - position_)));
  // Held weakly, so a pending finish does not keep the player alive.
  std::weak_ptr<AudioPlayer> weak = weak_from_this();
  rt::performAfterDelay(weak, left, [weak, generation] {
    if (auto self = weak.lock()) self->finish(generation);
  });
}

void AudioPlayer::finish(std::uint64_t generation) {
  std::shared_ptr<AudioPlayerDelegate> delegate;
  {
    std::lock_guard lock(mutex_);
    if (generation_ != generation || !playing_) return;  // stopped or restarted since
    position_ = duration_;
    playing_ = false;
    output_.reset();
    // Fetched under the lock but called after its release, so the delegate may call back into the
    // player.
    delegate = delegate_.lock();
  }
  auto keep = shared_from_this();  // the delegate may drop its last reference
  if (delegate) delegate->audioPlayerDidFinishPlaying(*this, true);
}

}  // namespace audio
