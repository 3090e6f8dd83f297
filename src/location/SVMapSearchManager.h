#pragma once

// SVMapSearchManager: one search of the place search service behind a small
// object. The caller sets the parameters and the kind (searchType), names its
// owner with a success and a failure handler, and starts it; the answer is
// kept in the response of its kind and the success handler gets the manager,
// from which the caller reads it. The kinds:
//   2 place search by keywords (searchKeys; in "深圳市" without a city),
//   5 geocode of searchAddress, 6 reverse geocode of searchLocation (radius
//   poiRadius, 1000 m below 1; the address found goes to searchAddress),
//   9 input tips for searchKeys, 1, 3, 4, 8, 11, 13 and 14 nothing, every
//   other value a route search between startAnEnd's points in `city`.
// A failure calls the failure handler; earlier answers stay. Handlers are not
// called once their owner has gone, and a missing handler is simply skipped.
// Reusable: each start replaces the request; the search service object lives
// as long as the manager. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "location/FloatPoint.h"
#include "platform/map/SearchTypes.h"

namespace mapkit {
class SearchService;
}

class SVMapSearchManager : public std::enable_shared_from_this<SVMapSearchManager> {
 public:
  using Handler = std::function<void(SVMapSearchManager& manager)>;
  static constexpr const char* kDefaultCity = "深圳市";
  static constexpr int kDefaultPoiRadius = 1000;
  enum SearchType { kPlaceSearch = 2, kGeocode = 5, kReGeocode = 6, kInputTips = 9 };

  static std::shared_ptr<SVMapSearchManager> create();
  ~SVMapSearchManager();

  // The owner, held weakly, and its handlers (either may be empty).
  void setDelegate(std::weak_ptr<void> owner, Handler success, Handler failure);

  int searchType = 0;
  std::string city;
  std::string searchKeys;
  std::string searchAddress;
  mapkit::Coordinate searchLocation;
  int poiRadius = 0;
  std::pair<FloatPoint, FloatPoint> startAnEnd;  // (start, end); x latitude, y longitude
  bool requireExtension = false;
  int strategy = 0;  // kept for the caller

  std::optional<mapkit::PlaceSearchResponse> placeResponse;
  std::optional<mapkit::RouteResponse> navigationResponse;
  std::optional<mapkit::InputTipsResponse> tipsResponse;
  std::optional<mapkit::GeocodeResponse> geocodeResponse;
  std::optional<mapkit::ReGeocodeResponse> reGeocodeResponse;

  // The first geocode of the last geocode answer; none when it found nothing.
  std::optional<mapkit::Geocode> firstGeocode() const;

  void startSearch();
  void searchPlaceByAddress(const std::string& keywords);
  void searchLocationByAddress(const std::string& address);
  void searchAddressBylocation(mapkit::Coordinate location);
  void searchTipsByKeyWords(const std::string& keywords);
  void navigationFromTo(FloatPoint start, FloatPoint end, const std::string& inCity);

  // The search service object, made on first use.
  std::shared_ptr<mapkit::SearchService> sureSearch();

 private:
  SVMapSearchManager() = default;
  void backSelf(const Handler& handler);

  std::weak_ptr<void> owner_;
  bool hasOwner_ = false;
  Handler success_, failure_;
  std::shared_ptr<mapkit::SearchService> search_;
};
