#pragma once

// Geocoder: the stand-in of the phone's geocoder. A reverse geocode names the
// place of the demo town (TownMap) nearest the position within
// kPlaceRadiusMetres: one placemark whose address dictionary holds "Name",
// "Street", "City", "SubLocality" and "FormattedAddressLines"; farther from
// every place it answers no placemark. setFailing() (the test hook) makes
// every answer an error. Answers come on the main queue.
//
// Owned by its user; main thread.

#include <functional>
#include <memory>
#include <vector>

#include "platform/location/Coordinate.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

namespace geo {

struct Placemark {
  Coordinate coordinate;
  rt::Json addressDictionary = rt::Json::object();
};

class Geocoder {
 public:
  static constexpr const char* kErrorDomain = "geo.Geocoder";
  static constexpr long kNetworkFailure = 2;
  static constexpr double kPlaceRadiusMetres = 300;
  using Completion = std::function<void(const std::vector<Placemark>& placemarks, const rt::Status& error)>;

  static void setFailing(bool failing);

  void reverseGeocodeLocation(Coordinate at, Completion completion);
};

}  // namespace geo
