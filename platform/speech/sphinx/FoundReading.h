#pragma once

// FoundReading: where a reading lies in a recording, cut out before it is
// scored. The frames louder than the recording's own background (its
// quietest tenth, so steady room noise as well as silence) by a margin, and
// not far below its loudest, mark the reading; it is cut from the first such frame to the last, with a short
// edge for soft onsets and endings, and given quiet of a fixed length either
// side. The same reading scores the same whatever silence or steady noise
// surrounded it, and however long the window ran after it.

#include <cstdint>
#include <vector>

namespace speech {

struct FoundReading {
  // 16,000 Hz mono: the reading between its fixed quiet margins, with the
  // faint noise every microphone adds. Empty when the recording holds no
  // reading (nothing rises above its background).
  std::vector<int16_t> pcm;
  // Per 10 ms frame of pcm (the decoder's frames): whether it is louder than
  // the background was.
  std::vector<bool> loud;

  static constexpr int kFrameSamples = 160;
  static FoundReading find(const std::vector<int16_t>& recording);
};

}  // namespace speech
