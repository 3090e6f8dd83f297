#pragma once

// The flat distances of the position senders: degree differences turned into
// metres along the earth's perimeter, without any correction for latitude.

#include "location/FloatPoint.h"

class LocationDistance {
 public:
  static constexpr int kEarthPerimeterMetres = 40030198;

  static int workOutEarthPerimeter() { return kEarthPerimeterMetres; }
  // Degrees along the perimeter, in metres.
  static double distanceFoyAngle(double degrees);
  // Between two (latitude, longitude) points, truncated to whole metres.
  static int distanceBetween(FloatPoint a, FloatPoint b);
};
