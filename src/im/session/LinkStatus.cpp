/*
 * Wraps a title and a status text in one JSON object and broadcasts it. post() builds the object
 * through create() and hands it to the default notification center, while the getters look their
 * keys up again on each call.
 */
#include "im/session/LinkStatus.h"

#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"

std::shared_ptr<LinkStatus> LinkStatus::create(const std::string& title, const std::string& status) {
  return std::make_shared<LinkStatus>(rt::Json{{"title", title}, {"status", status}});
}

std::string LinkStatus::title() const { return rt::stringValue(rt::valueForKey(dictionary_, "title")); }

std::string LinkStatus::status() const { return rt::stringValue(rt::valueForKey(dictionary_, "status")); }

void LinkStatus::post(const std::string& title, const std::string& status) {
  auto object = create(title, status);
  // The copy must come before the next statement, which moves object away; dictionary() returns a
  // reference into that object.
  rt::Json userInfo = object->dictionary();
  rt::NotificationCenter::defaultCenter().postNotificationName(kNotificationName, std::move(object),
                                                               std::move(userInfo));
}

std::string LinkStatus::description() const { return rt::toJsonText(dictionary_); }
