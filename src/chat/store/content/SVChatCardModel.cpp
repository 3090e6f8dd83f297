/*
 * Writes and reads the five card fields under matching keys, and compares and prints the same
 * five, so a new field needs a place in all four methods.
 */
#include "chat/store/content/SVChatCardModel.h"

#include <fmt/format.h>

void SVChatCardModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  coder.encodeString("strUserName", strUserName);
  coder.encodeString("strUserId", strUserId);
  coder.encodeString("strAvatar", strAvatar);
  coder.encodeString("careGroupId", careGroupId);
  coder.encodeInt("groupOrClassType", groupOrClassType);
}

void SVChatCardModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  strUserName = coder.decodeString("strUserName");
  strUserId = coder.decodeString("strUserId");
  strAvatar = coder.decodeString("strAvatar");
  careGroupId = coder.decodeString("careGroupId");
  // The decoded integer is cast down to the 32 bits of the field.
  groupOrClassType = static_cast<int32_t>(coder.decodeInt("groupOrClassType"));
}

bool SVChatCardModel::operator==(const SVChatCardModel& other) const {
  return strAvatar == other.strAvatar && strUserId == other.strUserId &&
         strUserName == other.strUserName && careGroupId == other.careGroupId &&
         groupOrClassType == other.groupOrClassType;
}

std::string SVChatCardModel::description() const {
  // Values are joined without escaping, so a colon inside one of them looks like a separator; the
  // text cannot be split back reliably.
  return fmt::format("{}:{}:{}:{}:{}", strUserName, strUserId, strAvatar, careGroupId,
                     groupOrClassType);
}
