#pragma once

// SVCommontMapManager: the location engine, one per process (the location
// singleton makes it and keeps it). It follows the device's position (its
// off-screen map's user tracking, filtering at 100 m) and from it
// - uploads the position every `sendTime` seconds once the user is at least
//   the threshold (3000 m at the 600 s interval) from the last upload, with the
//   address found for it (no address, no upload);
// - tests the position against the safe ranges the user's parents drew
//   (fetched once per user; one flag per range, "inside") and uploads an alert
//   to the parents whose range the user left (type 2) or came back into
//   (type 1), with the address, or " " when none is found;
// - keeps the position, address and city in the location singleton;
// - renders map pictures of a point, one at a time, in the order asked.
//
// Uploads carry the signed-in user's id, taken when they are sent, and every
// query value escaped once. reset() (at logout) stops auto-send and forgets the
// user's ranges and last upload, so the next user starts afresh.
//
// Main thread, except regionForLatitude, which may be called from any thread
// (its work and its callback run on the main queue). Request failures are
// dropped: the next tick or fix tries again.

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "location/SVLocationModel.h"
#include "platform/location/LocationManager.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

namespace mapkit {
class MapView;
class SearchService;
}  // namespace mapkit
namespace rt {
class Timer;
}
namespace ui {
class Image;
}
class SVMapSearchManager;

class SVCommontMapManager : public std::enable_shared_from_this<SVCommontMapManager> {
 public:
  using ImageBlock = std::function<void(const std::shared_ptr<ui::Image>& image)>;
  using LocationBlock = std::function<void(const SVLocationModel& location)>;
  using FailedBlock = std::function<void(const rt::Status& error)>;
  // Sends one upload address as it is; the default is a plain GET whose reply is dropped.
  using Transport = std::function<void(const std::string& url)>;

  static constexpr double kDistanceFilter = 100;
  static constexpr double kMapHeight = 160;
  static constexpr double kSnapshotEastWestMetres = 2800;
  static constexpr double kSnapshotNorthSouthMetres = 1400;
  static constexpr double kGeocodeRadius = 1000;
  static constexpr const char* kUnknownAddress = " ";

  static std::shared_ptr<SVCommontMapManager> create();
  // Use create(); public for make_shared only.
  SVCommontMapManager() = default;
  ~SVCommontMapManager();

  const std::shared_ptr<mapkit::MapView>& map() const { return map_; }

  void autoSendCurrentPositionUser(int userId, const std::string& sendToIds, int timeInterval, int distance);
  void stopAutoSend();
  // Logout: auto-send off, and the user's uploads, ranges and flags forgotten.
  void reset();
  bool autoSendPositon() const { return autoSendPositon_; }
  bool isSending() const;
  int uid() const { return uid_; }
  const std::string& sendIds() const { return sendIds_; }
  int sendTime() const { return sendTime_; }
  int sendDistance() const { return sendDistance_; }

  void setCanSendMessage(bool can) { canSendMessage_ = can; }
  bool canSendMessage() const { return canSendMessage_; }
  // Kept only: no behaviour of the engine depends on it.
  void setCanSendWarning(bool can) { canSendWarning_ = can; }
  bool canSendWarning() const { return canSendWarning_; }

  // The periodic upload, on each tick of the timer.
  void sendToSever();
  // The threshold in metres for an average speed of `metresPerSecond`.
  static int thresholdFor(int metresPerSecond);

  void getSafeRegionByUserId(int userId);
  void sendSpealiyLocation();
  // The ranges as the service gave them; flags are added for new ranges.
  void setSafeRegionSetByParents(const rt::Json& ranges);
  const std::optional<rt::Json>& safeRegionSetByParents() const { return safeRegionSetByParents_; }
  const std::vector<bool>& enablePost() const { return enablePost_; }

  void searchAddressBy(mapkit::Coordinate coordinate, bool needExtention, LocationBlock success, FailedBlock failed);

  // A picture of the map around the point (2800 m east-west, 1400 m
  // north-south) with a marker for `userId`. Pictures are taken one at a
  // time in the order asked; each callback runs once, on the main queue.
  void regionForLatitude(double latitude, double longitude, const std::string& userId, ImageBlock completeBlock);

  // What the map's user tracking hands over.
  void didUpdateLocation(const geo::Location& location);
  std::optional<geo::Location> userLoc() const { return userLoc_; }

  void setTransport(Transport transport) { transport_ = std::move(transport); }

 private:
  struct SnapshotRequest {
    double latitude = 0, longitude = 0;
    std::string userId;
    ImageBlock block;
  };

  void init();
  void getUserAddress(mapkit::Coordinate point, std::string leftIds, std::string backIds);
  void sendAlerts(const std::string& address, bool addressKnown, const std::string& leftIds,
                  const std::string& backIds);
  void send(const std::string& url) const;
  void startNextSnapshot();
  void takeImage();

  std::shared_ptr<mapkit::MapView> map_;
  std::optional<geo::Location> userLoc_;
  std::optional<mapkit::Coordinate> preUpLoc_;
  bool autoSendPositon_ = false;
  int uid_ = 0;
  std::string sendIds_;
  int sendTime_ = 0;
  int sendDistance_ = 0;
  std::shared_ptr<rt::Timer> t_;
  std::optional<rt::Json> safeRegionSetByParents_;
  bool fetchingRegions_ = false;
  std::vector<bool> enablePost_;
  std::string selectIds_, safeRegionSendIds_;
  std::string userAddress_;
  std::vector<std::shared_ptr<SVMapSearchManager>> alertSearches_;
  std::vector<std::shared_ptr<mapkit::SearchService>> searches_;
  bool canSendMessage_ = false;
  bool canSendWarning_ = false;
  long updates_ = 0;  // location updates seen; the first names the address and city
  std::deque<SnapshotRequest> snapshots_;
  std::optional<SnapshotRequest> snapshotInProgress_;
  unsigned generation_ = 0;  // moves with reset(), so replies for the previous user are dropped
  Transport transport_;
};
