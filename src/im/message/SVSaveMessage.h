#pragma once

// SVSaveMessage: the save request the message module fills from a chat model
// and writes as a saveMessageReq (command 5000). The push text is
// "<user name>:\r\n<description>", the user name being the entry "username" of
// the stored user record (user defaults "SV#SVUSERINFO").
//
// A plain value made and used on the message module's queue. Filling fails
// (an rt::Status of ChatMessageCoder) when the model has no send form.

#include <cstdint>
#include <string>
#include <vector>

#include "im/message/ImMessageEnvelope.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/core/Status.h"
#include "proto/MessageStore.pb.h"

class SVSaveMessage : public ImMessageEnvelope {
 public:
  static constexpr const char* kUserRecordKey = "SV#SVUSERINFO";

  // Encodes the model's content (which may set its preview description) and
  // copies its envelope; group messages carry no acceptors.
  static rt::Result<SVSaveMessage> fromChatModel(SVChatMessaegModel& model);
  // The wire request: cneedsend2Myself is always 1, strmessageid unset.
  wire::saveMessageReq toRequest() const;

  std::string token;
  uint32_t appID = 0;
  std::string appPWD;
  // The envelope's fields (ImMessageEnvelope), then the request's own.
  std::string messageContent;
  int32_t toUserID = 0;
  int32_t needPushMessage = 1;
  int32_t needPushToAPNS = 0;
  std::string strApnsString;
  double invalidateTime = 604800;
  uint64_t uniqueID = 0;
  int32_t SendToSelf = 1;
};
