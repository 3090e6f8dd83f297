#pragma once

// SVMessageModule: the message-storage module. It keeps one channel of its
// own to the message-storage server, authenticated with the session's
// credentials (SVKPManager), and sends save requests (5000), offline queries
// (5004/5006) and status changes (5002/5008) on it; the answers go to its
// listeners (SVMessageModuleDelegate). After the session check it keeps the
// session id, stamps it on what it sends and reads with a 60-second time-out.
//
// Unlike the base's single pending packet, every request made while the
// channel is coming up is kept and sent once it is ready, so sends in quick
// succession are not lost; a connection that ends drops what was still
// waiting (the chat message centre's time-outs report those sends).
//
// Shared (create()); owned by the chat message centre. Module queue rules of
// SVCoreModule. Failures: a request without a send form or a refused connect
// reaches the listeners (a failed save as result 1, a refused connect as
// moduleDidDisconnect). Public-account messages (1004, 1005) travel over HTTP,
// which is not built here: they are answered with result 1 at once.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "im/message/SVChatMessaegModel.h"
#include "im/module/SVCoreModule.h"

class SVMessageModule : public SVCoreModule {
 public:
  static constexpr uint32_t kAppID = 2001;
  static constexpr uint64_t kQueryTag = 123;
  static constexpr double kReadTimeout = 60;

  static std::shared_ptr<SVMessageModule> create();
  std::string moduleName() const override { return "SVMessageModule"; }

  void SendChatMessage(const std::shared_ptr<SVChatMessaegModel>& model);
  void requestQueryMessage(uint32_t userID, int32_t terminalType, uint32_t startID, uint32_t count,
                           int32_t needReadedMessage, int32_t mainCommand);
  void requestChangeMessageStatus(const std::vector<std::string>& messageIDs, int32_t status, uint32_t ddwid64,
                                  int32_t mainCommand);

  void svSocketSocketDidConnect(const Socket& socket, const std::string& hostName) override;
  void svSocketDidAuthenticate(const Socket& socket, const Packet& packet) override;
  void svSocketDidReceivePacket(const Socket& socket, const Packet& packet) override;
  void svSocketDidNotAuthenticate(const Socket& socket, int32_t result) override;
  void svSocketDidDisconnect(const Socket& socket, const rt::Status& error) override;

 private:
  // Module queue: sends now when ready, else keeps the packet and connects.
  void send(std::shared_ptr<SVCorePacket> packet);
  void flushWaiting(const Socket& socket);
  void reportSaveFailure(uint64_t uniqueID);

  std::deque<std::shared_ptr<SVCorePacket>> waiting_;  // module queue only
};
