/*
 * Splits each axis into a leading margin, a size and a trailing margin that add up to the
 * superview's old length, then hands the change in length to the flexible ones.
 */
#include "platform/ui/views/Autoresizing.h"

#include <algorithm>

namespace ui {

namespace {

// Shares `delta` among the flexible parts of one axis in proportion to their
// current lengths (evenly when those are all zero).
void distribute(double delta, bool flexLead, bool flexSize, bool flexTrail, double& lead,
                double& size, double trail) {
  double parts[3] = {lead, size, trail};
  bool flex[3] = {flexLead, flexSize, flexTrail};
  double total = 0;
  int count = 0;
  for (int i = 0; i < 3; ++i) {
    if (!flex[i]) continue;
    total += parts[i];
    ++count;
  }
  if (count == 0) return;
  // Only lead and size are written back; the trailing margin's share is what remains. Going from
  // 100 to 150 with lead 20, size 60, trail 20 and the first two flexible, the total is 80, so
  // lead gains 12.5 and size 37.5.
  for (int i = 0; i < 2; ++i) {
    if (!flex[i]) continue;
    double share = total > 0 ? delta * parts[i] / total : delta / count;
    parts[i] += share;
  }
  lead = parts[0];
  size = std::max(0.0, parts[1]);
}

}  // namespace

Rect autoresizedFrame(AutoresizingMask m, const Rect& f, Size oldSize, Size newSize) {
  double x = f.origin.x, w = f.size.width;
  double y = f.origin.y, h = f.size.height;
  distribute(newSize.width - oldSize.width, m & ViewAutoresizingFlexibleLeftMargin,
             m & ViewAutoresizingFlexibleWidth, m & ViewAutoresizingFlexibleRightMargin, x, w,
             oldSize.width - f.maxX());
  distribute(newSize.height - oldSize.height, m & ViewAutoresizingFlexibleTopMargin,
             m & ViewAutoresizingFlexibleHeight, m & ViewAutoresizingFlexibleBottomMargin, y, h,
             oldSize.height - f.maxY());
  return RectMake(x, y, w, h);
}

}  // namespace ui
