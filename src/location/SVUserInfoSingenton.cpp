#include "location/SVUserInfoSingenton.h"

#include "foundation/session/CurrentUser.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"

std::shared_ptr<SVUserInfoSingenton> SVUserInfoSingenton::shareUserInfo() {
  return SharedInstance<SVUserInfoSingenton>::get([] {
    auto instance = std::make_shared<SVUserInfoSingenton>();
    instance->init();
    return instance;
  });
}

void installLocationServices() { (void)SVUserInfoSingenton::shareUserInfo(); }

void SVUserInfoSingenton::init() {
  std::weak_ptr<SVUserInfoSingenton> weak = weak_from_this();
  rt::NotificationCenter::defaultCenter().addObserver(this, kLocationPushNotification, nullptr,
                                                      [weak](const rt::Notification& notification) {
                                                        if (auto self = weak.lock()) self->getMessage(notification);
                                                      });
}

SVUserInfoSingenton::~SVUserInfoSingenton() { rt::NotificationCenter::defaultCenter().removeObserver(this); }

void SVUserInfoSingenton::getMessage(const rt::Notification& notification) {
  // The push content answers its body as its description, text or bytes alike.
  if (!notification.object) return;
  const std::string className = notification.object->className();
  if (className != "NSString" && className != "NSData") return;
  auto message = rt::parseJson(notification.object->description());
  if (!message || !message->is_object() || !message->contains("actionType")) return;
  const int actionType = rt::intValue((*message)["actionType"]);
  if (actionType < 1 || actionType > 3) return;
  doLoctionMessage(*message);
}

void SVUserInfoSingenton::doLoctionMessage(const rt::Json& message) {
  const auto me = CurrentUser::currentUserId();
  if (me && rt::longLongValue(rt::valueForKey(message, "userId")) == rt::longLongValue(rt::Json(*me))) return;
  rt::Json kept = {{"userId", rt::longLongValue(rt::valueForKey(message, "userId"))},
                   {"time", rt::stringValue(rt::valueForKey(message, "time"))},
                   {"type", rt::intValue(rt::valueForKey(message, "actionType"))},
                   {"latitude", rt::doubleValue(rt::valueForKey(message, "latitude"))},
                   {"longitude", rt::doubleValue(rt::valueForKey(message, "longitude"))},
                   {"phone", rt::stringValue(rt::valueForKey(message, "phone"))},
                   {"beScaned", false}};
  {
    std::lock_guard lock(mutex_);
    lastMessage_ = kept;
  }
  rt::NotificationCenter::defaultCenter().postNotificationName(kLocationMessageNotification, nullptr, kept);
}

std::optional<rt::Json> SVUserInfoSingenton::lastLocationMessage() const {
  std::lock_guard lock(mutex_);
  return lastMessage_;
}
