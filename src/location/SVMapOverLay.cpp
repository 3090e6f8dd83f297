/*
 * Projects a circle's centre to Mercator map points and derives its bounding square once, at
 * construction.
 */
#include "location/SVMapOverLay.h"

#include <algorithm>
#include <cmath>

namespace {

// The equator's length on the kit's sphere.
constexpr double kEquatorMetres = 40075016.68557849;

}  // namespace

SVMapOverLay::SVMapOverLay(mapkit::Coordinate center, double radius) : coordinate_(center), radius_(radius) {
  double x = 0, y = 0;
  mapPointForCoordinate(center, x, y);
  const double half = radius * mapPointsPerMeterAtLatitude(center.latitude);
  boundingMapRect_ = {x - half, y - half, 2 * half, 2 * half};
}

void SVMapOverLay::mapPointForCoordinate(mapkit::Coordinate coordinate, double& x, double& y) {
  // At a pole the sine reaches 1 or -1 and the logarithm below would be infinite; this limit keeps
  // y within the square world.
  const double latitude = std::clamp(coordinate.latitude, -85.05112878, 85.05112878) * M_PI / 180;
  x = (coordinate.longitude + 180) / 360 * kWorldMapPoints;
  y = (0.5 - std::log((1 + std::sin(latitude)) / (1 - std::sin(latitude))) / (4 * M_PI)) * kWorldMapPoints;
}

double SVMapOverLay::mapPointsPerMeterAtLatitude(double latitude) {
  // Mercator stretches by 1/cos(latitude): about 6.7 points per metre at the equator, 13.4 at 60
  // degrees.
  const double cosine = std::max(1e-9, std::cos(std::clamp(latitude, -85.05112878, 85.05112878) * M_PI / 180));
  return kWorldMapPoints / (kEquatorMetres * cosine);
}
