/*
 * Turns each server push into an app notification, a call to the listeners, or both. A packet
 * passes the command check, then the type filter, then conversion to an envelope, whose message
 * type picks one dispatch method. A push that fails on the way ends there, with no answer to the
 * sender. The module keeps no state of its own between pushes, and what the listeners need is
 * copied into each call because they run on their own queues.
 */
#include "im/module/push/SVNotificationModule.h"

#include <algorithm>
#include <array>
#include <optional>

#include "im/core/tcp/SVCorePacket.h"
#include "im/message/ChatMessageCoder.h"
#include "im/message/SVTranspondMessage.h"
#include "im/module/push/SVNotificationModuleDelegate.h"
#include "im/module/push/PushContent.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/log/Log.h"
#include "proto/Msgpush.pb.h"
#include "proto/WireValues.h"

using wire::MessageType;

namespace {

// A new message type needs an entry here and a case in dispatchTransferMessage(). Without the
// entry it is dropped by the filter; without the case it passes the filter and reaches nobody.
constexpr std::array kAcceptedMessageTypes = {
    MessageType::ForcedLogout,  MessageType::Chat,           MessageType::RelationNotice,
    MessageType::FriendZoneNotice, MessageType::ServiceAccount, MessageType::SubscriptionAccount,
    MessageType::LocationNotice, MessageType::CampusNotice,  MessageType::MobileBroadcast,
};

// Checked together with the message type, for every kind of push: a chat message with group type 3
// or 7 is dropped although its type is accepted.
constexpr std::array kAcceptedGroupTypes = {0u, 1u, 2u, 4u, 5u, 6u, 8u, 9u};

bool accepted(const wire::pushMessageReq& push) {
  const auto type = static_cast<MessageType>(push.dwmessagetype());
  return std::ranges::find(kAcceptedMessageTypes, type) != kAcceptedMessageTypes.end() &&
         std::ranges::find(kAcceptedGroupTypes, push.dwgrouptype()) != kAcceptedGroupTypes.end();
}

}  // namespace

// Construction and queue set-up are separate steps; the receiving method asks for the module
// queue, so a module must be initialised before packets reach it.
std::shared_ptr<SVNotificationModule> SVNotificationModule::create(std::shared_ptr<rt::Queue> queue) {
  auto module = std::make_shared<SVNotificationModule>();
  module->initWithDispatchQueue(std::move(queue));
  return module;
}

std::shared_ptr<SVNotificationModule> SVNotificationModule::create(const std::shared_ptr<rt::Object>& storage,
                                                                   std::shared_ptr<rt::Queue> queue) {
  auto module = std::make_shared<SVNotificationModule>();
  module->initWithMessageStorage(storage, std::move(queue));
  return module;
}

void SVNotificationModule::initWithMessageStorage(const std::shared_ptr<rt::Object>& storage) {
  initWithMessageStorage(storage, nullptr);
}

void SVNotificationModule::initWithMessageStorage(const std::shared_ptr<rt::Object>& /*storage*/,
                                                  std::shared_ptr<rt::Queue> queue) {
  initWithDispatchQueue(std::move(queue));
}

void SVNotificationModule::svSocketDidReceivePacket(const Socket& /*socket*/, const Packet& packet) {
  moduleQueue()->assertCurrent("SVNotificationModule::svSocketDidReceivePacket");
  if (packet && packet->mainType() == wire::value(wire::CommandId::ServerPush)) dispatchTransferMessage(packet);
}

void SVNotificationModule::dispatchTransferMessage(const Packet& packet) {
  // The parser leaves the payload unset when it is no complete pushMessageReq.
  auto push = packet->dataModelAs<wire::pushMessageReq>();
  if (!push || !accepted(*push)) return;
  auto message = SVTranspondMessage::fromPush(*push);
  if (!message) return;
  // The creation time travels unsigned but means a signed 32-bit count.
  message->createTime = static_cast<double>(static_cast<int32_t>(push->dwcreatetime()));
  rt::Log::info("message.messageType:{},messageID:{}", message->messageType, message->messageID);

  // For packets from svSocketDidReceivePacket() this is the push command, 2002. It tells listeners
  // how the message arrived, not what type it is.
  const uint32_t command = packet->mainType();
  switch (static_cast<MessageType>(message->messageType)) {
    // Listeners are not called for a forced logout; only the app notification carries it. The time
    // is cast from the envelope's double to a whole number, so a wire value of 4294967295 is
    // posted as -1.
    case MessageType::ForcedLogout:
      rt::NotificationCenter::defaultCenter().postNotificationName(
          kForceLogoutNotification, nullptr,
          rt::Json{{kTimeKey, static_cast<int64_t>(message->createTime)},
                   {kTerminalTypeKey, message->fromTerminalType}});
      break;
    case MessageType::Chat:
    case MessageType::ServiceAccount:
    case MessageType::SubscriptionAccount:
    case MessageType::CampusNotice:
    case MessageType::MobileBroadcast:
      dispatchChatMessage(*message, command);
      break;
    case MessageType::RelationNotice:
      dispatchNotificationMessage(*message, command);
      break;
    // The message type 1003 is passed in place of the push command. Relation notices reach the
    // same listener method with 2002, so this number tells the two apart.
    case MessageType::FriendZoneNotice:
      dispatchFirendUpDataMessage(*message, wire::value(MessageType::FriendZoneNotice));
      break;
    case MessageType::LocationNotice:
      dispatchLocationMessage(*message, command);
      break;
  }
}

