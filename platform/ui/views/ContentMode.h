#pragma once

// ContentMode: how a view's content (an image view's image, a redrawn view)
// fits its bounds, and where content of a size goes under each mode. Pure
// geometry; any thread.

#include "platform/ui/geometry/Geometry.h"

namespace ui {

enum class ContentMode {
  ScaleToFill = 0,
  ScaleAspectFit = 1,
  ScaleAspectFill = 2,
  Redraw = 3,
  Center = 4,
  Top = 5,
  Bottom = 6,
  Left = 7,
  Right = 8,
  TopLeft = 9,
  TopRight = 10,
  BottomLeft = 11,
  BottomRight = 12,
};

// Where content of `contentSize` goes in `bounds` under `mode` (Redraw fills
// like ScaleToFill; an empty content size fills the bounds).
Rect rectForContentMode(ContentMode mode, Size contentSize, const Rect& bounds);

}  // namespace ui
