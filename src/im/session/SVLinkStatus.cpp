/*
 * Wraps a title and a status text in one JSON object, which the getters read back by key and
 * description() prints as text. post() sends the object as a notification whose user info holds
 * the same two values.
 */
#include "im/session/SVLinkStatus.h"

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"

std::shared_ptr<SVLinkStatus> SVLinkStatus::create(const std::string& title, const std::string& status) {
  return std::make_shared<SVLinkStatus>(rt::Json{{"title", title}, {"status", status}});
}

std::string SVLinkStatus::title() const { return rt::stringValue(rt::valueForKey(dictionary_, "title")); }

std::string SVLinkStatus::status() const { return rt::stringValue(rt::valueForKey(dictionary_, "status")); }

void SVLinkStatus::post(const std::string& title, const std::string& status) {
  auto object = create(title, status);
  // Taken before the call below, which moves object and leaves it null.
  rt::Json userInfo = object->dictionary();
  rt::NotificationCenter::defaultCenter().postNotificationName(kNotificationName, std::move(object),
                                                               std::move(userInfo));
}

std::string SVLinkStatus::description() const { return rt::toJsonText(dictionary_); }
