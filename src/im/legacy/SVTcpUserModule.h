#pragma once

// SVTcpUserModule: the user module of the older stack. Its requests run an
// empty step on the module queue and send nothing. A received 1001 is routed
// by sub type to reply handlers that read nothing (received packets carry sub
// type 0, so none is reached from the wire); a stream disconnect is passed on
// to its delegates. Module rules are SVTcpModule's.

#include <cstdint>
#include <string>
#include <vector>

#include "im/legacy/SVTcpModule.h"

class SVTcpUserModule : public SVTcpModule {
 public:
  static constexpr uint32_t kReplyCommand = 1001;
  enum SubType : uint32_t { kLogout = 2, kOnlineUser = 3, kChangeStatus = 5, kTokenReport = 6 };

  void changeStatus(int32_t status, int32_t terminalType, uint32_t userID);
  // No caller: kept because it is one of the module's requests that the application may send.
  void reportToken(const std::string& deviceToken, uint32_t userID);
  void logout(uint32_t number, int32_t terminalType);
  // No caller: kept because it is one of the module's requests that the application may send.
  void queryUserStatus(const std::vector<uint32_t>& userIDs, uint32_t userID);

  void svTcpChannelDidReceivePacket(const Channel& channel, const Packet& packet) override;
  void svTcpChannelDidDisconnect(const Channel& channel, const rt::Status& error) override;
  std::string className() const override { return "SVTcpUserModule"; }

  virtual void parseTokenReportResponse(const Packet& /*packet*/) {}
  virtual void parseLogoutResponse(const Packet& /*packet*/) {}
  virtual void parseOnlineUserResponse(const Packet& /*packet*/) {}
  virtual void parseChangeStatusResponse(const Packet& /*packet*/) {}
};
