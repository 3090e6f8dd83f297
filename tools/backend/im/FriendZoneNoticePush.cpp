#include "tools/backend/im/FriendZoneNoticePush.h"

#include <chrono>

#include "platform/runtime/dispatch/Clock.h"
#include "proto/WireValues.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/backend/im/MessageDelivery.h"

namespace backend {

std::size_t pushFriendZoneNotice(ImBackend& backend, std::uint32_t userId, const std::string& json) {
  ImStoredMessage message;
  message.acceptors = {userId};
  message.messageType = wire::value(wire::MessageType::FriendZoneNotice);
  message.content = json;
  message.createTime = static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count());
  message.messageID = backend.directory().saveMessage(message);
  const wire::pushMessageReq push = pushOf(message);
  return backend.imServer().push(userId, wire::value(wire::CommandId::ServerPush), &push);
}

}  // namespace backend
