/*
 * Treats the two degree differences as legs of a right triangle in metres: 3 and 4 degrees apart
 * give 5 degrees, 555974 metres.
 */
#include "location/LocationDistance.h"

#include <cmath>

double LocationDistance::distanceFoyAngle(double degrees) { return degrees / 360 * kEarthPerimeterMetres; }

int LocationDistance::distanceBetween(FloatPoint a, FloatPoint b) {
  const double dx = distanceFoyAngle(std::fabs(static_cast<double>(a.x) - b.x));
  const double dy = distanceFoyAngle(std::fabs(static_cast<double>(a.y) - b.y));
  return static_cast<int>(std::sqrt(dx * dx + dy * dy));
}
