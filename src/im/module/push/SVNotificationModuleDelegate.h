#pragma once

// The listener protocol of SVNotificationModule. Every operation has an empty
// default; a listener overrides those it answers. Called asynchronously on the
// queue the listener registered with (the root operation's is the main queue).
// The module sends receiveChatMessage, receiveChatNotificationMessage and
// receiveNoticeTakenIn.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "im/module/SVCoreModuleDelegate.h"

class SVChatMessaegModel;
class SVTranspondMessage;

class SVNotificationModuleDelegate : public SVCoreModuleDelegate {
 public:
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>& /*module*/, const rt::Status& /*error*/) override {}

  // Never sent.
  virtual void receiveTransferMessage(const SVTranspondMessage& /*message*/) {}
  // A pushed chat message, decoded into its model; mainCommand is 2002.
  virtual void receiveChatMessage(const std::shared_ptr<SVChatMessaegModel>& /*model*/, uint32_t /*mainCommand*/) {}
  // A notice as UTF-8 text: a relation notice (mainCommand 2002, no message
  // id) or a friend-zone notice (mainCommand 1003, the push's message id).
  virtual void receiveChatNotificationMessage(const std::string& /*text*/, uint32_t /*mainCommand*/,
                                              const std::optional<std::string>& /*msgID*/) {}
  // A relation notice (1002) or location push (1006) whose app notification
  // has been posted, so its observers have it: the push's message type, its
  // message id (never empty) and group id, for the acknowledgement that keeps
  // the store from offering it again. Sent after the notice's other calls.
  virtual void receiveNoticeTakenIn(int32_t /*messageType*/, const std::string& /*messageID*/,
                                    int32_t /*groupID*/) {}
  // Never sent.
  virtual void receiveNotificationMessage(const std::string& /*text*/, uint32_t /*mainCommand*/) {}
};
