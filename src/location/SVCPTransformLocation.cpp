/*
 * Turns the point into degrees, takes its distance from 105 east and 35 north, and feeds that to
 * two series that give the shift north and east in metres. The shift is divided by the length of a
 * degree at that latitude, added, and scaled back to millionths.
 */
#include "location/SVCPTransformLocation.h"

#include <cmath>

namespace {

constexpr double kSemiMajorAxis = 6378245;
constexpr double kEccentricitySquared = 0.006693421622965943;
// kSemiMajorAxis * (1 - kEccentricitySquared)
constexpr double kMeridianFactor = 6335552.717000426;

double offsetLatitude(double x, double y) {
  double d = -100 + 2 * x + 3 * y + 0.2 * y * y + 0.1 * x * y + 0.2 * std::sqrt(std::fabs(std::trunc(x)));
  d += (20 * std::sin(6 * M_PI * x) + 20 * std::sin(2 * M_PI * x)) * 2 / 3;
  d += (20 * std::sin(M_PI * y) + 40 * std::sin(M_PI * y / 3)) * 2 / 3;
  d += (160 * std::sin(M_PI * y / 12) + 320 * std::sin(M_PI * y / 30)) * 2 / 3;
  return d;
}

double offsetLongitude(double x, double y) {
  double d = 300 + x + 2 * y + 0.1 * x * x + 0.1 * x * y + 0.1 * std::sqrt(std::fabs(std::trunc(x)));
  d += (20 * std::sin(6 * M_PI * x) + 20 * std::sin(2 * M_PI * x)) * 2 / 3;
  d += (20 * std::sin(M_PI * x) + 40 * std::sin(M_PI * x / 3)) * 2 / 3;
  d += (150 * std::sin(M_PI * x / 12) + 300 * std::sin(M_PI * x / 30)) * 2 / 3;
  return d;
}

}  // namespace

FloatPoint SVCPTransformLocation::transform(FloatPoint point) {
  const double lon = point.x * 0.000001;
  const double lat = point.y * 0.000001;
  // x = -74000000 is longitude -74, west of the box, so that point is returned as it came.
  if (lon < 72.004 || lon > 137.8347 || lat < 0.8293 || lat > 55.8271) return point;
  const double x = lon - 105;
  const double y = lat - 35;
  const double dLat = offsetLatitude(x, y);
  const double dLon = offsetLongitude(x, y);
  const double radLat = lat / 180 * M_PI;
  double magic = std::sin(radLat);
  magic = 1 - kEccentricitySquared * magic * magic;
  const double sqrtMagic = std::sqrt(magic);
  // kMeridianFactor / (magic * sqrtMagic) is the radius of curvature along the meridian; times pi
  // / 180 it is the metres in one degree of latitude.
  const double newLat = lat + dLat * 180 / (kMeridianFactor / (magic * sqrtMagic) * M_PI);
  // Circles of latitude shrink with the cosine, which stays well above zero as the box ends at
  // 55.8271 degrees.
  const double newLon = lon + dLon * 180 / (kSemiMajorAxis / sqrtMagic * std::cos(radLat) * M_PI);
  return {static_cast<float>(std::trunc(newLon * 1000000)), static_cast<float>(std::trunc(newLat * 1000000))};
}
