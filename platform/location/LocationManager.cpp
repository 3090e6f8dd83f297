/*
 * Replays a process-wide scripted track as location updates. Starting copies the track and notes
 * the time, and scheduleNext queues one fix. When that fix is due, the hand-over queues the
 * following one and gives the current one to deliver, which filters it and calls the delegate. A
 * track set during a run is picked up at the next start.
 */
#include "platform/location/LocationManager.h"

#include <algorithm>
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
  // One fix is scheduled at a time, each when the one before is handed over,
  // at its time after the start: a long track costs one timer, not one per fix.
  script_ = track();
  next_ = 0;
  startedAt_ = rt::Clock::shared().now();
  scheduleNext();
}

void LocationManager::scheduleNext() {
  if (next_ >= script_.size()) return;
  std::weak_ptr<LocationManager> weak = weak_from_this();
  auto handOver = [weak] {
    auto self = weak.lock();
    // Checked again because a block on the main queue can run after a stop or after the manager is
    // gone.
    if (!self || !self->updating_ || self->next_ >= self->script_.size()) return;
    // A copy, since the delegate may stop the updates and so clear script_ while the fix is in
    // use.
    const ScriptedFix fix = self->script_[self->next_++];
    // Queued before the delivery, so a stop made by the delegate also covers the fix just
    // scheduled.
    self->scheduleNext();
    self->deliver(fix);
  };
  const double at = script_[next_].atSeconds;
  // Even a fix due at once goes through the queue, so the delegate is not called from inside
  // startUpdatingLocation.
  if (at <= 0) {
    rt::mainQueue()->async(std::move(handOver));
    return;
  }
  // Counted from the start, so delays do not add up: for a fix at 5 seconds with 2 gone, the wait
  // is 3. An overdue fix waits zero.
  const auto due = startedAt_ + rt::seconds(at);
  rt::performAfterDelay(weak, std::max(due - rt::Clock::shared().now(), rt::Clock::Duration::zero()),
                        std::move(handOver));
}

void LocationManager::stopUpdatingLocation() {
  updating_ = false;
  script_.clear();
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
  // Measured from the last position delivered, so small steps add up. With a filter of 10 and
  // fixes at 0, 6 and 12 metres along a line, the second is dropped and the third delivered.
  if (last_ && distanceFilter_ > 0 && distanceMetres(last_->coordinate, fix.coordinate) < distanceFilter_) return;
  Location location;
  location.coordinate = fix.coordinate;
  location.timestamp =
      std::chrono::duration<double>(rt::Clock::shared().wallNow().time_since_epoch()).count();
  last_ = location;
  if (delegate_.didUpdateLocations) delegate_.didUpdateLocations({location});
}

}  // namespace geo
