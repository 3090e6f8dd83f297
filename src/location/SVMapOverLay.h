#pragma once

// SVMapOverLay: a circle overlay model: a centre, a radius in metres and the
// square of map points that bounds it (the centre's map point, half a side
// of the radius times the map points per metre at the centre's latitude).
// Map points follow the kit's projection: the world is kWorldMapPoints wide
// and high, Mercator, west to east and north to south.

#include "platform/map/MapTypes.h"

struct MapRect {
  double x = 0, y = 0, width = 0, height = 0;
};

class SVMapOverLay : public mapkit::Overlay {
 public:
  static constexpr double kWorldMapPoints = 268435456.0;  // 2^28

  SVMapOverLay(mapkit::Coordinate center, double radius);

  mapkit::Coordinate coordinate() const { return coordinate_; }
  double radius() const { return radius_; }
  MapRect boundingMapRect() const { return boundingMapRect_; }

  // The map point of a coordinate, and the map points per metre at a latitude.
  static void mapPointForCoordinate(mapkit::Coordinate coordinate, double& x, double& y);
  static double mapPointsPerMeterAtLatitude(double latitude);

 private:
  mapkit::Coordinate coordinate_;
  double radius_;
  MapRect boundingMapRect_;
};
