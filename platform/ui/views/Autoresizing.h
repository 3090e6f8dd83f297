#pragma once

// Autoresizing: which parts of a subview's frame follow a change of its
// superview's size, and the frame that results. Pure geometry; any thread.

#include "platform/ui/geometry/Geometry.h"

namespace ui {

using AutoresizingMask = unsigned;
inline constexpr AutoresizingMask ViewAutoresizingNone = 0;
inline constexpr AutoresizingMask ViewAutoresizingFlexibleLeftMargin = 1 << 0;
inline constexpr AutoresizingMask ViewAutoresizingFlexibleWidth = 1 << 1;
inline constexpr AutoresizingMask ViewAutoresizingFlexibleRightMargin = 1 << 2;
inline constexpr AutoresizingMask ViewAutoresizingFlexibleTopMargin = 1 << 3;
inline constexpr AutoresizingMask ViewAutoresizingFlexibleHeight = 1 << 4;
inline constexpr AutoresizingMask ViewAutoresizingFlexibleBottomMargin = 1 << 5;

// `frame` after the superview went from `oldSize` to `newSize`: on each axis
// the change is shared among the flexible parts (margins and size) in
// proportion to their current lengths, evenly when those are all zero; a
// size never goes below 0.
Rect autoresizedFrame(AutoresizingMask mask, const Rect& frame, Size oldSize, Size newSize);

}  // namespace ui
