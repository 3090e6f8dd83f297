#include "im/message/SVMessageModel.h"

#include "im/core/WireIdentifier.h"

void SVMessageModel::initWithMessageType(int32_t type) {
  messageType = type;
  version = kDefaultVersion;
  needPushMessage = 1;
  needPushToAPNS = 0;
  invalidateTime = kDefaultInvalidateTime;
  SendToSelf = 1;
}

void SVMessageModel::takeServerMessageID(std::string_view id) {
  messageID_ = WireIdentifier::keptId(id);
  if (messageID_ != id) {
    serverMessageID_ = std::string(id);
  } else {
    serverMessageID_.clear();
  }
}

int32_t SVMessageModel::toUserID() const {
  return acceptors.size() == 1 ? static_cast<int32_t>(acceptors.front()) : 0;
}

void SVMessageModel::setToUserID(int32_t toUserID) { acceptors = {static_cast<uint32_t>(toUserID)}; }
