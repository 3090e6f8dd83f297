#pragma once

// CPMapViewDelegate: what the location screens' map view tells its owner.

#include "location/SVLocationModel.h"
#include "platform/location/LocationManager.h"

class SVCSCPMapView;

class CPMapViewDelegate {
 public:
  virtual ~CPMapViewDelegate() = default;
  // A reverse geocode of the current point finished.
  virtual void mapViewDidChangeCurrentLocation(SVCSCPMapView& /*map*/, const SVLocationModel& /*location*/) {}
  // The map reported an unchanged position of the user.
  virtual void mapViewdidUpDateUserLocation(const geo::Location& /*location*/) {}
};
