#pragma once

// SVCHChatSendMessageHelper: every outgoing chat message is stored before it
// is sent. sendMessageWith() files the message under its conversation (found
// or made, its preview, time and kind updated, unread 0), stores it with send
// status 3 (sending) and, for the content types the client sends (text,
// picture, voice, drawing recording, location, link, event, name card), hands
// the IM model made by SVChatModelTransform to the sender: by default the
// chat message centre. Articles and music are stored and never sent; so is a
// message whose transform gives no model (it stays "sending" until a history
// read marks it failed). Missing parameters: nothing is stored or sent.
//
// Runs on the caller's thread; the store serialises its own writes. The
// delegate is weak and never called (the outcome reaches the screens through
// the IM core's notifications).

#include <functional>
#include <memory>

#include "chat/store/MessageData.h"
#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/core/Json.h"

class SVCHChatSendMessageHelperDelegate {
 public:
  virtual ~SVCHChatSendMessageHelperDelegate() = default;
};

class SVCHChatSendMessageHelper {
 public:
  using Model = std::shared_ptr<SVChatMessaegModel>;
  using Sender = std::function<void(const Model&)>;
  static constexpr int32_t kSendingStatus = 3;

  SVCHChatSendMessageHelper();

  std::weak_ptr<SVCHChatSendMessageHelperDelegate> delegate;

  // Where the IM models go; the chat message centre unless replaced.
  void setSender(Sender sender) { sender_ = std::move(sender); }

  void sendMessageWith(const std::shared_ptr<MessageData>& message, const rt::Json& parameters);
  // The conversation kind of a send side's "qunType" (3 and 5 are persons);
  // nothing for a value above 9.
  static std::optional<int32_t> getMessageTypeWith(int32_t qunType);

 private:
  Sender sender_;
};
