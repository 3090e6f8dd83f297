#pragma once

// The listener protocol of SVChatMessageCenter. Every operation is optional
// here (an empty default); a listener is called, asynchronously, on the queue
// it registered with. The model may be null in the success and failure calls.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "im/message/SVChatMessaegModel.h"

class SVChatMessageCenterDelegate {
 public:
  using Model = std::shared_ptr<SVChatMessaegModel>;
  using Models = std::vector<Model>;

  virtual ~SVChatMessageCenterDelegate() = default;

  virtual void sendChatMessageTimeOut(const Model& /*model*/) {}
  virtual void sendChatMessageSuccessed(const Model& /*model*/) {}
  virtual void sendChatMessageFailed(const Model& /*model*/, int32_t /*errorCode*/) {}
  virtual void requestQueryMessageAck(int32_t /*result*/, const Models& /*messages*/, uint32_t /*messageCount*/,
                                      int32_t /*mainCommand*/) {}
  virtual void requestQunQueryMessageAck(int32_t /*result*/, const Models& /*messages*/, uint32_t /*messageCount*/,
                                         int32_t /*mainCommand*/) {}
  // An offline message too large for the client (a page of it alone is over
  // the frame limit) was passed over: marked read on the server, never
  // delivered. Its id, whether it was a group message, the frame's length.
  virtual void offlineMessageSkipped(const std::string& /*messageID*/, bool /*group*/, uint32_t /*length*/) {}
  virtual void requestNotification(const std::string& /*text*/, const std::string& /*messageID*/,
                                   int32_t /*mainCommand*/) {}
  virtual void fileDownSuccessed(const Model& /*model*/) {}
  virtual void fileDownError(const Model& /*model*/, int32_t /*errorCode*/) {}
  virtual void httpMessage(const Model& /*model*/) {}
};
