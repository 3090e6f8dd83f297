#pragma once

// SVUserInfoSingenton: the location feature's shared state. Here it takes the
// location pushes of the IM core: it observes "TCPLocationNotification" (the
// push's content as text or bytes, a JSON object with "actionType",
// "userId", "time", "latitude", "longitude", "phone"); an actionType of 1
// (entered a safe range), 2 (left it) or 3 (safety alarm) from another user
// is a location message: it is kept as the last one and announced with
// "SVLocationMessageNotification" (the message as user info) on the posting
// thread.
//
// It also holds the user's saved location settings: doWorkFromSetting
// schedules getMapSet on the main queue 1.0 s later, which marks the location
// engine started and applies the map-settings file Documents/<user id>_
// mapSetting.plist (a dictionary of booleans "message", "warning", "private")
// when it exists and holds an entry: safe-range notices, safety alarms and
// auto-send (the opposite of "private"). A missing, empty or unreadable file
// applies nothing, so auto-send stays off. Non-boolean values read as false.
//
// One per process (shareUserInfo), observing from its creation; dropped by a
// singleton reset. Pushes arrive on the push module's queue; the last message
// is guarded by a mutex. Content that is not such JSON is ignored.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/location/Coordinate.h"
#include "platform/runtime/core/Json.h"

namespace rt {
struct Notification;
}

class SVUserInfoSingenton : public std::enable_shared_from_this<SVUserInfoSingenton> {
 public:
  static constexpr const char* kLocationPushNotification = "TCPLocationNotification";
  static constexpr const char* kLocationMessageNotification = "SVLocationMessageNotification";

  static std::shared_ptr<SVUserInfoSingenton> shareUserInfo();
  ~SVUserInfoSingenton();

  void getMessage(const rt::Notification& notification);
  void doLoctionMessage(const rt::Json& message);
  // The last location message taken, if any.
  std::optional<rt::Json> lastLocationMessage() const;

  // Applies the saved map settings 1.0 s later (getMapSet on the main queue).
  void doWorkFromSetting();
  void getMapSet();
  // The map-settings file of the signed-in user; empty without one.
  std::filesystem::path getSaveMapSettingPath() const;

  // The device's last position seen on a map.
  void setUserLocation(geo::Coordinate location);
  std::optional<geo::Coordinate> userLocation() const;

  bool engineStarted() const;
  bool allowSendMessage() const;
  bool allowSendWarning() const;
  bool autoSendLocation() const;
  void setAllowSendMessage(bool allow);
  void setAllowSendWarning(bool allow);
  void setAutoSendLocation(bool autoSend);

 private:
  void init();

  mutable std::mutex mutex_;  // guards lastMessage_ and userLocation_
  std::optional<rt::Json> lastMessage_;
  std::optional<geo::Coordinate> userLocation_;
  bool engineStarted_ = false;  // the fields below are used on the main queue
  bool allowSendMessage_ = false;
  bool allowSendWarning_ = false;
  bool autoSendLocation_ = false;
};

// Start-up installation of the location services (the singleton above).
void installLocationServices();
