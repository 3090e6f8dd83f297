/*
 * Turns the fields of the manager into requests and files the answers. startSearch picks a search
 * method by searchType; each method fills its request and sends it through the one service made by
 * sureSearch. The delegate set there stores an answer in its field, then backSelf hands the
 * manager to the owner's handler.
 */
#include "location/SVMapSearchManager.h"

#include "platform/map/SearchService.h"

// The constructor is private, so make_shared can't be used; shared ownership is required because
// sureSearch calls weak_from_this.
std::shared_ptr<SVMapSearchManager> SVMapSearchManager::create() {
  return std::shared_ptr<SVMapSearchManager>(new SVMapSearchManager());
}

SVMapSearchManager::~SVMapSearchManager() = default;

void SVMapSearchManager::setDelegate(std::weak_ptr<void> owner, Handler success, Handler failure) {
  owner_ = std::move(owner);
  // Set even for an empty owner, whose lock then fails in backSelf, so neither handler runs.
  hasOwner_ = true;
  success_ = std::move(success);
  failure_ = std::move(failure);
}

void SVMapSearchManager::backSelf(const Handler& handler) {
  if (!hasOwner_ || !handler) return;
  // The locked pointer keeps the owner alive until the handler returns.
  auto owner = owner_.lock();
  if (!owner) return;
  handler(*this);
}

std::optional<mapkit::Geocode> SVMapSearchManager::firstGeocode() const {
  if (!geocodeResponse || geocodeResponse->geocodes.empty()) return std::nullopt;
  return geocodeResponse->geocodes.front();
}

std::shared_ptr<mapkit::SearchService> SVMapSearchManager::sureSearch() {
  if (search_) return search_;
  search_ = mapkit::SearchService::create();
  // The manager owns the service and the service its delegate; a strong capture would close a
  // cycle and neither would be freed.
  std::weak_ptr<SVMapSearchManager> weak = weak_from_this();
  auto withSelf = [weak](auto store) {
    return [weak, store](const auto&, const auto& response) {
      if (auto self = weak.lock()) {
        // Stored before the handler runs, since the handler reads the answer from the manager.
        store(*self, response);
        self->backSelf(self->success_);
      }
    };
  };
  mapkit::SearchService::Delegate delegate;
  delegate.didPlaceSearch = withSelf([](SVMapSearchManager& s, const mapkit::PlaceSearchResponse& r) { s.placeResponse = r; });
  delegate.didRoute = withSelf([](SVMapSearchManager& s, const mapkit::RouteResponse& r) { s.navigationResponse = r; });
  delegate.didInputTips = withSelf([](SVMapSearchManager& s, const mapkit::InputTipsResponse& r) { s.tipsResponse = r; });
  delegate.didGeocode = withSelf([](SVMapSearchManager& s, const mapkit::GeocodeResponse& r) { s.geocodeResponse = r; });
  delegate.didReGeocode = withSelf([](SVMapSearchManager& s, const mapkit::ReGeocodeResponse& r) {
    s.reGeocodeResponse = r;
    // Overwrites the caller's input: a later kGeocode start searches this address unless a new one
    // is set.
    s.searchAddress = r.formattedAddress;
  });
  delegate.didFail = [weak](const rt::Status&) {
    if (auto self = weak.lock()) self->backSelf(self->failure_);
  };
  search_->setDelegate(std::move(delegate));
  return search_;
}

void SVMapSearchManager::startSearch() {
  switch (searchType) {
    case kPlaceSearch:
      searchPlaceByAddress(searchKeys);
      return;
    case kGeocode:
      searchLocationByAddress(searchAddress);
      return;
    case kReGeocode:
      searchAddressBylocation(searchLocation);
      return;
    case kInputTips:
      searchTipsByKeyWords(searchKeys);
      return;
    // These kinds send nothing, so neither handler is called.
    case 1:
    case 3:
    case 4:
    case 8:
    case 11:
    case 13:
    case 14:
      return;
    // Takes the initial searchType 0 too, so a start without a kind asks for a route.
    default:
      navigationFromTo(startAnEnd.first, startAnEnd.second, city);
  }
}

void SVMapSearchManager::searchPlaceByAddress(const std::string& keywords) {
  mapkit::PlaceSearchRequest request;
  // Sent as it stands, so a caller using this method directly sets searchType first.
  request.searchType = searchType;
  request.keywords = keywords;
  request.cities = {city.empty() ? std::string(kDefaultCity) : city};
  request.requireExtension = requireExtension;
  sureSearch()->placeSearch(request);
}

void SVMapSearchManager::searchLocationByAddress(const std::string& address) {
  mapkit::GeocodeRequest request;
  request.searchType = searchType;
  request.address = address;
  // Without a city the field stays unset; kDefaultCity serves the place search alone.
  if (!city.empty()) request.cities = {city};
  sureSearch()->geocode(request);
}

void SVMapSearchManager::searchAddressBylocation(mapkit::Coordinate location) {
  mapkit::ReGeocodeRequest request;
  request.searchType = searchType;
  // The service takes single-precision points.
  request.location = {static_cast<float>(location.latitude), static_cast<float>(location.longitude)};
  // 0 and negative values become 1000, while 1 or 500 is sent unchanged.
  request.radius = poiRadius < 1 ? kDefaultPoiRadius : poiRadius;
  request.requireExtension = requireExtension;
  sureSearch()->reGeocode(request);
}

void SVMapSearchManager::searchTipsByKeyWords(const std::string& keywords) {
  mapkit::InputTipsRequest request;
  request.searchType = searchType;
  request.keywords = keywords;
  if (!city.empty()) request.cities = {city};
  sureSearch()->inputTips(request);
}

void SVMapSearchManager::navigationFromTo(FloatPoint start, FloatPoint end, const std::string& inCity) {
  mapkit::RouteRequest request;
  request.searchType = searchType;
  request.origin = {start.x, start.y};
  request.destination = {end.x, end.y};
  request.city = inCity;
  request.requireExtension = requireExtension;
  sureSearch()->route(request);
}
