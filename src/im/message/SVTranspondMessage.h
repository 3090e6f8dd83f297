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

#include "im/message/ImMessageEnvelope.h"
#include "proto/MessageStore.pb.h"
#include "proto/Msgpush.pb.h"

class SVTranspondMessage : public ImMessageEnvelope {
 public:
  // Public-account messages (1004, 1005) lose their group; broadcasts get
  // group type 8 and campus notices 9.
  static std::optional<SVTranspondMessage> fromPush(const wire::pushMessageReq& push);

  // The envelope's fields (ImMessageEnvelope), then the push's own.
  std::string messageContent;
  std::string messageID;
  double createTime = 0;
};
