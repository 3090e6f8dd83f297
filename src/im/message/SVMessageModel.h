#pragma once

// SVMessageModel: the IM envelope of one chat message: who sends it to whom,
// in which conversation, of which IM message type, with which push behaviour,
// under which local (uniqueID) and server (messageID) ids. The base of every
// chat model (SVChatMessaegModel).
//
// A plain value shared by reference (shared_ptr) between the screen that built
// it, the pending send and the module queues; callers do not change a model
// after handing it over, so it is not synchronised. Nothing fails.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "im/message/ImMessageEnvelope.h"

class SVMessageModel : public ImMessageEnvelope {
 public:
  static constexpr double kDefaultInvalidateTime = 604800;  // 7 days

  virtual ~SVMessageModel() = default;

  // The defaults: version 1, push to online receivers, no platform push, kept
  // 7 days, also to the sender's other terminals; everything else 0 or empty.
  void initWithMessageType(int32_t messageType);

  const std::string& messageID() const { return messageID_; }
  void setMessageID(std::string messageID) { messageID_ = std::move(messageID); }
  // An id as the server sent it: messageID becomes the id, or its stand-in
  // when the id is not safe to keep (WireIdentifier).
  void takeServerMessageID(std::string_view id);
  // The id the server knows the message by, for answering it: messageID,
  // unless that is a stand-in.
  const std::string& serverMessageID() const { return serverMessageID_.empty() ? messageID_ : serverMessageID_; }
  double createTime() const { return createTime_; }
  void setCreateTime(double createTime) { createTime_ = createTime; }
  // The creation time in whole seconds as the stores keep it; a time from a
  // peer beyond what 64 bits hold (or not a number) reads as 0.
  int64_t wholeCreateTime() const;

  // The single receiver: setting it replaces acceptors with [id]; reading it
  // gives the one acceptor, or 0 unless there is exactly one.
  int32_t toUserID() const;
  void setToUserID(int32_t toUserID);

  // The envelope's fields (ImMessageEnvelope), then the model's own.
  std::string token;
  uint32_t appID = 0;
  std::string appPWD;
  int32_t needPushMessage = 1;
  int32_t needPushToAPNS = 0;
  double invalidateTime = kDefaultInvalidateTime;
  int32_t SendToSelf = 1;
  uint64_t uniqueID = 0;

  // No caller: kept because they read the model's push and send-to-self flags as booleans.
  bool isNeedPushMessage() const { return needPushMessage != 0; }
  bool isNeedPushToAPNS() const { return needPushToAPNS != 0; }
  bool isSendToSelf() const { return SendToSelf != 0; }

 private:
  std::string messageID_;
  std::string serverMessageID_;  // set only beside a stand-in
  double createTime_ = 0;
};
