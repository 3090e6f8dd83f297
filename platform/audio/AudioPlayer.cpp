#include "platform/audio/AudioPlayer.h"

#include <mpg123.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>

#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/storage/Files.h"

namespace audio {

namespace {

rt::Status playerError(long code, const std::string& message) {
  return rt::Status::Error(AudioPlayer::kErrorDomain, code, message);
}

struct Mpg123Handle {
  mpg123_handle* handle = nullptr;
  ~Mpg123Handle() {
    if (handle) mpg123_delete(handle);
  }
};

}  // namespace

rt::Result<std::shared_ptr<AudioPlayer>> AudioPlayer::initWithData(std::string_view bytes) {
  static std::once_flag once;
  std::call_once(once, [] { mpg123_init(); });
  if (bytes.empty()) return playerError(1, "no data");
  Mpg123Handle decoder;
  int err = MPG123_OK;
  decoder.handle = mpg123_new(nullptr, &err);
  if (!decoder.handle) return playerError(2, mpg123_plain_strerror(err));
  mpg123_param(decoder.handle, MPG123_ADD_FLAGS, MPG123_QUIET, 0);
  mpg123_format_none(decoder.handle);
  for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L})
    mpg123_format(decoder.handle, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
  if (mpg123_open_feed(decoder.handle) != MPG123_OK) return playerError(2, "cannot open the decoder");

  auto player = std::shared_ptr<AudioPlayer>(new AudioPlayer());
  std::vector<unsigned char> out(64 * 1024);
  std::size_t done = 0;
  int status = mpg123_decode(decoder.handle, reinterpret_cast<const unsigned char*>(bytes.data()),
                             bytes.size(), out.data(), out.size(), &done);
  while (true) {
    if (status == MPG123_NEW_FORMAT) {
      long rate = 0;
      int channels = 0, encoding = 0;
      mpg123_getformat(decoder.handle, &rate, &channels, &encoding);
      player->rate_ = static_cast<int>(rate);
      player->channels_ = channels;
    }
    if (done > 0) {
      const auto* first = reinterpret_cast<const std::int16_t*>(out.data());
      player->samples_.insert(player->samples_.end(), first, first + done / sizeof(std::int16_t));
    }
    if (status == MPG123_ERR || status == MPG123_NEED_MORE || status == MPG123_DONE) break;
    status = mpg123_decode(decoder.handle, nullptr, 0, out.data(), out.size(), &done);
  }
  if (player->rate_ <= 0 || player->channels_ <= 0 || player->samples_.empty())
    return playerError(3, "no MP3 frame decodes");
  player->duration_ = static_cast<double>(player->samples_.size()) / player->channels_ / player->rate_;
  return player;
}

rt::Result<std::shared_ptr<AudioPlayer>> AudioPlayer::initWithContentsOfFile(const std::string& path) {
  auto bytes = rt::Files::readAll(path);
  if (!bytes.ok()) return bytes.status();
  return initWithData(*bytes);
}

AudioPlayer::~AudioPlayer() { rt::cancelPreviousPerformRequests(this); }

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
  return std::min(duration_, position_ + elapsed);
}

void AudioPlayer::setCurrentTime(double seconds) {
  std::lock_guard lock(mutex_);
  position_ = std::clamp(seconds, 0.0, duration_);
  if (playing_) {
    startedAt_ = rt::Clock::shared().now();
    scheduleFinishLocked();
  }
}

float AudioPlayer::volume() const {
  std::lock_guard lock(mutex_);
  return volume_;
}

void AudioPlayer::setVolume(float volume) {
  std::lock_guard lock(mutex_);
  volume_ = std::isnan(volume) ? 0.0F : std::clamp(volume, 0.0F, 1.0F);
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
  return true;
}

void AudioPlayer::stop() {
  std::lock_guard lock(mutex_);
  if (!playing_) return;
  position_ = currentTimeLocked();
  playing_ = false;
  ++generation_;
  rt::cancelPreviousPerformRequests(this);
}

void AudioPlayer::scheduleFinishLocked() {
  rt::cancelPreviousPerformRequests(this);
  const std::uint64_t generation = ++generation_;
  const auto left = std::chrono::duration_cast<rt::Clock::Duration>(
      std::chrono::duration<double>(std::max(0.0, duration_ - position_)));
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
    delegate = delegate_.lock();
  }
  auto keep = shared_from_this();  // the delegate may drop its last reference
  if (delegate) delegate->audioPlayerDidFinishPlaying(*this, true);
}

}  // namespace audio
