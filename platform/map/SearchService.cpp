/*
 * Answers place, address, point, tip and route searches from the demo town's own data. A search
 * packs its request into a JSON log entry and a closure and gives both to respond(), which logs
 * the one and queues the other on the main queue. There the closure computes the matching answer()
 * and passes it to the delegate. The log and the failing switch sit in one slot shared by all
 * services, while the answer() functions use no service state and can be called on their own.
 */
#include "platform/map/SearchService.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/location/TownMap.h"
#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace mapkit {

namespace {

// State shared by all services. The mutex covers the log alone; failing is atomic, so respond()
// reads it without the lock. A reset empties the log and turns failing off.
struct ScriptSlot {
  std::mutex mutex;  // guards log
  std::vector<rt::Json> log;
  std::atomic<bool> failing{false};
  rt::ResetHook hook{[] {
    auto& slot = rt::untilExit<ScriptSlot>();
    std::lock_guard<std::mutex> guard(slot.mutex);
    slot.log.clear();
    slot.failing = false;
  }};
};

// All access goes through here, so the reset hook is armed before the slot is used.
ScriptSlot& scriptSlot() {
  auto& slot = rt::untilExit<ScriptSlot>();
  slot.hook.arm();
  return slot;
}

// An empty part matches nothing, although find() would report it at position 0; without this check
// an empty query would list the whole town.
bool contains(const std::string& text, const std::string& part) {
  return !part.empty() && text.find(part) != std::string::npos;
}

// The query may be part of the place's name, but with the place's keywords the match runs both
// ways: keyword "park" is found by "par" and by "park gate". An empty query finds nothing.
bool matchesKeywords(const geo::TownPlace& place, const std::string& keywords) {
  if (contains(place.name, keywords)) return true;
  return std::any_of(place.keywords.begin(), place.keywords.end(),
                     [&](const std::string& k) { return contains(k, keywords) || contains(keywords, k); });
}

// A city list admits the town when it is empty or names the town's city.
bool inCities(const std::vector<std::string>& cities, const std::string& townCity) {
  if (cities.empty()) return true;
  // A listed city may be a shorter form of the town's city, but not a longer one. The literal
  // "shenzhen" is admitted whatever the town's city is called.
  return std::any_of(cities.begin(), cities.end(), [&](const std::string& c) {
    return c == townCity || (!c.empty() && contains(townCity, c)) || c == "shenzhen";
  });
}

// Latitude comes first in the pair.
rt::Json toJson(Coordinate c) { return rt::Json::array({c.latitude, c.longitude}); }

// The corner keeps the start's latitude and takes the destination's longitude, which makes the
// first leg east-west. The path has three points even when two of them coincide.
std::vector<Coordinate> gridPath(Coordinate from, Coordinate to) {
  return {from, {from.latitude, to.longitude}, to};
}

// Sums the legs between neighbouring points; fewer than two points give 0.
double lengthOf(const std::vector<Coordinate>& points) {
  double total = 0;
  for (size_t i = 1; i < points.size(); ++i) total += geo::distanceMetres(points[i - 1], points[i]);
  return total;
}

}  // namespace

// The constructor is private, so make_shared cannot reach it. The service must be owned by a
// shared_ptr, or weak_from_this() in respond() would give an empty pointer and no answer would
// arrive.
std::shared_ptr<SearchService> SearchService::create() { return std::shared_ptr<SearchService>(new SearchService()); }

// Affects searches started afterwards; those already queued keep the value they were started with.
void SearchService::setFailing(bool failing) { scriptSlot().failing = failing; }

std::vector<rt::Json> SearchService::requestLog() {
  auto& slot = scriptSlot();
  std::lock_guard<std::mutex> guard(slot.mutex);
  return slot.log;
}

void SearchService::respond(rt::Json logged, std::function<void(SearchService&)> deliver) {
  auto& slot = scriptSlot();
  {
    std::lock_guard<std::mutex> guard(slot.mutex);
    // Drops the oldest entry first, so the 65th search pushes out the first and the log stays at
    // 64.
    if (slot.log.size() >= kLogLimit) slot.log.erase(slot.log.begin());
    slot.log.push_back(std::move(logged));
  }
  const bool failing = slot.failing;
  // A weak pointer keeps a queued answer from prolonging the service's life. Once locked, the
  // service stays alive until the delegate's handler returns.
  std::weak_ptr<SearchService> weak = weak_from_this();
  rt::mainQueue()->async([weak, failing, deliver = std::move(deliver)] {
    auto self = weak.lock();
    if (!self) return;
    if (failing) {
      if (self->delegate_.didFail) {
        self->delegate_.didFail(rt::Status::Error(kErrorDomain, kServiceFailure, "the search service failed"));
      }
      return;
    }
    deliver(*self);
  });
}

PlaceSearchResponse SearchService::answer(const PlaceSearchRequest& request) {
  const auto& town = geo::TownMap::shared();
  PlaceSearchResponse response;
  // A city outside the town gives an empty response, which still reaches the delegate as a
  // success.
  if (!inCities(request.cities, town.city())) return response;
  for (const auto& place : town.places()) {
    if (!matchesKeywords(place, request.keywords)) continue;
    response.pois.push_back({place.name, place.kind, place.formattedAddress(), place.position, 0});
  }
  return response;
}

