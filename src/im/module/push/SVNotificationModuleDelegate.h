#pragma once

// The listener protocol of SVNotificationModule. Every operation has an empty
// default; a listener overrides those it answers. Called asynchronously on the
// queue the listener registered with (the root operation's is the main queue).
// The module sends only receiveChatMessage and receiveChatNotificationMessage.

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
  // Never sent.
  virtual void receiveNotificationMessage(const std::string& /*text*/, uint32_t /*mainCommand*/) {}
};
