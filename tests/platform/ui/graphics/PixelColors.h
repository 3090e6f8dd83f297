#pragma once

// Pixel values the drawing tests paint and read back.

#include "platform/ui/graphics/Image.h"

namespace ui::pixels {

inline const Rgba kRed{255, 0, 0, 255};
inline const Rgba kGreen{0, 255, 0, 255};
inline const Rgba kBlue{0, 0, 255, 255};
inline const Rgba kNone{};

}  // namespace ui::pixels
