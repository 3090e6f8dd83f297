/*
 * Watches the phone's position and uploads reports about it. The location manager calls
 * didUpdateLocations(), which chooses at most one report for the newest position and hands its
 * query tail to upload(). That asks the geocoder for an address and sends from its answer, so a
 * report leaves later than it was decided, with the user id and transport set at that moment.
 */
#include "location/engine/SVBackgroundSendLocation.h"

#include <chrono>
#include <cstdio>

#include "foundation/support/SharedInstance.h"
#include "location/LocationDistance.h"
#include "location/api/LocationApi.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/get/SVKECSGetRequest.h"

namespace {


double senderNow() {
  return std::chrono::duration<double>(rt::Clock::shared().wallNow().time_since_epoch()).count();
}

}  // namespace

std::shared_ptr<SVBackgroundSendLocation> SVBackgroundSendLocation::shareUper() {
  return SharedInstance<SVBackgroundSendLocation>::get([] {
    auto sender = std::make_shared<SVBackgroundSendLocation>();
    // Kept out of the constructor because weak_from_this() is empty until a shared_ptr owns the
    // object.
    sender->init();
    return sender;
  });
}

void SVBackgroundSendLocation::init() {
  transport_ = [](const std::string& url) { net::HttpRequest::requestWithURL(url)->startAsynchronous(); };
  LCM_ = geo::LocationManager::create();
  std::weak_ptr<SVBackgroundSendLocation> weak = weak_from_this();
  LCM_->setDelegate({[weak](const std::vector<geo::Location>& locations) {
                       // The sender owns the manager, so a strong reference here would keep both
                       // alive for good.
                       if (auto self = weak.lock()) self->didUpdateLocations(locations);
                     },
                     nullptr});
  LCM_->startUpdatingLocation();
}

void SVBackgroundSendLocation::didUpdateLocations(const std::vector<geo::Location>& locations) {
  // While auto-send is off the inside flag stands still, so a crossing made meanwhile is reported
  // at the first position after it is turned on.
  if (!autoSend_ || locations.empty()) return;
  const geo::Location& last = locations.back();
  const FloatPoint p{static_cast<float>(last.coordinate.latitude), static_cast<float>(last.coordinate.longitude)};
  const int d = LocationDistance::distanceBetween(safeCenterPoint_, p);
  // The flag lets each crossing report once. With a range of 500, a distance of 500 is inside and
  // 501 outside. The flag starts false, so a first position outside sends no leaving report and
  // falls through to the periodic branch.
  if (safeDistence_ < d && enterSalfe_) {
    enterSalfe_ = false;
    upload(last, "&type=2");
  } else if (d <= safeDistence_ && !enterSalfe_) {
    enterSalfe_ = true;
    upload(last, "&type=1");
  } else if (senderNow() - preUpDate_ > kPeriodSeconds) {
    // The time starts at 0, so the first position to reach this branch is sent at once. Crossing
    // reports do not move it.
    preUpDate_ = senderNow();
    upload(last, "&type=0&addressType=1&termType=2");
  }
}

void SVBackgroundSendLocation::upload(const geo::Location& location, const std::string& tail) {
  std::weak_ptr<SVBackgroundSendLocation> weak = weak_from_this();
  // The position and tail are captured by value, since the caller's references may be gone when
  // the answer comes.
  geocoder_.reverseGeocodeLocation(
      location.coordinate, [weak, location, tail](const std::vector<geo::Placemark>& placemarks, const rt::Status&) {
        auto self = weak.lock();
        if (!self) return;
        self->address_ =
            placemarks.empty() ? std::string() : rt::stringValue(rt::valueForKey(placemarks[0].addressDictionary, "Name"));
        // The address is escaped, so that a name in any script makes a valid address.
        if (self->transport_) {
          self->transport_(LocationApi::baseAddress() + "/location/upload?userId=" + std::to_string(self->userId_) +
                           "&latitude=" + LocationApi::decimal(location.coordinate.latitude) +
                           "&longitude=" + LocationApi::decimal(location.coordinate.longitude) +
                           "&address=" + SVKECSGetRequest::encodeArgument(self->address_) + tail);
        }
      });
}
