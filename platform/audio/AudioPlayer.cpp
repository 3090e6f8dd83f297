#include "platform/audio/AudioPlayer.h"

#include <mpg123.h>

#include <algorithm>
#include <chrono>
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

double AudioPlayer::currentTime() const {
  if (!playing_) return position_;
  const double elapsed =
      std::chrono::duration<double>(rt::Clock::shared().now() - startedAt_).count();
  return std::min(duration_, position_ + elapsed);
}

void AudioPlayer::setCurrentTime(double seconds) {
  position_ = std::clamp(seconds, 0.0, duration_);
  if (playing_) {
    startedAt_ = rt::Clock::shared().now();
    scheduleFinish();
  }
}

bool AudioPlayer::play() {
  if (playing_) return true;
  if (position_ >= duration_) position_ = 0;
  playing_ = true;
  startedAt_ = rt::Clock::shared().now();
  scheduleFinish();
  return true;
}

void AudioPlayer::stop() {
  if (!playing_) return;
  position_ = currentTime();
  playing_ = false;
  ++generation_;
  rt::cancelPreviousPerformRequests(this);
}

void AudioPlayer::scheduleFinish() {
  rt::cancelPreviousPerformRequests(this);
  const std::uint64_t generation = ++generation_;
  const auto left = std::chrono::duration_cast<rt::Clock::Duration>(
      std::chrono::duration<double>(std::max(0.0, duration_ - position_)));
  std::weak_ptr<AudioPlayer> weak = weak_from_this();
  rt::performAfterDelay(weak, left, [weak, generation] {
    auto self = weak.lock();
    if (!self || self->generation_ != generation || !self->playing_) return;
    self->finish();
  });
}

void AudioPlayer::finish() {
  position_ = duration_;
  playing_ = false;
  auto keep = shared_from_this();  // the delegate may drop its last reference
  if (auto delegate = delegate_.lock()) delegate->audioPlayerDidFinishPlaying(*this, true);
}

}  // namespace audio
