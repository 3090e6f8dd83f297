/*
 * Carries an event and its key through a keyed archive, and compares and prints the two together.
 */
#include "chat/store/content/SVChatEventModel.h"

#include <fmt/format.h>

void SVChatEventModel::encodeWithCoder(rt::KeyedArchiver& coder) const {
  coder.encodeString("strEventKey", strEventKey);
  coder.encodeString("strEvent", strEvent);
}

void SVChatEventModel::initWithCoder(rt::KeyedUnarchiver& coder) {
  strEventKey = coder.decodeString("strEventKey");
  strEvent = coder.decodeString("strEvent");
}

bool SVChatEventModel::operator==(const SVChatEventModel& other) const {
  return strEvent == other.strEvent && strEventKey == other.strEventKey;
}

std::string SVChatEventModel::description() const {
  // The key comes first: key "k1" with event "click" gives "k1:click".
  return fmt::format("{}:{}", strEventKey, strEvent);
}
