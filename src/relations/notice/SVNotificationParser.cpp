/*
 * Answers questions about the sender, receiver and class of an older notice row. Each getter picks
 * a column and a key, and one shared helper parses the column and looks in its first element. Ids
 * then become numbers and the other values optional texts. Nothing is cached, so each call parses
 * its column again.
 */
#include "relations/notice/SVNotificationParser.h"

#include "foundation/store/rows/SVNotification.h"
#include "platform/runtime/values/JsonValue.h"

namespace {

// The value under `key` of element 0 of the JSON array in `column`; null when
// there is none.
rt::Json parserFirstValue(const std::optional<std::string>& column, const char* key) {
  if (!column) return nullptr;
  const auto parsed = rt::parseJson(*column);
  // These tests must come before front(), which is undefined on an empty array. With the key
  // "userId", [{"userId":"7"}] gives "7", while a bare {"userId":"7"} gives null.
  if (!parsed || !parsed->is_array() || parsed->empty()) return nullptr;
  return rt::valueForKey(parsed->front(), key);
}

std::optional<std::string> parserText(const rt::Json& value) {
  // Keeps a missing value apart from an empty text.
  if (value.is_null()) return std::nullopt;
  return rt::stringValue(value);
}

}  // namespace

std::int64_t SVNotificationParser::getSendUserID(const SVNotification& notification) {
  // A result of 0 can mean that the column or key is absent.
  return rt::longLongValue(parserFirstValue(notification.sendUserInfo, "userId"));
}

std::optional<std::string> SVNotificationParser::getSendUserName(const SVNotification& notification) {
  return parserText(parserFirstValue(notification.sendUserInfo, "userName"));
}

std::optional<std::string> SVNotificationParser::getSendUserAvatar(const SVNotification& notification) {
  return parserText(parserFirstValue(notification.sendUserInfo, "avatar"));
}

std::int64_t SVNotificationParser::getReceiveUserID(const SVNotification& notification, int /*index*/) {
  return rt::longLongValue(parserFirstValue(notification.receiveUserInfo, "userId"));
}

std::optional<std::string> SVNotificationParser::getReceiveUserName(const SVNotification& notification,
                                                                    int /*index*/) {
  return parserText(parserFirstValue(notification.receiveUserInfo, "userName"));
}

std::optional<std::string> SVNotificationParser::getReceiveUserAvatar(const SVNotification& notification) {
  return parserText(parserFirstValue(notification.receiveUserInfo, "avatar"));
}

std::int64_t SVNotificationParser::getClassIDCommon(const SVNotification& notification) {
  return rt::longLongValue(parserFirstValue(notification.msgDesc, "msgUrl"));
}

std::optional<std::string> SVNotificationParser::getClassNameCommon(const SVNotification& notification) {
  const auto content = parserText(parserFirstValue(notification.msgDesc, "msgContent"));
  if (!content) return std::nullopt;
  const auto space = content->rfind(' ');
  // "Welcome to Blue" has its last space at 10, so the text from 11, "Blue", is returned. A text
  // ending in a space gives an empty string, not nothing.
  return space == std::string::npos ? *content : content->substr(space + 1);
}
