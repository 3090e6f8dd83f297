#pragma once

// QRCodeReader: the client's wrapper of zxing-cpp. decode() reads a QR code
// (or one of the bar codes the scanner accepts) from a picture, trying once
// more turned a quarter to the left; decodeImage() does the same on a global
// queue and reports on the main queue, always after it has returned.
// imageWithText() draws a QR code of a text with zxing-cpp's writer (black
// modules on white, a quiet zone of 2 modules).
//
// Stateless and thread-safe. Failures are values (nullopt, nullptr).

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace ui {
class Image;
}

class QRCodeReader {
 public:
  using Completion = std::function<void(const std::optional<std::string>& text)>;

  static std::optional<std::string> decode(const ui::Image& image, bool tryRotated = true);
  static void decodeImage(std::shared_ptr<ui::Image> image, bool tryRotated, Completion completion);
  // A square QR code of `side` points (scale 1); nullptr for text it cannot hold.
  static std::shared_ptr<ui::Image> imageWithText(const std::string& text, int side);
};
