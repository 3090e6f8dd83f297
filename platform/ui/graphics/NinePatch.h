#pragma once

// NinePatch: how a resizable image fills a rectangle. Its caps (the image's
// cap insets) keep their size, shrunk alike when the target is smaller than
// both caps of an axis together; the edges and the middle stretch (or tile).
// Pure geometry in points; any thread.

#include <array>

#include "platform/ui/geometry/Geometry.h"

namespace ui {

struct NinePatchPart {
  Rect source;       // points of the image
  Rect destination;  // points of the target
  bool stretched;    // an edge or the middle (not a corner)
};

// The nine parts, row by row from the top left.
std::array<NinePatchPart, 9> ninePatchParts(Size imageSize, const EdgeInsets& caps,
                                            const Rect& destination);

}  // namespace ui
