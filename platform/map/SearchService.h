#pragma once

// SearchService: the stand-in of the place search service. It answers place
// searches by keyword, geocodes, reverse geocodes, input tips and routes from
// the demo town (TownMap): a keyword matches a place's name or its keywords
// in the town's city (another city finds nothing); an address matches a
// place whose address or name contains it; a point is named after the nearest
// place within the radius asked (nothing found there gives an empty address);
// a route runs along the streets' grid, first east-west, then north-south.
// Answers go to the delegate on the main queue, unless the service has gone
// away. Test hooks: setFailing() makes every search fail; requestLog() lists
// the searches started since the last reset, each as a JSON object, the
// latest kLogLimit only (a long run keeps searching).
//
// Owned by its user; main thread.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "platform/map/SearchTypes.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

namespace mapkit {

class SearchService : public std::enable_shared_from_this<SearchService> {
 public:
  static constexpr const char* kErrorDomain = "mapkit.SearchService";
  static constexpr long kServiceFailure = 1;
  // Route search types, as the route screens ask for them.
  static constexpr int kDrivingRoute = 16, kWalkingRoute = 17, kBusRoute = 20;
  // Speeds of a town's streets, in metres per second: a car at 35 km/h with
  // its lights and turns, a walker at 5 km/h, a bus at 18 km/h with its stops.
  static constexpr double kDrivingSpeed = 35 / 3.6;
  static constexpr double kWalkingSpeed = 5 / 3.6;
  static constexpr double kBusSpeed = 18 / 3.6;
  // The walk to and from the stops of a bus route, at most.
  static constexpr double kBusWalk = 300;
  static constexpr std::size_t kLogLimit = 64;

  struct Delegate {
    std::function<void(const PlaceSearchRequest&, const PlaceSearchResponse&)> didPlaceSearch;
    std::function<void(const GeocodeRequest&, const GeocodeResponse&)> didGeocode;
    std::function<void(const ReGeocodeRequest&, const ReGeocodeResponse&)> didReGeocode;
    std::function<void(const InputTipsRequest&, const InputTipsResponse&)> didInputTips;
    std::function<void(const RouteRequest&, const RouteResponse&)> didRoute;
    std::function<void(const rt::Status& error)> didFail;
  };

  static std::shared_ptr<SearchService> create();

  static void setFailing(bool failing);
  static std::vector<rt::Json> requestLog();

  void setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }

  void placeSearch(const PlaceSearchRequest& request);
  void geocode(const GeocodeRequest& request);
  void reGeocode(const ReGeocodeRequest& request);
  void inputTips(const InputTipsRequest& request);
  void route(const RouteRequest& request);

  // The answers themselves, as the service gives them.
  static PlaceSearchResponse answer(const PlaceSearchRequest& request);
  static GeocodeResponse answer(const GeocodeRequest& request);
  static ReGeocodeResponse answer(const ReGeocodeRequest& request);
  static InputTipsResponse answer(const InputTipsRequest& request);
  static RouteResponse answer(const RouteRequest& request);

 private:
  SearchService() = default;
  // Logs the request and answers on the main queue: `deliver` with success,
  // the failure handler while failing.
  void respond(rt::Json logged, std::function<void(SearchService&)> deliver);

  Delegate delegate_;
};

}  // namespace mapkit