GeocodeResponse SearchService::answer(const GeocodeRequest& request) {
  const auto& town = geo::TownMap::shared();
  GeocodeResponse response;
  if (!inCities(request.cities, town.city())) return response;
  for (const auto& place : town.places()) {
    // Matches when the request is part of the place's full address, or when the request contains
    // the place's name, so a longer address typed around a known name is still found.
    if (!contains(place.formattedAddress(), request.address) && !contains(request.address, place.name)) continue;
    response.geocodes.push_back({place.formattedAddress(), place.province, place.city, place.district, place.township,
                                 place.neighbourhood, place.position});
  }
  return response;
}

ReGeocodeResponse SearchService::answer(const ReGeocodeRequest& request) {
  const auto& town = geo::TownMap::shared();
  ReGeocodeResponse response;
  response.location = request.location;
  geo::TownPlace nearest;
  // With no place inside the radius, only the location asked about is filled in.
  if (!town.nearestPlace(request.location, request.radius, &nearest)) return response;
  response.formattedAddress = nearest.province + nearest.city + nearest.district + nearest.township + nearest.street +
                              nearest.name + "附近";
  response.city = nearest.city;
  response.district = nearest.district;
  response.township = nearest.township;
  response.neighbourhood = nearest.neighbourhood;
  response.street = nearest.street;
  if (request.requireExtension) {
    for (const auto& place : town.places()) {
      const double d = geo::distanceMetres(request.location, place.position);
      // A place exactly at the radius is included, and its distance is kept for the sort below.
      if (d <= request.radius) response.pois.push_back({place.name, place.kind, place.formattedAddress(), place.position, d});
    }
    // Places come in the town's order and must be sorted to be nearest first; the order of equal
    // distances is not fixed.
    std::sort(response.pois.begin(), response.pois.end(),
              [](const Poi& a, const Poi& b) { return a.distance < b.distance; });
  }
  return response;
}

InputTipsResponse SearchService::answer(const InputTipsRequest& request) {
  const auto& town = geo::TownMap::shared();
  InputTipsResponse response;
  if (!inCities(request.cities, town.city())) return response;
  for (const auto& place : town.places()) {
    if (matchesKeywords(place, request.keywords)) response.tips.push_back({place.name, place.district, place.position, ""});
  }
  return response;
}

RouteResponse SearchService::answer(const RouteRequest& request) {
  RouteResponse response;
  response.origin = request.origin;
  response.destination = request.destination;
  auto path = gridPath(request.origin, request.destination);
  const double distance = lengthOf(path);
  // A path is driven unless a walk is asked for; a bus ride starts and ends on foot.
  const double pathSpeed = request.searchType == kWalkingRoute ? kWalkingSpeed : kDrivingSpeed;
  // For 3500 m, driving takes 3500 / (35 / 3.6) = 360 s and walking 2520 s.
  response.paths.push_back({distance, distance / pathSpeed, path, "最短路线", 0});
  // At most 300 m is walked and the bus covers the rest: 3500 m gives 216 s on foot plus 3200 / 5
  // = 640 s riding, 856 s in all. A 200 m trip is walked entirely, in 144 s.
  const double walked = std::min(distance, kBusWalk);
  response.transits.push_back(
      {2, walked / kWalkingSpeed + (distance - walked) / kBusSpeed, walked, path, {"M372路"}});
  return response;
}

// The closure copies the request, because it runs after this call has returned. The answer is
// computed only if the delegate has a handler at that time; the other searches follow the same
// pattern.
void SearchService::placeSearch(const PlaceSearchRequest& request) {
  respond({{"kind", "place"}, {"searchType", request.searchType}, {"keywords", request.keywords},
           {"cities", request.cities}, {"requireExtension", request.requireExtension}},
          [request](SearchService& self) {
            if (self.delegate_.didPlaceSearch) self.delegate_.didPlaceSearch(request, answer(request));
          });
}

void SearchService::geocode(const GeocodeRequest& request) {
  respond({{"kind", "geocode"}, {"searchType", request.searchType}, {"address", request.address},
           {"cities", request.cities}},
          [request](SearchService& self) {
            if (self.delegate_.didGeocode) self.delegate_.didGeocode(request, answer(request));
          });
}

void SearchService::reGeocode(const ReGeocodeRequest& request) {
  respond({{"kind", "regeocode"}, {"searchType", request.searchType}, {"location", toJson(request.location)},
           {"radius", request.radius}, {"requireExtension", request.requireExtension}},
          [request](SearchService& self) {
            if (self.delegate_.didReGeocode) self.delegate_.didReGeocode(request, answer(request));
          });
}

// Logged under the kind "tips", which is what a reader of requestLog() must look for.
void SearchService::inputTips(const InputTipsRequest& request) {
  respond({{"kind", "tips"}, {"searchType", request.searchType}, {"keywords", request.keywords},
           {"cities", request.cities}},
          [request](SearchService& self) {
            if (self.delegate_.didInputTips) self.delegate_.didInputTips(request, answer(request));
          });
}

// One call delivers both the direct path and the bus transit, whichever search type was asked for.
void SearchService::route(const RouteRequest& request) {
  respond({{"kind", "route"}, {"searchType", request.searchType}, {"origin", toJson(request.origin)},
           {"destination", toJson(request.destination)}, {"city", request.city},
           {"requireExtension", request.requireExtension}},
          [request](SearchService& self) {
            if (self.delegate_.didRoute) self.delegate_.didRoute(request, answer(request));
          });
}

}  // namespace mapkit
