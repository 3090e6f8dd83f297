/*
 * Turns a notice into a stored message for one user, then sends that same message over the IM
 * server.
 */
#include "tools/backend/im/ServerNoticePush.h"

#include <chrono>

#include "platform/runtime/dispatch/Clock.h"
#include "tools/backend/im/ImBackend.h"
#include "tools/backend/im/MessageDelivery.h"

namespace backend {

PushedNotice pushServerNotice(ImBackend& backend, std::uint32_t userId, wire::MessageType type,
                              const std::string& content) {
  ImStoredMessage message;
  message.acceptors = {userId};
  message.messageType = wire::value(type);
  message.content = content;
  message.createTime = static_cast<std::uint32_t>(
      std::chrono::duration_cast<std::chrono::seconds>(rt::Clock::shared().wallNow().time_since_epoch()).count());
  PushedNotice pushed;
  // The save comes before pushOf(), which builds the push from the message: the id has to be in
  // the message by then for the push to carry it.
  pushed.messageID = message.messageID = backend.directory().saveMessage(message);
  const wire::pushMessageReq push = pushOf(message);
  pushed.reached = backend.imServer().push(userId, wire::value(wire::CommandId::ServerPush), &push);
  return pushed;
}

}  // namespace backend
