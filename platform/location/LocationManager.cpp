#include "platform/location/LocationManager.h"

#include <chrono>
#include <mutex>

#include "platform/runtime/core/UntilExit.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/ResetHook.h"
#include "platform/runtime/dispatch/RunLoop.h"

namespace geo {

namespace {

struct TrackSlot {
  std::mutex mutex;  // guards track
  std::vector<ScriptedFix> track;
};

struct TrackHook {
  rt::ResetHook hook{[] {
    auto& slot = rt::untilExit<TrackSlot>();
    std::lock_guard<std::mutex> guard(slot.mutex);
    slot.track.clear();
  }};
};

TrackSlot& trackSlot() {
  rt::untilExit<TrackHook>().hook.arm();
  return rt::untilExit<TrackSlot>();
}

}  // namespace

std::shared_ptr<LocationManager> LocationManager::create() {
  return std::shared_ptr<LocationManager>(new LocationManager());
}

LocationManager::~LocationManager() { rt::cancelPreviousPerformRequests(this); }

void LocationManager::setTrack(std::vector<ScriptedFix> track) {
  auto& slot = trackSlot();
  std::lock_guard<std::mutex> guard(slot.mutex);
  slot.track = std::move(track);
}

std::vector<ScriptedFix> LocationManager::track() {
  auto& slot = trackSlot();
  std::lock_guard<std::mutex> guard(slot.mutex);
  return slot.track;
}

void LocationManager::setDelegate(Delegate delegate) { delegate_ = std::move(delegate); }

void LocationManager::setDistanceFilter(double metres) { distanceFilter_ = metres; }

void LocationManager::startUpdatingLocation() {
  if (updating_) return;
  updating_ = true;
  std::weak_ptr<LocationManager> weak = weak_from_this();
  for (const auto& fix : track()) {
    if (fix.atSeconds <= 0) {
      rt::mainQueue()->async([weak, fix] {
        if (auto self = weak.lock()) self->deliver(fix);
      });
      continue;
    }
    rt::performAfterDelay(weak, rt::seconds(fix.atSeconds), [weak, fix] {
      if (auto self = weak.lock()) self->deliver(fix);
    });
  }
}

void LocationManager::stopUpdatingLocation() {
  updating_ = false;
  rt::cancelPreviousPerformRequests(this);
}

void LocationManager::deliver(const ScriptedFix& fix) {
  if (!updating_) return;
  if (fix.fails) {
    if (delegate_.didFail) {
      delegate_.didFail(rt::Status::Error(kErrorDomain, kLocationUnknown, "the position is unknown"));
    }
    return;
  }
  if (last_ && distanceFilter_ > 0 && distanceMetres(last_->coordinate, fix.coordinate) < distanceFilter_) return;
  Location location;
  location.coordinate = fix.coordinate;
  location.timestamp =
      std::chrono::duration<double>(rt::Clock::shared().wallNow().time_since_epoch()).count();
  last_ = location;
  if (delegate_.didUpdateLocations) delegate_.didUpdateLocations({location});
}

}  // namespace geo
