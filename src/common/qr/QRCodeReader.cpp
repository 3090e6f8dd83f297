/*
 * Turns pictures into texts and texts into QR pictures through zxing-cpp. decode() does the work
 * on the calling thread with up to two passes of qrDecodeOnce(), and decodeImage() wraps it for
 * callers on the main thread. No state is kept between calls.
 */
#include "common/qr/QRCodeReader.h"

#include <ZXing/BarcodeFormat.h>
#include <ZXing/BitMatrix.h>
#include <ZXing/DecodeHints.h>
#include <ZXing/MultiFormatWriter.h>
#include <ZXing/ReadBarcode.h>

#include "platform/runtime/dispatch/GlobalQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/ui/graphics/Image.h"

namespace {

std::optional<std::string> qrDecodeOnce(const ui::Image& image) {
  const auto& pixels = image.argb32();
  // An empty picture ends here, before the library is given a view of its pixels. The view only
  // points into the image's buffer, so the image has to outlive the read.
  if (image.pixelWidth() <= 0 || image.pixelHeight() <= 0) return std::nullopt;
  // ARGB32 words in memory order B, G, R, A.
  ZXing::ImageView view(reinterpret_cast<const std::uint8_t*>(pixels.data()), image.pixelWidth(),
                        image.pixelHeight(), ZXing::ImageFormat::BGRX);
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::Code39 | ZXing::BarcodeFormat::UPCE |
                   ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::Code93 |
                   ZXing::BarcodeFormat::Code128 | ZXing::BarcodeFormat::PDF417 | ZXing::BarcodeFormat::Aztec);
  hints.setTryHarder(true);
  // The library's own rotation stays off because decode() makes the turned attempt itself, and
  // only when its caller asks for it.
  hints.setTryRotate(false);
  auto result = ZXing::ReadBarcode(view, hints);
  if (!result.isValid()) return std::nullopt;
  return result.text();
}

}  // namespace

// The second pass costs a rotated copy and another full read, so it runs only after the upright
// one found nothing.
std::optional<std::string> QRCodeReader::decode(const ui::Image& image, bool tryRotated) {
  if (auto text = qrDecodeOnce(image)) return text;
  if (!tryRotated) return std::nullopt;
  auto turned = image.rotated(ui::ImageOrientation::Left);
  return turned ? qrDecodeOnce(*turned) : std::nullopt;
}

void QRCodeReader::decodeImage(std::shared_ptr<ui::Image> image, bool tryRotated, Completion completion) {
  rt::globalQueue()->async([image = std::move(image), tryRotated, completion = std::move(completion)] {
    // A null image is reported as "no code" through the same completion, so the caller still gets
    // its answer.
    std::optional<std::string> text = image ? decode(*image, tryRotated) : std::nullopt;
    rt::mainQueue()->async([completion, text] {
      if (completion) completion(text);
    });
  });
}

std::shared_ptr<ui::Image> QRCodeReader::imageWithText(const std::string& text, int side) {
  if (text.empty() || side <= 0) return nullptr;
  try {
    ZXing::MultiFormatWriter writer(ZXing::BarcodeFormat::QRCode);
    writer.setMargin(2).setEncoding(ZXing::CharacterSet::UTF8);
    const ZXing::BitMatrix matrix = writer.encode(text, side, side);
    // Sized by the matrix the writer returns, not by `side`. Pixels go row by row: in a matrix 29
    // wide, x = 3, y = 2 lands at index 2 * 29 + 3 = 61.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(matrix.width()) * matrix.height());
    for (int y = 0; y < matrix.height(); ++y)
      for (int x = 0; x < matrix.width(); ++x)
        pixels[static_cast<std::size_t>(y) * matrix.width() + x] = matrix.get(x, y) ? 0xFF000000u : 0xFFFFFFFFu;
    return ui::Image::fromArgb32(matrix.width(), matrix.height(), std::move(pixels));
  } catch (const std::exception& error) {
    rt::Log::warn("QR code not drawn: {}", error.what());
    return nullptr;
  }
}
