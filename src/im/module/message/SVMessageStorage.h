#pragma once

// SVMessageStorage: the optional storage hook of SVMessageModule. A storage
// object is asked once whether it accepts the module, may replace each
// outgoing chat model before it is turned into a save request, and hears the
// server's id of every saved message before the module's listeners do.
//
// Held by the module (shared); every call runs on the module queue. Nothing
// fails except configureWithParent(), which answers false to refuse.

#include <cstdint>
#include <memory>
#include <string>

#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/dispatch/Queue.h"

class SVMessageModule;

class SVMessageStorage {
 public:
  virtual ~SVMessageStorage() = default;

  // Once, when a module is made with this storage; false: the module drops it.
  virtual bool configureWithParent(const std::shared_ptr<SVMessageModule>& parent,
                                   const std::shared_ptr<rt::Queue>& queue) = 0;
  // The model to send in place of `model`.
  virtual std::shared_ptr<SVChatMessaegModel> sendChatMessage(const std::shared_ptr<SVChatMessaegModel>& model) = 0;
  // On every save reply: the server's id and the local id it echoed.
  virtual void sendSuccessedUpdataMessageID(const std::string& messageID, uint64_t uniqueID) = 0;
};
