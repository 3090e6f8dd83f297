#pragma once

// The property the MP3 fuzzer checks, shared with the test that replays its
// corpus: any bytes make an audio player or an error, never a crash, and a
// player's duration is a finite number of seconds, not below 0. Answers false
// on a broken property.

#include <cmath>
#include <string_view>

#include "platform/audio/AudioPlayer.h"

namespace mp3_fuzz {

inline bool decodeMp3(std::string_view bytes) {
  auto player = audio::AudioPlayer::initWithData(bytes);
  if (!player.ok()) return true;
  const double duration = (*player)->duration();
  return std::isfinite(duration) && duration >= 0;
}

}  // namespace mp3_fuzz
