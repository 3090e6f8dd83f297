#pragma once

// SVCPTransformLocation: converts a position of the world geodetic system
// (WGS-84, what location hardware reports) to the offset system GCJ-02 that
// the map services of mainland China use, by the published formulas, only
// inside a box around China (elsewhere the point comes back unchanged).
// Points carry longitude in x and latitude in y, both in millionths of a
// degree; the result is truncated to whole millionths.

#include "location/FloatPoint.h"

class SVCPTransformLocation {
 public:
  static FloatPoint transform(FloatPoint wgs84Millionths);
};
