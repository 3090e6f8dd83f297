/*
 * Follows the device through an off-screen map and reports its position to the location service. A
 * fix enters at didUpdateLocation(), which stores it and may test the parents' ranges, while a
 * repeating timer drives sendToSever(), which reads the stored fix. Both paths look up an address
 * first and upload from the answer. reset() raises generation_, and the callbacks of uploads,
 * alerts and range fetches compare it with the number they started with, so answers from before a
 * reset are dropped. The same map also draws snapshots, one at a time from a queue.
 */
#include "location/engine/SVCommontMapManager.h"

#include <cmath>
#include <cstdio>

#include "location/SVCSCPMapView.h"
#include "location/SVMapSearchManager.h"
#include "location/SVPlace.h"
#include "location/SVUserInfoSingenton.h"
#include "location/api/LocationApi.h"
#include "location/api/SVCPOutPut.h"
#include "platform/map/MapView.h"
#include "platform/map/SearchService.h"
#include "platform/net/http/HttpRequest.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/dispatch/Timer.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/get/SVKECSGetRequest.h"

namespace {

constexpr double kEngineMapWidth = 320;


void appendParentId(std::string& ids, const rt::Json& id) {
  // Called for 12 and then 34 on an empty string, this builds "12,34".
  if (!ids.empty()) ids += ",";
  ids += std::to_string(rt::longLongValue(id));
}

}  // namespace

std::shared_ptr<SVCommontMapManager> SVCommontMapManager::create() {
  auto engine = std::make_shared<SVCommontMapManager>();
  engine->init();
  return engine;
}

void SVCommontMapManager::init() {
  map_ = mapkit::MapView::create({{0, 0}, {kEngineMapWidth, kMapHeight}});
  std::weak_ptr<SVCommontMapManager> weak = weak_from_this();
  mapkit::MapView::Delegate delegate;
  delegate.viewForAnnotation = [](mapkit::MapView&, const std::shared_ptr<mapkit::Annotation>&) {
    return std::shared_ptr<mapkit::AnnotationView>();  // the default marker
  };
  // The engine follows the device through its off-screen map's user tracking.
  delegate.didUpdateUserLocation = [weak](mapkit::MapView&, const geo::Location& location, bool updating) {
    auto self = weak.lock();
    // Calls with updating false are ignored: they neither move the stored position nor count as a
    // fix.
    if (self && updating) self->didUpdateLocation(location);
  };
  // Set before the user location is switched on, so that the first fix already has a receiver.
  map_->setDelegate(std::move(delegate));
  map_->setDistanceFilter(kDistanceFilter);
  map_->setShowsUserLocation(true);
  transport_ = [](const std::string& url) {
    // A started request keeps itself until its end; the reply is not read.
    net::HttpRequest::requestWithURL(url)->startAsynchronous();
  };
}

SVCommontMapManager::~SVCommontMapManager() {
  // The timer repeats, so it is ended with the engine; a tick that still came would find the weak
  // reference empty.
  if (t_) t_->invalidate();
}

void SVCommontMapManager::autoSendCurrentPositionUser(int userId, const std::string& sendToIds, int timeInterval,
                                                      int distance) {
  sendTime_ = timeInterval;
  // Holds until the first tick that has a fix, when sendToSever() puts the value of thresholdFor()
  // in its place.
  sendDistance_ = distance;
  autoSendPositon_ = true;
  uid_ = userId;
  sendIds_ = sendToIds;
  // Ending the old timer first makes a second call change the user and interval instead of adding
  // a second sender.
  if (t_) t_->invalidate();
  std::weak_ptr<SVCommontMapManager> weak = weak_from_this();
  // An interval of zero or less becomes one second. sendToSever() applies the same lower bound
  // when it divides by the interval.
  t_ = rt::Timer::create(std::chrono::seconds(std::max(1, sendTime_)), true, nullptr, [weak] {
    if (auto self = weak.lock()) self->sendToSever();
  });
}

