#pragma once

// SVChatMessageOperation: one pending send, waiting for its save
// acknowledgement. It owns a one-shot timer of timeOut seconds (30 by default)
// on rt::Clock; when the timer fires it runs its time-out action and removes
// itself from its queue. Its local id is the model's uniqueID.
//
// Shared; owned by its SVChatMessageQueue (which it refers to weakly) and, while
// its timer runs, by the timer. Main thread only. Nothing fails; the time-out
// action must be set before the operation is added to a queue.

#include <cstdint>
#include <functional>
#include <memory>

#include "im/message/SVChatMessaegModel.h"

namespace rt {
class Timer;
}
class SVChatMessageQueue;

class SVChatMessageOperation : public std::enable_shared_from_this<SVChatMessageOperation> {
 public:
  static constexpr double kDefaultTimeOut = 30;
  using TimeOutAction = std::function<void(const std::shared_ptr<SVChatMessageOperation>&)>;

  static std::shared_ptr<SVChatMessageOperation> create(std::shared_ptr<SVChatMessaegModel> model);
  void initWithChatMessage(std::shared_ptr<SVChatMessaegModel> model);

  // Schedules the time-out timer on the main queue; stopTime() drops it.
  void startTime();
  void stopTime();
  // The timer fired: the action, then removal from the queue.
  void sendChatMessageTime();
  void removeOperationFromQueue();

  uint64_t uniqueID() const { return chatMessageModel_ ? chatMessageModel_->uniqueID : 0; }
  const std::shared_ptr<SVChatMessaegModel>& chatMessageModel() const { return chatMessageModel_; }
  void setChatMessageModel(std::shared_ptr<SVChatMessaegModel> model) { chatMessageModel_ = std::move(model); }
  double timeOut() const { return timeOut_; }
  // No caller: kept because whoever queues an operation may set its time-out.
  void setTimeOut(double seconds) { timeOut_ = seconds; }
  // No caller: kept because an operation may ask which queue holds it.
  std::shared_ptr<SVChatMessageQueue> ownQueue() const { return ownQueue_.lock(); }
  void setOwnQueue(const std::shared_ptr<SVChatMessageQueue>& queue) { ownQueue_ = queue; }
  const TimeOutAction& sendChatMessageTimeOut() const { return sendChatMessageTimeOut_; }
  void setSendChatMessageTimeOut(TimeOutAction action) { sendChatMessageTimeOut_ = std::move(action); }

 private:
  std::shared_ptr<SVChatMessaegModel> chatMessageModel_;
  std::shared_ptr<rt::Timer> timer_;
  std::weak_ptr<SVChatMessageQueue> ownQueue_;
  TimeOutAction sendChatMessageTimeOut_;
  double timeOut_ = kDefaultTimeOut;
};
