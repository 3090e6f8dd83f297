/*
 * Follows a device token from raw bytes to the stored text, and checks how the push controller
 * registers and how it treats received messages. A token is first written out as a bracketed
 * description, then stripped to bare hex digits and stored under "SV#deviceToken".
 */
#include "app/events/SVPushNotificationController.h"

#include <gtest/gtest.h>

#include "platform/device/Application.h"
#include "platform/device/PushRegistration.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "request/session/SVUserController.h"
#include "tests/app/shell/ShellTestSupport.h"

namespace {

std::string sampleToken() {
  std::string token;
  // Gives the bytes 0xa0 to 0xbf, as 0xa0 + 31 = 0xbf. All lie above 0x7f, so a conversion to hex
  // that extended the sign would show up in the digits.
  for (int i = 0; i < 32; ++i) token.push_back(static_cast<char>(0xa0 + i));
  return token;
}

TEST(SVPushNotificationControllerTest, TokenIsCleanedStoredAndAnnounced) {
  // Four bytes make a group of eight digits, so 32 bytes give eight groups.
  const std::string description = SVPushNotificationController::deviceTokenDescription(sampleToken());
  EXPECT_EQ(description,
            "<a0a1a2a3 a4a5a6a7 a8a9aaab acadaeaf b0b1b2b3 b4b5b6b7 b8b9babb bcbdbebf>");
  EXPECT_EQ(SVPushNotificationController::cleanDeviceToken("<ab cd>"), "abcd");
  EXPECT_EQ(SVPushNotificationController::cleanDeviceToken("no brackets here"), "nobracketshere")
      << "whatever remains after the removals";

  shell_test::NotificationCounter counter("SET_DEVICETOKEN");
  SVPushNotificationController::SObject()->setDeviceToken(sampleToken());
  const auto stored = rt::UserDefaults::standard().stringForKey("SV#deviceToken");
  ASSERT_TRUE(stored.has_value());
  // Two digits for each of the 32 bytes: 64 characters, without brackets or spaces.
  EXPECT_EQ(*stored, "a0a1a2a3a4a5a6a7a8a9aaabacadaeafb0b1b2b3b4b5b6b7b8b9babbbcbdbebf");
  EXPECT_EQ(counter.count(), 0u) << "the bus does not repost the token event";
}

TEST(SVPushNotificationControllerTest, SwitchSettingsAndRegistrationAfterTheAlert) {
  auto controller = SVPushNotificationController::SObject();
  EXPECT_EQ(controller->switchSettings(), 7u);
  EXPECT_EQ(SVPushNotificationController::SObject(), controller) << "one shared instance";
  // Called directly in place of closing the alert; it hands on the same types that
  // switchSettings() returned.
  controller->confirmationWasHidden();
  EXPECT_EQ(device::PushRegistration::shared().notificationTypes(), 7u) << "the session store says logged in";
  // Lets queued work run before the registration is checked.
  rt::RunLoop::main().drain();
  EXPECT_TRUE(device::PushRegistration::shared().isRegisteredForRemoteNotifications());
}

TEST(SVPushNotificationControllerTest, ReceivedNotificationsChangeNothingInAnyState) {
  shell_test::signInRecord("1001");
  // Taken after the sign-in, so that a real record is compared at the end.
  const auto before = rt::UserDefaults::standard().objectForKey(SVUserController::kUserInfoKey);
  for (auto state : {device::ApplicationState::Active, device::ApplicationState::Inactive,
                     device::ApplicationState::Background}) {
    // The change of state is announced itself; the push must add nothing.
    device::Application::shared().setApplicationState(state);
    shell_test::NotificationCounter any("");
    SVPushNotificationController::SObject()->responsePushMessage({{"aps", {{"alert", "新消息"}}}});
    EXPECT_EQ(any.count(), 0u) << "in state " << static_cast<int>(state);
  }
  EXPECT_EQ(rt::UserDefaults::standard().objectForKey(SVUserController::kUserInfoKey), before);
}

}  // namespace