void SVCommontMapManager::stopAutoSend() {
  // Only the timer goes; the user, the ids and the last uploaded position stay until reset().
  if (t_) t_->invalidate();
  t_.reset();
}

bool SVCommontMapManager::isSending() const { return t_ && t_->isValid(); }

void SVCommontMapManager::reset() {
  stopAutoSend();
  autoSendPositon_ = false;
  uid_ = 0;
  sendIds_.clear();
  preUpLoc_.reset();
  safeRegionSetByParents_.reset();
  // Must be cleared here: the callback of a fetch from before the reset returns before it reaches
  // its own clearing, and the next session would then never ask for its ranges.
  fetchingRegions_ = false;
  enablePost_.clear();
  selectIds_.clear();
  safeRegionSendIds_.clear();
  // Searches under way are not cancelled; this number is what makes their late answers count for
  // nothing. The last fix, the count of fixes and the waiting snapshots survive a reset.
  ++generation_;
}

// Takes the metres moved since the last upload per second of the send interval and returns the
// distance needed for the next one. Upper bounds are exclusive, so 499 gives 3000 and 500 gives
// 5000. At an interval of 10 s, a move of 4000 m gives 400 and is sent, while 12000 m gives 1200,
// needs 15000 and waits.
int SVCommontMapManager::thresholdFor(int g) {
  if (g < 500) return 3000;
  if (g < 900) return 5000;
  if (g < 4800) return 15000;
  if (g < 10000) return 42000;
  if (g < 20000) return 90000;
  if (g < 50000) return 200000;
  if (g < 120000) return 500000;
  return 800000;
}

void SVCommontMapManager::send(const std::string& url) const {
  if (transport_) transport_(url);
}

void SVCommontMapManager::sendToSever() {
  if (!autoSendPositon_ || !userLoc_) return;
  const mapkit::Coordinate current = userLoc_->coordinate;
  // Before the first upload the distance is measured from (0, 0). From a place such as (22.63,
  // 114.04) that is over 12,000 km, above the largest threshold, so the first fix is sent.
  const double d = geo::distanceMetres(current, preUpLoc_.value_or(mapkit::Coordinate{0, 0}));
  const int g = static_cast<int>(static_cast<long long>(d) / std::max(1, sendTime_));
  sendDistance_ = thresholdFor(g);
  if (d < sendDistance_) return;
  // Recorded before the address search, so that the next tick does not send the same move while
  // the search runs. It stays recorded if the search fails, and the next upload then waits for a
  // further move.
  preUpLoc_ = current;
  // The upload carries the position of this tick, not of the answer. Single precision shows in the
  // last decimals: 114.03754 is sent as 114.037537.
  const float latitude = static_cast<float>(current.latitude);
  const float longitude = static_cast<float>(current.longitude);
  std::weak_ptr<SVCommontMapManager> weak = weak_from_this();
  const unsigned generation = generation_;
  searchAddressBy(
      current, true,
      [weak, generation, latitude, longitude](const SVLocationModel& found) {
        auto self = weak.lock();
        if (!self || generation != self->generation_) return;
        // The user signed in now: the engine's start may date from another.
        const int userId = SVUserInfoSingenton::shareUserInfo()->userId();
        // Id 0 counts as nobody signed in, so an upload whose user signed out during the search is
        // dropped.
        if (userId == 0) return;
        auto user = SVUserInfoSingenton::shareUserInfo();
        self->send(LocationApi::baseAddress() + "/location/upload?userId=" + std::to_string(userId) +
                   "&latitude=" + LocationApi::decimal(latitude) + "&longitude=" + LocationApi::decimal(longitude) +
                   "&address=" + SVKECSGetRequest::encodeArgument(found.address) +
                   "&type=0&addressType=1&termType=2&" +
                   LocationApi::escapedOAuthKeys(user->access_token(), user->openId()));
      },
      nullptr);
}

