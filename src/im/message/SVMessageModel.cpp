#include "im/message/SVMessageModel.h"

#include <cmath>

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
    // Clearing matters when a model takes a second id: otherwise serverMessageID() would still
    // return the first.
    serverMessageID_.clear();
  }
}

int64_t SVMessageModel::wholeCreateTime() const {
  // 2^63 is the first double past int64_t's range.
  constexpr double kPastRange = 9223372036854775808.0;
  // Truncation drops the fraction, so 12.9 gives 12. Not-a-number fails both comparisons and gives
  // 0 without reaching the cast.
  const double t = std::trunc(createTime_);
  return t > -kPastRange && t < kPastRange ? static_cast<int64_t>(t) : 0;
}

int32_t SVMessageModel::toUserID() const {
  return acceptors.size() == 1 ? static_cast<int32_t>(acceptors.front()) : 0;
}

void SVMessageModel::setToUserID(int32_t toUserID) { acceptors = {static_cast<uint32_t>(toUserID)}; }
