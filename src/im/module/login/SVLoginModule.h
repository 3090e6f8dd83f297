#pragma once

// SVLoginModule: the exchanges before the long-lived IM connection exists, each
// on a channel of the module's own to the IM entry host: the token request
// (1000 -> 1001, no session check), the token refresh (1002 -> 1003) and the
// server list (9000 -> 9001, after a session check with the session's
// credentials). The session is what its maker hands over (setSessionAccess).
// Every reply closes the channel. Each exchange has a whole deadline
// (kExchangeDeadline on rt::Clock, from the request to its reply, however the
// reply trickles in): past it the channel is closed and the listeners hear
// moduleDidDisconnect with kErrorTimedOut, a failed attempt whoever asked
// tries again. A token reply keeps (or, when refused,
// clears) the tokens in the session and is followed by the server list; a
// server list keeps the IM server and the message-storage server there. The
// root operation, not this module, points the chat message centre at the
// message-storage server.
//
// Shared (create()); kept by its creator, normally its listener. Module queue
// rules of SVCoreModule. Failures reach the listeners: a refused login or
// server list as its result, a connection that fails or ends, and a reply
// that is no answer to what was asked (kErrorBadAnswer), as
// moduleDidDisconnect.

#include <cstdint>
#include <memory>
#include <string>

#include "im/module/SVCoreModule.h"
#include "platform/runtime/dispatch/Timer.h"

class SVLoginModule : public SVCoreModule {
 public:
  static constexpr double kReadTimeout = 15;
  // From a request to its reply: the connect, the session check and the read.
  static constexpr double kExchangeDeadline = 40;
  // A reply that is no answer to what was asked (another command, a payload
  // that does not read as the answer), in kErrorDomain.
  static constexpr long kErrorBadAnswer = 3001;
  static rt::Status badAnswerError(uint32_t command);
  // No reply within kExchangeDeadline, in kErrorDomain.
  static constexpr long kErrorTimedOut = 3002;

  static std::shared_ptr<SVLoginModule> create(std::string hostName, uint32_t hostPort);
  std::string moduleName() const override { return "SVLoginModule"; }

  void loginRequest(const std::string& userName, const std::string& password);
  void loginRequest(const std::string& userName, const std::string& password, int32_t clientID,
                    const std::string& clientSecret);
  void refurshToken();
  void refurshToken(const std::string& refreshToken, int32_t clientID, const std::string& clientSecret);
  void requestServersList();

  void svSocketSocketDidConnect(const Socket& socket, const std::string& hostName) override;
  void svSocketDidAuthenticate(const Socket& socket, const Packet& packet) override;
  void svSocketDidReceivePacket(const Socket& socket, const Packet& packet) override;
  void svSocketDidDisconnect(const Socket& socket, const rt::Status& error) override;

 private:
  // Module queue.
  void sendWithoutAuthentication(std::shared_ptr<SVCorePacket> packet);
  void serversListOnQueue();
  // False when the payload is no answer of that kind.
  bool handleLoginAck(const Packet& packet);
  bool handleServerList(const Packet& packet);
  void armDeadline();
  void endDeadline();
  void exchangeTimedOut();

  std::shared_ptr<rt::Timer> deadline_;  // module queue
};
