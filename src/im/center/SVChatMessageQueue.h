#pragma once

// SVChatMessageQueue: the pending sends of the chat message centre, in the
// order they were added. Adding an operation starts its timer; removing it
// stops the timer.
//
// Shared; owned by the chat message centre for the life of the process. Main
// thread only, so no lock. Nothing fails: a search that finds nothing answers
// nullptr.

#include <cstdint>
#include <memory>
#include <vector>

#include "im/center/SVChatMessageOperation.h"

class SVChatMessageQueue : public std::enable_shared_from_this<SVChatMessageQueue> {
 public:
  static std::shared_ptr<SVChatMessageQueue> create() { return std::make_shared<SVChatMessageQueue>(); }

  void addChatMessageOperation(const std::shared_ptr<SVChatMessageOperation>& operation);
  void removeChatMessageOperation(const std::shared_ptr<SVChatMessageOperation>& operation);
  // The operation added last with that local id, taken out of the queue (its
  // timer stopped); nullptr when there is none.
  std::shared_ptr<SVChatMessageOperation> searchAndRemoveByUniqueID(uint64_t uniqueID);

  const std::vector<std::shared_ptr<SVChatMessageOperation>>& queue() const { return queue_; }

 private:
  std::vector<std::shared_ptr<SVChatMessageOperation>> queue_;
};