void SVNotificationModule::dispatchChatMessage(const SVTranspondMessage& message, uint32_t mainCommand) {
  auto model = ChatMessageCoder::fromPushMessage(message);
  // Content that gives no model stops here, before any listener is called, and leaves only a debug
  // line with the message id.
  if (!model.ok()) {
    rt::Log::debug("push {} dropped: {}", message.messageID, model.status().message());
    return;
  }
  // The acceptor list may be empty, and front() on an empty vector is undefined, so 0 is logged
  // instead.
  rt::Log::info("acceptors:{},fromUserID:{},groupID:{},groupType:{}",
                message.acceptors.empty() ? 0u : message.acceptors.front(), message.fromUserID, message.groupID,
                message.groupType);
  notifyListeners<SVNotificationModuleDelegate>(
      [model = *model, mainCommand](SVNotificationModuleDelegate& d) { d.receiveChatMessage(model, mainCommand); });
}

void SVNotificationModule::dispatchNotificationMessage(const SVTranspondMessage& message, uint32_t mainCommand) {
  const std::string& text = message.messageContent;
  rt::Log::info("TCP推送通知消息：{}", text);
  // Posting comes first and is synchronous, so observers have finished with the text before the
  // listeners are notified and before the notice is reported taken in.
  rt::NotificationCenter::defaultCenter().postNotificationName(kUserNotification, PushContent::text(text));
  // Although text is a reference into the message, the capture copies the string, so the
  // listener's call does not depend on the message still existing. No message id is passed here;
  // it goes out through reportTakenIn().
  notifyListeners<SVNotificationModuleDelegate>([text, mainCommand](SVNotificationModuleDelegate& d) {
    d.receiveChatNotificationMessage(text, mainCommand, std::nullopt);
  });
  reportTakenIn(message);
}

void SVNotificationModule::dispatchFirendUpDataMessage(const SVTranspondMessage& message, uint32_t mainCommand) {
  // The id travels with the notice itself, so there is no separate taken-in report as there is for
  // relation and location notices.
  notifyListeners<SVNotificationModuleDelegate>(
      [text = message.messageContent, msgID = message.messageID, mainCommand](SVNotificationModuleDelegate& d) {
        d.receiveChatNotificationMessage(text, mainCommand, msgID);
      });
}

void SVNotificationModule::dispatchLocationMessage(const SVTranspondMessage& message, uint32_t /*mainCommand*/) {
  rt::Log::info("定位消息");
  // The content goes out only in this notification; listeners get just the type, id and group from
  // the report that follows. Its Kind::kBytes makes the class name "NSData", which observers can
  // use to tell it from text.
  rt::NotificationCenter::defaultCenter().postNotificationName(kLocationNotification,
                                                               PushContent::bytes(message.messageContent));
  reportTakenIn(message);
}

void SVNotificationModule::reportTakenIn(const SVTranspondMessage& message) {
  // The observers ran synchronously: the notice is in their hands now.
  if (message.messageID.empty()) {
    rt::Log::warn("notice of type {} without a message id: it cannot be acknowledged", message.messageType);
    return;
  }
  // Call this only after the notification has been posted: the listener acknowledges on this
  // report, and an earlier one could acknowledge a notice nobody had received yet.
  notifyListeners<SVNotificationModuleDelegate>(
      [type = message.messageType, id = message.messageID,
       group = message.groupID](SVNotificationModuleDelegate& d) { d.receiveNoticeTakenIn(type, id, group); });
}
