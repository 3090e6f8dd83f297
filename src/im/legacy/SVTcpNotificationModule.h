#pragma once

// SVTcpNotificationModule: the notification module of the older stack. It
// reads nothing from received packets and tells its delegates nothing; the
// relation code registers with it all the same. Module rules are SVTcpModule's.

#include "im/legacy/SVTcpModule.h"

class SVTcpNotificationModule : public SVTcpModule {
 public:
  std::string className() const override { return "SVTcpNotificationModule"; }

  void svTcpChannelDidReceivePacket(const Channel& /*channel*/, const Packet& /*packet*/) override {}
  void parseMandatoryUserLogoutNotification(const Packet& /*packet*/) {}
  void parseUserStatusChange(const Packet& /*packet*/) {}
  void parseReceiveMessage(const Packet& /*packet*/) {}
  void parseSchoolNewsAnnouncement(const Packet& /*packet*/) {}
  void parseHomeworkAnnouncement(const Packet& /*packet*/) {}
  void parseHttpNotification(const Packet& /*packet*/) {}
};
