/*
 * Sends a friend-zone notice through the general server-notice push and passes back only its
 * reached count.
 */
#include "tools/backend/im/FriendZoneNoticePush.h"

#include "tools/backend/im/ServerNoticePush.h"

namespace backend {

std::size_t pushFriendZoneNotice(ImBackend& backend, std::uint32_t userId, const std::string& json) {
  return pushServerNotice(backend, userId, wire::MessageType::FriendZoneNotice, json).reached;
}

}  // namespace backend
