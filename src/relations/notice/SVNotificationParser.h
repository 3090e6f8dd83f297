#pragma once

// SVNotificationParser: reads fields out of the JSON text columns of an older
// notice row (SVNotification): the sender (element 0 of sendUserInfo), the
// receiver (element 0 of receiveUserInfo) and the class of a class notice
// (element 0 of msgDesc: "msgUrl" holds the class id, the last word of
// "msgContent" the class name). A column that is absent, not a JSON array,
// empty, or whose element 0 lacks the key gives nothing (0 for ids).
//
// Class operations only; stateless and thread-safe.

#include <cstdint>
#include <optional>
#include <string>

class SVNotification;

class SVNotificationParser {
 public:
  static std::int64_t getSendUserID(const SVNotification& notification);
  static std::optional<std::string> getSendUserName(const SVNotification& notification);
  static std::optional<std::string> getSendUserAvatar(const SVNotification& notification);
  // The index is not used: element 0 is the receiver.
  static std::int64_t getReceiveUserID(const SVNotification& notification, int index);
  static std::optional<std::string> getReceiveUserName(const SVNotification& notification, int index);
  static std::optional<std::string> getReceiveUserAvatar(const SVNotification& notification);
  static std::int64_t getClassIDCommon(const SVNotification& notification);
  // The last piece of "msgContent" split at every " " (the whole text when it has none).
  static std::optional<std::string> getClassNameCommon(const SVNotification& notification);
};
