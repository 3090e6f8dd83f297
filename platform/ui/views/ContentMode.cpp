/*
 * Computes the rectangle by filling or scaling in the first four modes and, in the others, by
 * keeping the content's size and aligning it to an edge, a corner or the centre.
 */
#include "platform/ui/views/ContentMode.h"

#include <algorithm>

namespace ui {

Rect rectForContentMode(ContentMode mode, Size content, const Rect& bounds) {
  // Also keeps the divisions below from dividing by zero.
  if (content.width <= 0 || content.height <= 0) return bounds;
  double bw = bounds.size.width, bh = bounds.size.height;
  double w = content.width, h = content.height;
  switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw:
      return bounds;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
      double sx = bw / w, sy = bh / h;
      // Content of 200 by 100 in bounds of 100 by 100 gives sx 0.5 and sy 1: fit takes 0.5 for 100
      // by 50, fill takes 1 and overhangs by 50 on the left and right.
      double s = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
      w *= s;
      h *= s;
      return RectMake(bounds.midX() - w / 2, bounds.midY() - h / 2, w, h);
    }
    default:
      break;
  }
  // Both axes start centred; the two switches below override one axis each.
  double x = bounds.midX() - w / 2, y = bounds.midY() - h / 2;
  switch (mode) {
    case ContentMode::Left:
    case ContentMode::TopLeft:
    case ContentMode::BottomLeft:
      x = bounds.minX();
      break;
    case ContentMode::Right:
    case ContentMode::TopRight:
    case ContentMode::BottomRight:
      x = bounds.maxX() - w;
      break;
    default:
      break;
  }
  switch (mode) {
    case ContentMode::Top:
    case ContentMode::TopLeft:
    case ContentMode::TopRight:
      y = bounds.minY();
      break;
    case ContentMode::Bottom:
    case ContentMode::BottomLeft:
    case ContentMode::BottomRight:
      y = bounds.maxY() - h;
      break;
    default:
      break;
  }
  return RectMake(x, y, w, h);
}

}  // namespace ui
