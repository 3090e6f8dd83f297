#include "location/SVUserInfoSingenton.h"

#include "foundation/session/CurrentUser.h"
#include "foundation/support/SharedInstance.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/AfterDelay.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "platform/runtime/storage/PropertyList.h"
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

void SVUserInfoSingenton::setUserLocation(geo::Coordinate location) {
  std::lock_guard<std::mutex> guard(mutex_);
  userLocation_ = location;
}

std::optional<geo::Coordinate> SVUserInfoSingenton::userLocation() const {
  std::lock_guard<std::mutex> guard(mutex_);
  return userLocation_;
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

void SVUserInfoSingenton::doWorkFromSetting() {
  std::weak_ptr<SVUserInfoSingenton> weak = weak_from_this();
  rt::performAfterDelay(weak, "getMapSet", std::chrono::milliseconds(1000), [weak] {
    if (auto self = weak.lock()) self->getMapSet();
  });
}

std::filesystem::path SVUserInfoSingenton::getSaveMapSettingPath() const {
  const auto me = CurrentUser::currentUserId();
  if (!me || me->empty() || me->find_first_not_of("0123456789") != std::string::npos) return {};
  return rt::Home::shared().documents() / (*me + "_mapSetting.plist");
}

void SVUserInfoSingenton::getMapSet() {
  engineStarted_ = true;
  const auto path = getSaveMapSettingPath();
  std::error_code ec;
  if (path.empty() || !std::filesystem::exists(path, ec)) return;
  auto settings = rt::PropertyList::readFile(path);
  if (!settings.ok()) {
    rt::Log::warn("SVUserInfoSingenton: unreadable map settings {}", path.string());
    return;
  }
  if (!settings->is_object() || settings->empty()) return;
  auto flag = [&](const char* key) {
    auto it = settings->find(key);
    return it != settings->end() && it->is_boolean() && it->get<bool>();
  };
  setAllowSendMessage(flag("message"));
  setAllowSendWarning(flag("warning"));
  setAutoSendLocation(!flag("private"));
}

bool SVUserInfoSingenton::engineStarted() const { return engineStarted_; }
bool SVUserInfoSingenton::allowSendMessage() const { return allowSendMessage_; }
bool SVUserInfoSingenton::allowSendWarning() const { return allowSendWarning_; }
bool SVUserInfoSingenton::autoSendLocation() const { return autoSendLocation_; }
void SVUserInfoSingenton::setAllowSendMessage(bool allow) { allowSendMessage_ = allow; }
void SVUserInfoSingenton::setAllowSendWarning(bool allow) { allowSendWarning_ = allow; }
void SVUserInfoSingenton::setAutoSendLocation(bool autoSend) { autoSendLocation_ = autoSend; }
