/*
 * Answers reverse geocoding from the places of the demo town. The result is settled during the
 * call and delivered by a block on the main queue. There are three outcomes: an error with no
 * placemark, one placemark, or an empty list with the default status when no place is near enough.
 */
#include "platform/location/Geocoder.h"

#include <atomic>

#include "platform/location/TownMap.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace geo {

namespace {

struct FailingSlot {
  std::atomic<bool> failing{false};
  rt::ResetHook hook{[] { rt::untilExit<FailingSlot>().failing = false; }};
};

FailingSlot& failingSlot() {
  auto& slot = rt::untilExit<FailingSlot>();
  slot.hook.arm();
  return slot;
}

}  // namespace

void Geocoder::setFailing(bool failing) { failingSlot().failing = failing; }

void Geocoder::reverseGeocodeLocation(Coordinate at, Completion completion) {
  std::vector<Placemark> placemarks;
  rt::Status status;
  // Read at the time of the request, so changing the flag later does not alter an answer already
  // queued.
  if (failingSlot().failing) {
    status = rt::Status::Error(kErrorDomain, kNetworkFailure, "the geocoder is unreachable");
  } else if (TownPlace place; TownMap::shared().nearestPlace(at, kPlaceRadiusMetres, &place)) {
    Placemark mark;
    mark.coordinate = place.position;
    mark.addressDictionary = {{"Name", place.name},
                              {"Street", place.street},
                              {"City", place.city},
                              {"SubLocality", place.district},
                              {"FormattedAddressLines", rt::Json::array({place.formattedAddress()})}};
    placemarks.push_back(std::move(mark));
  }
  // The block owns its results and captures nothing of the geocoder, which may be gone by then.
  rt::mainQueue()->async([completion = std::move(completion), placemarks = std::move(placemarks), status] {
    if (completion) completion(placemarks, status);
  });
}

}  // namespace geo
