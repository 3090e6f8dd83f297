#pragma once

// JpegSizeWindow: the JPEG of a photo for upload, at the highest quality
// unless that is above the size window (20 MiB +- 300 KiB, both edges
// inside), else at the lowest quality when even that is above, else at a
// quality found by halving the range. The halving stops after kMaxSteps
// encodings; then the last JPEG found below the window is used (the
// lowest quality's when none was), so the result is never above the window
// unless the lowest quality is. Stateless; thread-safe.

#include <cstdint>
#include <functional>
#include <string>

namespace ui {
class Image;
}

class JpegSizeWindow {
 public:
  static constexpr int64_t kAboveBytes = 21278720;  // more than this is above
  static constexpr int64_t kBelowBytes = 20664320;  // fewer than this is below
  static constexpr int kMaxSteps = 12;

  using Encoder = std::function<std::string(const ui::Image& image, double quality)>;

  // 1 above the window, -1 below, 0 inside.
  static int CompareMaxSize(int64_t bytes);
  // The JPEG chosen as above; the encoder defaults to the platform's.
  static std::string getImageData(const ui::Image& image, double max, double min, const Encoder& encoder = {});
};
