#pragma once

// LocationManager: the stand-in of the phone's location manager. What the
// device "sees" is a script shared by every manager (setTrack(), the test
// hook): a track of fixes, each due a number of seconds after a manager
// starts, or a failure on cue. A started manager plays the track on the
// runtime's clock (rt::Clock, manual in tests) and hands each fix to its
// delegate on the main queue, unless it lies closer than the distance filter
// to the last fix handed over; a failure goes to the delegate's failure
// handler and the track goes on. A manager plays the track as it was when it
// started, one fix scheduled at a time. Stopping drops what is still due.
//
// Owned by its user (create()); a manager that goes away stops. Main thread.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/location/Coordinate.h"
#include "platform/runtime/core/Status.h"
#include "platform/runtime/dispatch/Clock.h"

namespace geo {

struct Location {
  Coordinate coordinate;
  double horizontalAccuracy = 10;  // metres
  double timestamp = 0;            // seconds since 1970, the clock's wall time when handed over
};

struct ScriptedFix {
  double atSeconds = 0;  // after the manager starts
  Coordinate coordinate;
  bool fails = false;  // a failure on cue instead of a fix
};

class LocationManager : public std::enable_shared_from_this<LocationManager> {
 public:
  static constexpr const char* kErrorDomain = "geo.LocationManager";
  static constexpr long kLocationUnknown = 0;
  static constexpr double kDistanceFilterNone = -1;

  struct Delegate {
    std::function<void(const std::vector<Location>& locations)> didUpdateLocations;
    std::function<void(const rt::Status& error)> didFail;
  };

  static std::shared_ptr<LocationManager> create();
  ~LocationManager();

  // The script every manager started from now on plays.
  static void setTrack(std::vector<ScriptedFix> track);
  static std::vector<ScriptedFix> track();

  void setDelegate(Delegate delegate);
  // Metres; kDistanceFilterNone hands over every fix.
  void setDistanceFilter(double metres);
  double distanceFilter() const { return distanceFilter_; }

  void startUpdatingLocation();
  void stopUpdatingLocation();
  bool isUpdating() const { return updating_; }
  // The last fix handed over.
  std::optional<Location> location() const { return last_; }

 private:
  LocationManager() = default;
  void scheduleNext();
  void deliver(const ScriptedFix& fix);

  Delegate delegate_;
  double distanceFilter_ = kDistanceFilterNone;
  bool updating_ = false;
  std::optional<Location> last_;
  // The track as it was at the start, the next fix to schedule, and when the manager started.
  std::vector<ScriptedFix> script_;
  std::size_t next_ = 0;
  rt::Clock::TimePoint startedAt_{};
};

}  // namespace geo
