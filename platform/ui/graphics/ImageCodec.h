#pragma once

// ImageCodec: decoding PNG (Cairo's loader), JPEG (libturbojpeg) and GIF
// (giflib, every frame composited with its disposal and delay) from bytes, and
// encoding PNG and JPEG. Stateless; any thread. Bad or truncated bytes give an
// error Status in the "ImageCodec" domain, never a crash. The size a file
// announces (the PNG header, the JPEG frame and scan, the GIF screen and each
// GIF frame) is checked before anything is allocated for it: no pixels give
// kEmptyImage, and a decode that would hold more than kMaxDecodedBytes at
// once gives kTooLarge. A GIF is composed frame by frame as it is read: the
// decode holds the frames made so far and one row of the frame being read.

#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/core/Status.h"
#include "platform/ui/graphics/Image.h"

namespace ui {

class ImageCodec {
 public:
  static constexpr const char* kErrorDomain = "ImageCodec";
  enum Code : long {
    kUnknownFormat = 1,
    kCorrupt = 2,
    kEncodeFailed = 3,
    kEmptyImage = 4,
    kTooLarge = 5,
  };
  // Most bytes one decode may hold at once: the image's pixels (for a GIF
  // every frame's, and the first frame's again), Cairo's surface beside them
  // for a PNG, libjpeg's coefficients of a progressive JPEG. A small file
  // announcing a huge bitmap is refused instead of exhausting memory; a
  // photo of 4000 x 3000 pixels fits.
  static constexpr long long kMaxDecodedBytes = 1LL << 27;
  // GIF frames with a delay of 0.01 s or less are shown for this long, as browsers do.
  static constexpr double kMinGifDelay = 0.1;

  static rt::Result<std::shared_ptr<Image>> decode(std::string_view bytes, double scale = 1);
  static rt::Result<std::shared_ptr<Image>> decodePng(std::string_view bytes, double scale = 1);
  static rt::Result<std::shared_ptr<Image>> decodeJpeg(std::string_view bytes, double scale = 1);
  static rt::Result<std::shared_ptr<Image>> decodeGif(std::string_view bytes, double scale = 1);

  static rt::Result<std::string> encodePng(const Image& image);
  // quality 0..1 (clamped), 4:2:0; transparent pixels come out over black.
  // Quality 0 to 1; libjpeg's scale from kLowestJpegQuality up.
  static constexpr int kLowestJpegQuality = 30;
  static rt::Result<std::string> encodeJpeg(const Image& image, double quality);
};

}  // namespace ui
