/*
 * Routes reply packets to overridable handlers by command and sub type, and passes channel
 * disconnects to the module's own delegates. The request methods only queue an empty step, so
 * their arguments are unused.
 */
#include "im/legacy/SVTcpUserModule.h"

#include "im/legacy/SVTcpPacket.h"

void SVTcpUserModule::changeStatus(int32_t, int32_t, uint32_t) { onModuleQueue([] {}); }
void SVTcpUserModule::reportToken(const std::string&, uint32_t) { onModuleQueue([] {}); }
void SVTcpUserModule::logout(uint32_t, int32_t) { onModuleQueue([] {}); }
void SVTcpUserModule::queryUserStatus(const std::vector<uint32_t>&, uint32_t) { onModuleQueue([] {}); }

void SVTcpUserModule::svTcpChannelDidReceivePacket(const Channel&, const Packet& packet) {
  if (!packet || packet->mainType() != kReplyCommand) return;
  switch (packet->subType()) {
    case kTokenReport: parseTokenReportResponse(packet); break;
    case kLogout: parseLogoutResponse(packet); break;
    case kOnlineUser: parseOnlineUserResponse(packet); break;
    case kChangeStatus: parseChangeStatusResponse(packet); break;
    default: break;
  }
}

void SVTcpUserModule::svTcpChannelDidDisconnect(const Channel&, const rt::Status& error) {
  // The list holds the base delegate type, so the cast picks out those that listen for user
  // events. The error is captured by copy, so the block does not depend on the caller's reference.
  delegates_.invoke([error](SVTcpModuleDelegate& d) {
    if (auto* listener = dynamic_cast<SVTcpUserModuleDelegate*>(&d)) listener->timeoutOrDisconnectWithError(error);
  });
}
