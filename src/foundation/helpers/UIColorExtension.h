#pragma once

// UIColorExtension: opaque colours from 0-255 components or a 0xRRGGBB number.
// Stateless, thread-safe.

#include <cstdint>

#include "platform/ui/style/Color.h"

class UIColorExtension {
 public:
  // Each component divided by 255, alpha 1.
  static ui::Color colorWithRGBRed(double red, double green, double blue) { return ui::Color::rgb255(red, green, blue); }
  // Red from bits 16-23, green 8-15, blue 0-7; the top byte is ignored.
  static ui::Color colorWithNumber(std::uint32_t number) { return ui::Color::fromRgbValue(number & 0xFFFFFFu); }
};
