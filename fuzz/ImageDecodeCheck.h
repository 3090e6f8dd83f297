#pragma once

// The property the image fuzzer checks, shared with the test that replays its
// corpus: PNG, JPEG or GIF bytes decode to an image or to an error, never a
// crash. A decoded image has pixels (width and height above 0, a pixel buffer
// of width x height), its pixels and its frames' stay within the decoder's
// byte budget together, and each GIF frame has the image's size and a
// positive delay. Its PNG encoding decodes
// to the same size, where Cairo can hold it (up to kCairoMaxSide a side).
// Answers false on a broken property.

#include <cstddef>
#include <string_view>

#include "platform/ui/graphics/ImageCodec.h"

namespace image_fuzz {

// Cairo's largest image side.
inline constexpr int kCairoMaxSide = 32767;

inline bool isWhole(const ui::Image& image) {
  const long long w = image.pixelWidth();
  const long long h = image.pixelHeight();
  return w > 0 && h > 0 && w * h * 4 <= ui::ImageCodec::kMaxDecodedBytes &&
         image.argb32().size() == static_cast<std::size_t>(w * h);
}

// The bytes of an image's pixels and its frames'.
inline long long pixelBytes(const ui::Image& image) {
  long long bytes = static_cast<long long>(image.argb32().size()) * 4;
  for (const auto& frame : image.images())
    if (frame) bytes += static_cast<long long>(frame->argb32().size()) * 4;
  return bytes;
}

inline bool decodeImage(std::string_view bytes) {
  auto image = ui::ImageCodec::decode(bytes);
  if (!image.ok()) return true;
  if (!isWhole(**image) || pixelBytes(**image) > ui::ImageCodec::kMaxDecodedBytes) return false;
  const auto& frames = (*image)->images();
  if (!frames.empty() && frames.size() != (*image)->frameDelays().size()) return false;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (!frames[i] || !isWhole(*frames[i]) || frames[i]->pixelWidth() != (*image)->pixelWidth() ||
        frames[i]->pixelHeight() != (*image)->pixelHeight() || !((*image)->frameDelays()[i] > 0))
      return false;
  }
  if ((*image)->pixelWidth() > kCairoMaxSide || (*image)->pixelHeight() > kCairoMaxSide) return true;
  auto png = ui::ImageCodec::encodePng(**image);
  if (!png.ok()) return false;
  auto again = ui::ImageCodec::decodePng(*png);
  return again.ok() && (*again)->pixelWidth() == (*image)->pixelWidth() &&
         (*again)->pixelHeight() == (*image)->pixelHeight();
}

}  // namespace image_fuzz
