#pragma once

// SVPushNotificationController: the receiver of the remote-notification
// callbacks that the application delegate forwards. It cleans the device
// token (the hex digits of its description, without "<", ">" or blanks),
// stores it in the session store ("SV#deviceToken") and raises
// "SET_DEVICETOKEN" with it. Received notifications change nothing inside the
// application: the IM connection delivers the messages themselves; one that
// opened the application (state inactive) is passed to pushCommentMessage,
// which does nothing either.
//
// One shared instance (SObject, made and freed under a lock), reset with the
// singletons. Main thread only apart from SObject; nothing fails.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/helpers/SVShare.h"
#include "platform/runtime/core/Json.h"
#include "platform/runtime/core/Status.h"

// The cleaned token as the object of "SET_DEVICETOKEN".
class DeviceTokenText : public rt::Object {
 public:
  explicit DeviceTokenText(std::string text) : text(std::move(text)) {}
  std::string className() const override { return "DeviceTokenText"; }
  std::string text;
};

class SVPushNotificationController : public ShareOf<SVPushNotificationController> {
 public:
  std::string className() const override { return "SVPushNotificationController"; }

  // Badge, sound and alert.
  unsigned switchSettings() const { return 7; }
  // Registers with switchSettings while a user is logged in, else with no types.
  // No caller: kept because it is the way to register again after a login.
  void confirmationWasHidden();
  void setDeviceToken(std::string_view deviceToken);
  void failToRegisterRemote(const rt::Status& error);
  void responsePushMessage(const rt::Json& userInfo);
  void pushCommentMessage(const rt::Json& userInfo);

  // The token's description: "<" and groups of 8 lower-case hex digits
  // separated by blanks, then ">".
  static std::string deviceTokenDescription(std::string_view deviceToken);
  // The description without blanks, "<" and ">".
  static std::string cleanDeviceToken(std::string_view description);
};