void SVCommontMapManager::searchAddressBy(mapkit::Coordinate coordinate, bool needExtention, LocationBlock success,
                                          FailedBlock failed) {
  // With neither callback nobody could receive the answer, so no search is made.
  if (!success && !failed) return;
  // One search object per request, so that each answer reaches its own callbacks.
  auto search = mapkit::SearchService::create();
  // The list keeps the search alive until its answer; finish() takes it out again.
  searches_.push_back(search);
  std::weak_ptr<SVCommontMapManager> weak = weak_from_this();
  // A bare pointer, used only for comparison: the delegate belongs to the search, and a shared_ptr
  // captured in it would keep the search alive through itself.
  const mapkit::SearchService* key = search.get();
  auto finish = [weak, key] {
    auto self = weak.lock();
    if (!self) return;
    std::erase_if(self->searches_, [key](const auto& s) { return s.get() == key; });
  };
  mapkit::ReGeocodeRequest request;
  request.searchType = 6;
  request.location = {static_cast<float>(coordinate.latitude), static_cast<float>(coordinate.longitude)};
  request.radius = kGeocodeRadius;
  request.requireExtension = needExtention;
  mapkit::SearchService::Delegate delegate;
  delegate.didReGeocode = [success, finish, request](const mapkit::ReGeocodeRequest&,
                                                     const mapkit::ReGeocodeResponse& response) {
    SVLocationModel model;
    // The model carries the point that was asked for, at single precision, not one from the
    // response.
    model.laction = request.location;
    model.address = response.formattedAddress;
    model.city = response.city;
    model.brefAddress = SVCSCPMapView::shortAddress(model.address);
    model.extensionInfo = response.pois;
    finish();
    if (success) success(model);
  };
  delegate.didFail = [failed, finish](const rt::Status& error) {
    finish();
    if (failed) failed(error);
  };
  search->setDelegate(std::move(delegate));
  search->reGeocode(request);
}

void SVCommontMapManager::didUpdateLocation(const geo::Location& location) {
  SVUserInfoSingenton::shareUserInfo()->setUserLocation(location.coordinate);
  // Stored before the range test below, which reads the position from here.
  userLoc_ = location;
  // The first fix alone fills in the user's address and city. A failed search is not repeated,
  // because the count moves on regardless.
  if (updates_ == 0) {
    searchAddressBy(
        location.coordinate, false,
        [](const SVLocationModel& found) {
          auto user = SVUserInfoSingenton::shareUserInfo();
          user->setUserAddress(found.address);
          user->setCity(found.city);
        },
        nullptr);
  }
  ++updates_;
  if (canSendMessage_) getSafeRegionByUserId(SVUserInfoSingenton::shareUserInfo()->userId());
}

void SVCommontMapManager::setSafeRegionSetByParents(const rt::Json& ranges) {
  // Anything but an array becomes an empty list, which still counts as known ranges:
  // getSafeRegionByUserId() will not ask for them again until a reset.
  safeRegionSetByParents_ = ranges.is_array() ? ranges : rt::Json::array();
  // One flag per range: ranges that came later start as "inside".
  if (enablePost_.size() < safeRegionSetByParents_->size()) enablePost_.resize(safeRegionSetByParents_->size(), true);
}

void SVCommontMapManager::getSafeRegionByUserId(int userId) {
  // Once the ranges are known, each later fix is tested against this copy without a request.
  if (safeRegionSetByParents_) {
    sendSpealiyLocation();
    return;
  }
  // Fixes can arrive faster than the reply; the flag keeps them from starting further fetches.
  if (fetchingRegions_ || userId == 0) return;
  fetchingRegions_ = true;
  std::weak_ptr<SVCommontMapManager> weak = weak_from_this();
  const unsigned generation = generation_;
  // The client needs no owner here, since its request keeps it alive until the end.
  SVCPOutPut::create()->getSafeRegion(
      userId, 1,
      [weak, generation](const std::string& body) {
        auto self = weak.lock();
        if (!self || generation != self->generation_) return;
        self->fetchingRegions_ = false;
        auto reply = rt::readJson(body);
        if (!reply.ok()) rt::Log::warn("location engine: the ranges reply is unreadable: {}", reply.status().message());
        // A reply without a list of ranges is asked again at the next fix.
        if (!reply.ok() || !reply->is_object() || !reply->contains("data") || !(*reply)["data"].is_array()) return;
        self->setSafeRegionSetByParents((*reply)["data"]);
        // The fix that started the fetch has not been tested yet, so the test runs as soon as the
        // ranges are in.
        self->sendSpealiyLocation();
      },
      [weak, generation](const rt::Status&) {
        auto self = weak.lock();
        // A connection error only frees the flag; the next fix then tries again.
        if (self && generation == self->generation_) self->fetchingRegions_ = false;
      });
}

