#pragma once

// device::PushRegistration: registration for remote notifications. The
// application asks for the notification types it wants, then registers; the
// answer comes on the next turn of the main queue to the handlers the
// application installed: the device token (32 bytes), or an error.
//
// The token is this installation's: 32 random bytes made on the first
// registration and kept in Library/PushDeviceToken under the home, so every
// run of one installation reports the same token. A test can make the next
// registration fail (failNextRegistration) or deliver a remote notification
// (deliverRemoteNotification).
//
// One per process (shared()), reset with the singletons. Main thread only.

#include <functional>
#include <optional>
#include <string>

#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

namespace device {

// Notification types, as a bit set.
inline constexpr unsigned kNotificationTypeBadge = 1 << 0;
inline constexpr unsigned kNotificationTypeSound = 1 << 1;
inline constexpr unsigned kNotificationTypeAlert = 1 << 2;

class PushRegistration {
 public:
  static constexpr const char* kDomain = "device.PushRegistration";
  static constexpr std::size_t kTokenLength = 32;

  struct Handlers {
    std::function<void(const std::string& deviceToken)> didRegister;
    std::function<void(const rt::Status& error)> didFail;
    std::function<void(const rt::Json& userInfo)> didReceive;
  };

  static PushRegistration& shared();

  void setHandlers(Handlers handlers) { handlers_ = std::move(handlers); }

  void registerUserNotificationSettings(unsigned types) { types_ = types; }
  // The types and then the registration, in one call.
  void registerForRemoteNotificationTypes(unsigned types);
  void registerForRemoteNotifications();
  unsigned notificationTypes() const { return types_; }
  bool isRegisteredForRemoteNotifications() const { return registered_; }

  // This installation's token, made and kept on first use.
  rt::Result<std::string> deviceToken();

  // Test hooks.
  void failNextRegistration(rt::Status error) { nextFailure_ = std::move(error); }
  void deliverRemoteNotification(const rt::Json& userInfo);

 private:
  Handlers handlers_;
  unsigned types_ = 0;
  bool registered_ = false;
  std::optional<rt::Status> nextFailure_;
};

}  // namespace device
