/*
 * Searches for a JPEG quality by bisection, encoding anew at each try and judging the byte count
 * with CompareMaxSize. The loop runs only when the result at max is above the window and the one
 * at min is not.
 */
#include "common/photo/JpegSizeWindow.h"

#include <utility>

#include "platform/ui/graphics/ImageCodec.h"

int JpegSizeWindow::CompareMaxSize(int64_t bytes) {
  if (bytes > kAboveBytes) return 1;
  if (bytes < kBelowBytes) return -1;
  return 0;
}

std::string JpegSizeWindow::getImageData(const ui::Image& image, double max, double min, const Encoder& encoder) {
  auto encode = [&](double quality) {
    if (encoder) return encoder(image, quality);
    auto data = ui::ImageCodec::encodeJpeg(image, quality);
    // A failed encoding becomes an empty string, whose size 0 counts as below the window.
    return data.ok() ? *data : std::string();
  };
  std::string data = encode(max);
  if (CompareMaxSize(static_cast<int64_t>(data.size())) <= 0) return data;
  data = encode(min);
  if (CompareMaxSize(static_cast<int64_t>(data.size())) > 0) return data;
  std::string best = std::move(data);
  for (int step = 0; step < kMaxSteps; ++step) {
    const double middle = (max + min) / 2;
    std::string candidate = encode(middle);
    const int side = CompareMaxSize(static_cast<int64_t>(candidate.size()));
    if (side == 0) return candidate;
    // From max 1 and min 0 the first try is 0.5; too large leads to 0.25, too small to 0.75.
    if (side > 0) {
      max = middle;
    } else {
      min = middle;
      best = std::move(candidate);
    }
  }
  return best;
}