void SVCommontMapManager::sendSpealiyLocation() {
  if (!safeRegionSetByParents_) return;
  const mapkit::Coordinate current = userLoc_ ? userLoc_->coordinate : mapkit::Coordinate{0, 0};
  // Collected afresh for each test, so parents whose ranges are crossed at the same fix share one
  // alert per direction.
  selectIds_.clear();
  safeRegionSendIds_.clear();
  const auto& ranges = *safeRegionSetByParents_;
  for (size_t i = 0; i < ranges.size() && i < enablePost_.size(); ++i) {
    const auto& range = ranges[i];
    const mapkit::Coordinate centre{rt::doubleValue(rt::valueForKey(range, "latitude")),
                                    rt::doubleValue(rt::valueForKey(range, "longitude"))};
    if (centre.latitude == 0 && centre.longitude == 0) break;
    const double distance = geo::distanceMetres(current, centre);
    const int radius = rt::intValue(rt::valueForKey(range, "radius"));
    // Only a change of side counts. With a radius of 500, a distance of 501 adds the parent to the
    // left list and clears the flag, 600 at the next fix adds nothing, and 480 adds the parent to
    // the back list and sets the flag again. Exactly 500 is inside.
    if (distance > radius) {
      if (enablePost_[i]) {
        appendParentId(selectIds_, rt::valueForKey(range, "userId"));
        // Changed at the decision, not after the upload, so that fixes arriving during the address
        // search do not raise the alert again.
        enablePost_[i] = false;
      }
    } else if (!enablePost_[i]) {
      appendParentId(safeRegionSendIds_, rt::valueForKey(range, "userId"));
      enablePost_[i] = true;
    }
  }
  // The address search is made only when some range was crossed, not at each fix.
  if (!selectIds_.empty() || !safeRegionSendIds_.empty()) getUserAddress(current, selectIds_, safeRegionSendIds_);
}

void SVCommontMapManager::getUserAddress(mapkit::Coordinate point, std::string leftIds, std::string backIds) {
  // One search per alert, carrying its own parents: a later test does not
  // overwrite the ids of an alert still waiting for its address.
  auto search = SVMapSearchManager::create();
  // Keeps the search alive until done() removes it.
  alertSearches_.push_back(search);
  search->searchType = SVMapSearchManager::kReGeocode;
  search->searchLocation = point;
  std::weak_ptr<SVCommontMapManager> weak = weak_from_this();
  const unsigned generation = generation_;
  auto done = [weak, generation, leftIds, backIds](SVMapSearchManager& manager, bool found) {
    auto self = weak.lock();
    if (!self) return;
    // Removed before the generation test, so that searches from before a reset are let go as well.
    std::erase_if(self->alertSearches_, [&](const auto& s) { return s.get() == &manager; });
    if (generation != self->generation_) return;
    if (found) {
      self->userAddress_ = manager.reGeocodeResponse ? manager.reGeocodeResponse->formattedAddress : "";
      self->sendAlerts(self->userAddress_, true, leftIds, backIds);
    } else {
      // An alert matters more than its address: when the search fails it still goes out, with the
      // placeholder text, and userAddress_ keeps its earlier value.
      self->sendAlerts(kUnknownAddress, false, leftIds, backIds);
    }
  };
  search->setDelegate(
      weak_from_this(), [done](SVMapSearchManager& m) { done(m, true); },
      [done](SVMapSearchManager& m) { done(m, false); });
  search->startSearch();
}

