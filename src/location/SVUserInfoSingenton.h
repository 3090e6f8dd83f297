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
// One per process (shareUserInfo), observing from its creation; dropped by a
// singleton reset. Pushes arrive on the push module's queue; the last message
// is guarded by a mutex. Content that is not such JSON is ignored.

#include <memory>
#include <mutex>
#include <optional>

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

 private:
  void init();

  mutable std::mutex mutex_;  // guards lastMessage_
  std::optional<rt::Json> lastMessage_;
};

// Start-up installation of the location services (the singleton above).
void installLocationServices();
