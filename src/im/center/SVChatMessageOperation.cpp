/*
 * Runs the wait of one pending send: starting it arms a one-shot timer, and either a stop or the
 * firing ends it, the firing running the time-out action before the operation leaves its queue.
 */
#include "im/center/SVChatMessageOperation.h"

#include "im/center/SVChatMessageQueue.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/dispatch/Timer.h"

std::shared_ptr<SVChatMessageOperation> SVChatMessageOperation::create(std::shared_ptr<SVChatMessaegModel> model) {
  auto operation = std::make_shared<SVChatMessageOperation>();
  operation->initWithChatMessage(std::move(model));
  return operation;
}

void SVChatMessageOperation::initWithChatMessage(std::shared_ptr<SVChatMessaegModel> model) {
  chatMessageModel_ = std::move(model);
  timeOut_ = kDefaultTimeOut;
}

void SVChatMessageOperation::startTime() {
  // The timer holds the operation until it fires or is stopped.
  timer_ = rt::Timer::create(rt::seconds(timeOut_), false, rt::mainQueue(),
                             [operation = shared_from_this()] { operation->sendChatMessageTime(); });
}

void SVChatMessageOperation::stopTime() {
  // Moving the timer out first leaves timer_ null, so a second stop, or the one made by the
  // removal after firing, does nothing.
  if (auto timer = std::move(timer_)) timer->invalidate();
}

void SVChatMessageOperation::sendChatMessageTime() {
  // Dropping the timer may release its hold on the operation, so self keeps it alive through the
  // action and the removal.
  auto self = shared_from_this();
  timer_.reset();
  if (sendChatMessageTimeOut_) sendChatMessageTimeOut_(self);
  removeOperationFromQueue();
}

void SVChatMessageOperation::removeOperationFromQueue() {
  if (auto queue = ownQueue_.lock()) queue->removeChatMessageOperation(shared_from_this());
}
