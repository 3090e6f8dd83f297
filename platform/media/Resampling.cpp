/*
 * Computes each output sample as a weighted average of up to 32 input samples around its position
 * in the input, the weights being a sinc under a cosine window.
 */
#include "platform/media/Resampling.h"

#include <algorithm>
#include <cmath>

namespace media {

std::vector<int16_t> resampled(const std::vector<int16_t>& samples, double from, double to) {
  if (from <= 0 || to <= 0) return {};
  if (from == to) return samples;
  const double ratio = from / to;
  // In cycles per input sample: 44100 to 16000 Hz gives a ratio of 2.75625 and a cutoff of about
  // 0.163, while a rising rate leaves it at 0.45.
  const double cutoff = 0.45 * std::min(1.0, 1.0 / ratio);
  constexpr long kHalf = 16;
  std::vector<int16_t> out(static_cast<std::size_t>(static_cast<double>(samples.size()) / ratio));
  const long count = static_cast<long>(samples.size());
  for (std::size_t k = 0; k < out.size(); ++k) {
    const double t = static_cast<double>(k) * ratio;
    const long centre = static_cast<long>(std::floor(t));
    double sum = 0, weights = 0;
    for (long j = std::max(0L, centre - kHalf + 1); j <= std::min(count - 1, centre + kHalf); ++j) {
      const double x = t - static_cast<double>(j);
      const double sinc = x == 0 ? 2 * cutoff : std::sin(2 * M_PI * cutoff * x) / (M_PI * x);
      const double w = sinc * (0.5 + 0.5 * std::cos(M_PI * x / static_cast<double>(kHalf)));
      sum += samples[static_cast<std::size_t>(j)] * w;
      weights += w;
    }
    // Dividing by the weights keeps the level steady near the ends, where part of the window falls
    // outside the input.
    const double value = weights != 0 ? sum / weights : 0;
    out[k] = static_cast<int16_t>(std::lround(std::clamp(value, -32768.0, 32767.0)));
  }
  return out;
}

}  // namespace media
