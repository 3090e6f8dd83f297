/*
 * Turns a server push into the client's own message value, refusing some class pushes and
 * adjusting the group fields by message type. ChatMessageCoder::fromPushMessage() takes the
 * result.
 */
#include "im/message/SVTranspondMessage.h"

#include "proto/WireValues.h"

std::optional<SVTranspondMessage> SVTranspondMessage::fromPush(const wire::pushMessageReq& push) {
  using wire::MessageType;
  const auto type = static_cast<MessageType>(push.dwmessagetype());
  SVTranspondMessage m;
  m.fromUserID = static_cast<int32_t>(push.dwsenderuserid());
  m.fromTerminalType = static_cast<int32_t>(push.csendertermtype());
  m.acceptors.assign(push.acceptor().begin(), push.acceptor().end());
  m.groupID = static_cast<int32_t>(push.dwgroupid());
  m.groupType = static_cast<int32_t>(push.dwgrouptype());
  // Compares the unsigned wire id, so an id above 2,147,483,647 does not count as low. This runs
  // before the adjustments below: a service account push marked as class with a low id is refused,
  // not reset. The two exempt types get their group kind replaced anyway.
  if (m.groupType == static_cast<int32_t>(wire::ConversationKind::Class) && push.dwgroupid() < wire::kClassIdThreshold &&
      type != MessageType::CampusNotice && type != MessageType::MobileBroadcast) {
    return std::nullopt;
  }
  if (type == MessageType::ServiceAccount || type == MessageType::SubscriptionAccount) {
    // With both fields at 0 the message no longer belongs to a group. The two branches below
    // change only the kind and keep the group id.
    m.groupID = 0;
    m.groupType = 0;
  } else if (type == MessageType::MobileBroadcast) {
    m.groupType = static_cast<int32_t>(wire::ConversationKind::MobileBroadcast);
  } else if (type == MessageType::CampusNotice) {
    m.groupType = static_cast<int32_t>(wire::ConversationKind::CampusNotice);
  }
  m.fromAppID = static_cast<int32_t>(push.dwfromappid());
  m.toAppID = static_cast<int32_t>(push.dwtoappid());
  m.messageType = static_cast<int32_t>(push.dwmessagetype());
  m.messageContent = push.bytemessagecontent();
  m.version = static_cast<int32_t>(push.cmessageversion());
  // An empty id passes here and is refused later by fromPushMessage().
  m.messageID = push.strmessageid();
  m.createTime = static_cast<double>(push.dwcreatetime());
  return m;
}
