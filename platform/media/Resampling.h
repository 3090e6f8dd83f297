#pragma once

// Mono 16-bit PCM from one sample rate to another: windowed-sinc
// interpolation, low-passed below the lower rate's Nyquist limit, so a
// synthesiser's 22,050 Hz speech or a 44,100 Hz file becomes the 16,000 Hz a
// recorder or an encoder takes. Pure function; any thread.

#include <cstdint>
#include <vector>

namespace media {

// The samples at `to` Hz (the same samples when the rates are equal; nothing
// for a rate that is not positive).
std::vector<int16_t> resampled(const std::vector<int16_t>& samples, double from, double to);

}  // namespace media
