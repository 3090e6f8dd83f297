#include "im/legacy/SVTcpUserModule.h"

#include "im/legacy/SVTcpPacket.h"

void SVTcpUserModule::changeStatus(int32_t, int32_t, uint32_t) { onModuleQueue([] {}); }
void SVTcpUserModule::reportToken(const std::string&, uint32_t) { onModuleQueue([] {}); }
void SVTcpUserModule::logout(uint32_t, int32_t) { onModuleQueue([] {}); }
void SVTcpUserModule::queryUserStatus(const std::vector<uint32_t>&, uint32_t) { onModuleQueue([] {}); }

void SVTcpUserModule::svTcpChannelDidReceivePacket(const Channel&, const Packet& /*packet*/) {
  // Command 1001 with sub type 6 (token report), 2 (logout), 3 (online users)
  // or 5 (status change) has a reply handler that reads nothing; received
  // packets always carry sub type 0, so nothing is ever dispatched.
}

void SVTcpUserModule::svTcpChannelDidDisconnect(const Channel&, const rt::Status& error) {
  delegates_.invoke([error](SVTcpModuleDelegate& d) {
    if (auto* listener = dynamic_cast<SVTcpUserModuleDelegate*>(&d)) listener->timeoutOrDisconnectWithError(error);
  });
}
