/*
 * Holds pending sends in a vector and starts or stops each timer as its send enters or leaves; a
 * send that times out comes back through its weak queue link to be erased.
 */
#include "im/center/SVChatMessageQueue.h"

#include <algorithm>

void SVChatMessageQueue::addChatMessageOperation(const std::shared_ptr<SVChatMessageOperation>& operation) {
  operation->setOwnQueue(shared_from_this());
  queue_.push_back(operation);
  operation->startTime();
}

void SVChatMessageQueue::removeChatMessageOperation(const std::shared_ptr<SVChatMessageOperation>& operation) {
  operation->stopTime();
  std::erase(queue_, operation);
}

std::shared_ptr<SVChatMessageOperation> SVChatMessageQueue::searchAndRemoveByUniqueID(uint64_t uniqueID) {
  // Searching from the back picks the newest of duplicate ids.
  auto it = std::find_if(queue_.rbegin(), queue_.rend(), [uniqueID](const auto& op) { return op->uniqueID() == uniqueID; });
  if (it == queue_.rend()) return nullptr;
  // The copy keeps the operation alive after the removal erases its slot and invalidates the
  // iterator.
  auto match = *it;
  match->removeOperationFromQueue();
  return match;
}