void SVCommontMapManager::sendAlerts(const std::string& address, bool addressKnown, const std::string& leftIds,
                                     const std::string& backIds) {
  const int userId = SVUserInfoSingenton::shareUserInfo()->userId();
  if (userId == 0) return;
  auto user = SVUserInfoSingenton::shareUserInfo();
  // The newest fix, which may be later than the point whose address was looked up.
  const mapkit::Coordinate current = userLoc_ ? userLoc_->coordinate : mapkit::Coordinate{0, 0};
  const std::string head = LocationApi::baseAddress() + "/location/upload?userId=" + std::to_string(userId) +
                           "&latitude=" + LocationApi::decimal(current.latitude) +
                           "&longitude=" + LocationApi::decimal(current.longitude) +
                           "&address=" + SVKECSGetRequest::encodeArgument(address);
  const std::string oauth = LocationApi::escapedOAuthKeys(user->access_token(), user->openId());
  // Both forms carry the same parameters and differ only in where sendUserIds stands. An empty id
  // list sends nothing, so a crossing in one direction makes one upload.
  auto alert = [&](int type, const std::string& ids) {
    if (ids.empty()) return;
    const std::string t = std::to_string(type);
    const std::string escapedIds = SVKECSGetRequest::encodeArgument(ids);
    if (addressKnown) {
      send(head + "&type=" + t + "&addressType=1&termType=2&sendUserIds=" + escapedIds + "&" + oauth);
    } else {
      send(head + "&type=" + t + "&sendUserIds=" + escapedIds + "&addressType=1&termType=2&" + oauth);
    }
  };
  // Type 2 reports leaving and type 1 coming back; with several ranges one fix can cause both.
  alert(2, leftIds);
  alert(1, backIds);
}

void SVCommontMapManager::regionForLatitude(double latitude, double longitude, const std::string& userId,
                                            ImageBlock completeBlock) {
  std::weak_ptr<SVCommontMapManager> weak = weak_from_this();
  // The request joins the queue in a main-queue block, where takeImage() also runs, so the two do
  // not interleave. If the engine is gone by then, the callback is not called.
  rt::mainQueue()->async([weak, request = SnapshotRequest{latitude, longitude, userId, std::move(completeBlock)}] {
    auto self = weak.lock();
    if (!self) return;
    self->snapshots_.push_back(request);
    if (!self->snapshotInProgress_) self->startNextSnapshot();
  });
}

void SVCommontMapManager::startNextSnapshot() {
  if (snapshots_.empty()) return;
  // A filled value marks the map as busy until takeImage() clears it; requests that arrive
  // meanwhile only queue.
  snapshotInProgress_ = std::move(snapshots_.front());
  snapshots_.pop_front();
  const mapkit::Coordinate centre{snapshotInProgress_->latitude, snapshotInProgress_->longitude};
  auto place = std::make_shared<SVPlace>(centre, "", "");
  place->setUserId(snapshotInProgress_->userId);
  // The map is shared by all snapshots, and the marker of the previous one would otherwise appear
  // in this picture.
  map_->removeAnnotations(map_->annotations());
  map_->addAnnotation(place);
  map_->setRegion(mapkit::regionWithDistances(centre, kSnapshotNorthSouthMetres, kSnapshotEastWestMetres));
  std::weak_ptr<SVCommontMapManager> weak = weak_from_this();
  // The picture is taken in a later turn of the main queue, which gives the map a chance to take
  // in the new marker and region first.
  rt::mainQueue()->async([weak] {
    if (auto self = weak.lock()) self->takeImage();
  });
}

void SVCommontMapManager::takeImage() {
  if (!snapshotInProgress_) return;
  auto image = map_->snapshot();
  // The request ends here on every path: its callback is taken out and run
  // once, and the next request starts.
  ImageBlock block = std::move(snapshotInProgress_->block);
  // Cleared before the callback runs. If the callback asks for another snapshot, that request
  // arrives through the main queue and takes its place behind those already waiting.
  snapshotInProgress_.reset();
  if (block) block(image);
  startNextSnapshot();
}
