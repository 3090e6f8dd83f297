/*
 * Turns the stored credentials into a session-check request packet and reduces the server's answer
 * to one number. The two halves share nothing: the request reads this object's fields, while the
 * verdict is static and depends on the packet it is given.
 */
#include "im/core/SVAuthenticate.h"

#include "im/core/tcp/SVCorePacket.h"
#include "platform/runtime/log/Log.h"
#include "proto/SessionCheck.pb.h"
#include "proto/WireValues.h"

std::shared_ptr<SVCorePacket> SVAuthenticate::authenticatePacket() const {
  auto packet = SVCorePacket::packetWithType(wire::value(wire::CommandId::SessionCheck));
  packet->setEncryptType(encryptType_);
  auto request = std::make_shared<wire::sessionCheckReq>();
  request->set_dwclientid(clientID_);
  request->set_stropenid(openID_);
  request->set_straccesstoken(accessToken_);
  request->set_dwtermtype(terminaltype_);
  request->set_strscope(std::string(wire::kScopeAll));
  packet->setDataModel(std::move(request));
  return packet;
}

int32_t SVAuthenticate::authenticatedResult(const std::shared_ptr<SVCorePacket>& packet) {
  if (packet && packet->mainType() == wire::value(wire::CommandId::SessionCheckAck)) {
    // Null when the payload failed to decode, so that case ends in -1 below.
    if (auto ack = packet->dataModelAs<wire::sessionCheckAck>()) {
      const auto result = static_cast<int32_t>(ack->dwresult());
      if (result != 0) rt::Log::plain("建权失败:" + std::to_string(result));
      return result;
    }
  }
  rt::Log::plain("建权失败");
  return -1;
}
