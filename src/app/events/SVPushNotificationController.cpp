/*
 * Turns a raw push token into bare hex text, keeps it in the session and announces it, and picks
 * the notification types to register for. setDeviceToken runs the token through both static
 * helpers, so the stored text depends on the format they share.
 */
#include "app/events/SVPushNotificationController.h"

#include <fmt/format.h>

#include "app/events/SVNotifacationCerter.h"
#include "platform/device/Application.h"
#include "platform/device/PushRegistration.h"
#include "request/session/SVUserController.h"

std::string SVPushNotificationController::deviceTokenDescription(std::string_view deviceToken) {
  std::string text = "<";
  for (std::size_t i = 0; i < deviceToken.size(); ++i) {
    // A blank goes before bytes 4, 8 and so on, so five bytes 01 to 05 give "<01020304 05>".
    if (i > 0 && i % 4 == 0) text += ' ';
    // The cast keeps a byte such as 0xff as "ff" where char is signed, instead of a negative
    // number.
    text += fmt::format("{:02x}", static_cast<unsigned char>(deviceToken[i]));
  }
  return text + ">";
}

std::string SVPushNotificationController::cleanDeviceToken(std::string_view description) {
  std::string cleaned;
  for (char c : description) {
    if (c != ' ' && c != '<' && c != '>') cleaned += c;
  }
  return cleaned;
}

void SVPushNotificationController::confirmationWasHidden() {
  const bool loggedIn = SVUserController::SObject()->isLogined();
  device::PushRegistration::shared().registerForRemoteNotificationTypes(loggedIn ? switchSettings() : 0);
}

void SVPushNotificationController::setDeviceToken(std::string_view deviceToken) {
  const std::string token = cleanDeviceToken(deviceTokenDescription(deviceToken));
  auto session = SVUserController::SObject();
  session->setUserDeviceToken(token);
  // The token is stored either way; only the notification needs a signed-in user.
  if (session->isLogined())
    SVNotifacationCerter::SObject()->addNotificationWithName(SVNotifacationCerter::kSetDeviceToken,
                                                             std::make_shared<DeviceTokenText>(token));
}

void SVPushNotificationController::failToRegisterRemote(const rt::Status& /*error*/) {}

void SVPushNotificationController::responsePushMessage(const rt::Json& userInfo) {
  if (device::Application::shared().applicationState() == device::ApplicationState::Inactive)
    pushCommentMessage(userInfo);
}

void SVPushNotificationController::pushCommentMessage(const rt::Json& /*userInfo*/) {}
