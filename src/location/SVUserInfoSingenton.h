#pragma once

// SVUserInfoSingenton: the location feature's shared state: the signed-in
// user's id and OAuth values for the location requests (cached, looked up
// again after "USER_LOGOUT"), the user's bound parents (fetched when first
// read), the device's position, address and city, and the owner of the
// location engine.
//
// It takes the location pushes of the IM core: it observes
// "TCPLocationNotification" (the push's content as text or bytes, a JSON
// object with "actionType", "userId", "time", "latitude", "longitude",
// "phone"); an actionType of 1 (entered a safe range), 2 (left it) or 3
// (safety alarm) about another user is a location message: it is stored in
// the signed-in user's cp.db, kept as the last one and announced with
// "SVLocationMessageNotification" (the message as user info) on the posting
// thread. Content that is not such JSON is ignored, and so is a push past
// the bounds of a push (kPushLimits: a small object, read without building
// anything deeper) or about an id that is no user (pushUserId); each refusal
// is logged with its reason. A phone longer than kMaxPhoneBytes is dropped
// from the message, a time that is no short number reads as 0.
//
// It also holds the user's saved location settings: doWorkFromSetting
// schedules getMapSet on the main queue 1.0 s later, which makes the engine
// and applies the map-settings file Documents/<user id>_mapSetting.plist (a
// dictionary of booleans "message", "warning", "private") when it exists and
// holds an entry: safe-range tests, safety alarms and auto-send (the opposite
// of "private"). A missing, empty or unreadable file applies nothing, so
// auto-send stays off. Non-boolean values read as false. Logging out stops
// auto-send and resets the engine, so the next user's settings start it
// afresh under that user.
//
// One per process (shareUserInfo), observing from its creation; dropped by a
// singleton reset. Pushes arrive on the push module's queue; the cached
// values are guarded by a mutex. The engine side runs on the main queue.

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <cstddef>
#include <vector>
#include <cstdint>

#include "platform/location/Coordinate.h"
#include "platform/runtime/core/Json.h"

namespace rt {
struct Notification;
}

class SVCommontMapManager;

class SVUserInfoSingenton : public std::enable_shared_from_this<SVUserInfoSingenton> {
 public:
  static constexpr const char* kLocationPushNotification = "TCPLocationNotification";
  static constexpr const char* kLocationMessageNotification = "SVLocationMessageNotification";
  static constexpr const char* kLogoutNotification = "USER_LOGOUT";
  static constexpr int kAutoSendInterval = 600;
  static constexpr int kAutoSendDistance = 3000;

  static std::shared_ptr<SVUserInfoSingenton> shareUserInfo();
  ~SVUserInfoSingenton();

  // The signed-in user's id (0 when nobody is), and the IM session's tokens.
  int userId();
  std::string access_token();
  std::string openId();
  // The user's bound parents, fetched (blocking the calling thread) when none
  // are known yet; auto-send fetches them on a global queue. The reply's ids
  // are read as LocationUserIds reads a bound list (distinct users, at most
  // kMaxBoundUsers).
  std::vector<std::int64_t> parentIds();
  // The parents request: get_bind_parent with the OAuth keys and no termType.
  std::string parentsAddress();
  void userLogout();

  void getMessage(const rt::Notification& notification);
  // Files the message in the signed-in user's store and announces it; one
  // that comes before anybody is signed in (an offline message fetched while
  // the login is finishing) waits, up to kPendingBound of them, until the next
  // doWorkFromSetting, and a logout drops them.
  void doLoctionMessage(const rt::Json& message);
  static constexpr std::size_t kPendingBound = 100;
  // What a location push may be: a flat object of a few short fields.
  static constexpr std::size_t kMaxPushBytes = 64 * 1024;
  static constexpr int kMaxPushDepth = 8;
  // The store's phone column (varchar(30)).
  static constexpr std::size_t kMaxPhoneBytes = 30;
  // The user a push is about (LocationUserIds::idOf): a positive whole number
  // that fits the 32-bit user ids of the IM and the store, as a JSON number or
  // a text of digits; nothing otherwise (not positive, too large, a fraction,
  // no number).
  static std::optional<std::int64_t> pushUserId(const rt::Json& value);
  // The last location message taken, if any.
  std::optional<rt::Json> lastLocationMessage() const;

  // Files the messages that waited for the login, then applies the saved map
  // settings 1.0 s later (getMapSet on the main queue).
  void doWorkFromSetting();
  void getMapSet();
  // The map-settings file of the signed-in user; empty without one.
  std::filesystem::path getSaveMapSettingPath() const;

  // The device's last position seen on a map.
  void setUserLocation(geo::Coordinate location);
  std::optional<geo::Coordinate> userLocation() const;
  void setUserAddress(std::string address);
  std::string userAddress() const;
  void setCity(std::string city);
  std::string city() const;

  // The engine; null until the settings were first applied.
  std::shared_ptr<SVCommontMapManager> mapManager() const { return mapManager_; }

  bool engineStarted() const;
  bool allowSendMessage() const;
  bool allowSendWarning() const;
  bool autoSendLocation() const;
  void setAllowSendMessage(bool allow);
  void setAllowSendWarning(bool allow);
  void setAutoSendLocation(bool autoSend);

 private:
  void init();

  mutable std::mutex mutex_;  // guards the fields up to the engine side
  std::optional<rt::Json> lastMessage_;
  std::vector<rt::Json> pendingMessages_;  // came before a user was signed in
  std::optional<geo::Coordinate> userLocation_;
  int userId_ = 0;
  std::string access_token_, openId_, userAddress_, city_;
  std::vector<std::int64_t> parentIds_;
  std::shared_ptr<SVCommontMapManager> mapManager_;
  bool engineStarted_ = false;  // the fields below are used on the main queue
  bool allowSendMessage_ = false;
  bool allowSendWarning_ = false;
  bool autoSendLocation_ = false;
  unsigned autoSendGeneration_ = 0;  // moves with every turn of auto-send and with logout
};

// Start-up installation of the location services (the singleton above).
void installLocationServices();
