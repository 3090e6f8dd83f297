#pragma once

// A position on the earth, (latitude, longitude) in degrees, and the great-
// circle distance between two of them.

#include <cmath>

namespace geo {

struct Coordinate {
  double latitude = 0;
  double longitude = 0;
  bool operator==(const Coordinate&) const = default;
};

inline constexpr double kEarthRadiusMetres = 6371000;

// Haversine distance in metres.
inline double distanceMetres(Coordinate a, Coordinate b) {
  const double toRad = M_PI / 180;
  const double dLat = (b.latitude - a.latitude) * toRad;
  const double dLon = (b.longitude - a.longitude) * toRad;
  const double h = std::sin(dLat / 2) * std::sin(dLat / 2) +
                   std::cos(a.latitude * toRad) * std::cos(b.latitude * toRad) * std::sin(dLon / 2) * std::sin(dLon / 2);
  return 2 * kEarthRadiusMetres * std::asin(std::min(1.0, std::sqrt(h)));
}

}  // namespace geo
