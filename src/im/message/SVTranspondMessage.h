#pragma once

// SVTranspondMessage: a server push (pushMessageReq, command 2002) as the
// notification module reads it, before it becomes a chat model or an app
// notification.
//
// Plain values. fromPush() answers nothing for a push that is dropped: a class
// message (group type 4) of a class id below 70000000, unless it is a campus
// notice (1008) or a mobile broadcast (1009).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "proto/MessageStore.pb.h"
#include "proto/Msgpush.pb.h"

class SVTranspondMessage {
 public:
  // Public-account messages (1004, 1005) lose their group; broadcasts get
  // group type 8 and campus notices 9.
  static std::optional<SVTranspondMessage> fromPush(const wire::pushMessageReq& push);

  uint32_t fromUserID = 0;
  int32_t fromTerminalType = 0;
  std::vector<uint32_t> acceptors;
  uint32_t groupID = 0;
  int32_t groupType = 0;
  int32_t fromAppID = 0;
  int32_t toAppID = 0;
  int32_t messageType = 0;
  std::string messageContent;
  int32_t version = 0;
  std::string messageID;
  double createTime = 0;
};
