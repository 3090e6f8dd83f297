#pragma once

// The property the MP3 fuzzer checks, shared with the test that replays its
// corpus: any bytes make an audio player or an error, never a crash, and a
// player's duration is a finite number of seconds, not below 0; a position
// set on it stays within the duration. The decoding stream under the player
// is then driven the way the player's sound device drives it: chunk by chunk
// (of changing sizes, each into a buffer of exactly its size) to the end, a
// seek back to the middle and on, a seek past either end. The stream makes
// the same verdict as the player, never hands out more frames than asked or
// than it announced, stops only at its end or at damage it names, and reads
// never move its position past its length. Answers false on a broken property.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/AudioPlayer.h"
#include "platform/audio/Mp3Stream.h"

namespace mp3_fuzz {

// Reads to the end in chunks of the sizes in turn; false on a broken property.
inline bool readToEnd(audio::Mp3Stream& stream, std::int64_t& decoded) {
  constexpr std::size_t kSizes[] = {1152, 1, 577, 4096, 16384};
  const auto channels = static_cast<std::size_t>(stream.channels());
  const std::size_t most = audio::Mp3Stream::kChunkBytes / (sizeof(std::int16_t) * channels);
  for (std::size_t turn = 0;; ++turn) {
    const std::size_t asked = kSizes[turn % std::size(kSizes)];
    const std::int64_t before = stream.position();
    std::vector<std::int16_t> out(asked * channels);
    const auto got = stream.read(out.data(), asked);
    if (!got.ok()) return got.status().code() == audio::Mp3Stream::kDamaged && stream.position() == before;
    if (*got > asked || *got > most) return false;
    if (stream.position() != before + static_cast<std::int64_t>(*got) || stream.position() > stream.frameCount()) {
      return false;
    }
    decoded += static_cast<std::int64_t>(*got);
    if (*got == 0) return true;
  }
}

inline bool driveStream(std::string_view bytes, bool playerMade) {
  auto opened = audio::Mp3Stream::open(std::make_shared<const std::string>(bytes));
  if (opened.ok() != playerMade) return false;
  if (!opened.ok()) return true;
  audio::Mp3Stream& stream = **opened;
  if (stream.sampleRate() <= 0 || stream.channels() < 1 || stream.channels() > 2 || stream.frameCount() <= 0 ||
      stream.position() != 0) {
    return false;
  }
  std::int64_t decoded = 0;
  if (!readToEnd(stream, decoded) || decoded > stream.frameCount()) return false;
  // Seeks clamp to the stream; a failed one names the damage.
  for (const std::int64_t to : {stream.frameCount() / 2, std::int64_t{-5}, stream.frameCount() + 100}) {
    const auto moved = stream.seek(to);
    if (!moved.ok()) {
      if (moved.code() != audio::Mp3Stream::kDamaged) return false;
      continue;
    }
    if (stream.position() < 0) return false;
    // mpg123 may answer a seek in data whose format changes with an offset
    // past the announced length; the stream then gives nothing more.
    if (stream.position() > stream.frameCount()) {
      std::int16_t out[2];
      const auto got = stream.read(out, 1);
      if (got.ok() && *got != 0) return false;
      continue;
    }
    std::int64_t after = 0;
    if (!readToEnd(stream, after) || after > stream.frameCount()) return false;
  }
  return true;
}

inline bool decodeMp3(std::string_view bytes) {
  auto player = audio::AudioPlayer::initWithData(bytes);
  if (player.ok()) {
    audio::AudioPlayer& p = **player;
    const double duration = p.duration();
    if (!std::isfinite(duration) || duration < 0) return false;
    for (const double at : {duration / 2, -1.0, duration + 1}) {
      p.setCurrentTime(at);
      const double now = p.currentTime();
      if (!(now >= 0 && now <= duration)) return false;
    }
    p.setVolume(2);
    if (p.volume() != 1) return false;
  }
  return driveStream(bytes, player.ok());
}

}  // namespace mp3_fuzz
