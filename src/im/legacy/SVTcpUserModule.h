#pragma once

// SVTcpUserModule: the user module of the older stack. Its requests run an
// empty step on the module queue and send nothing; a stream disconnect is
// passed on to its delegates. Module rules are SVTcpModule's.

#include <cstdint>
#include <string>
#include <vector>

#include "im/legacy/SVTcpModule.h"

class SVTcpUserModule : public SVTcpModule {
 public:
  void changeStatus(int32_t status, int32_t terminalType, uint32_t userID);
  void reportToken(const std::string& deviceToken, uint32_t userID);
  void logout(uint32_t number, int32_t terminalType);
  void queryUserStatus(const std::vector<uint32_t>& userIDs, uint32_t userID);

  void svTcpChannelDidReceivePacket(const Channel& channel, const Packet& packet) override;
  void svTcpChannelDidDisconnect(const Channel& channel, const rt::Status& error) override;
  std::string className() const override { return "SVTcpUserModule"; }
};
