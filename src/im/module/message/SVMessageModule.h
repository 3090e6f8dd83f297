#pragma once

// SVMessageModule: the message-storage module. It keeps one channel of its
// own to the message-storage server, authenticated with the credentials of
// the session its maker hands over (setSessionAccess), and sends save requests (5000), offline queries
// (5004/5006) and status changes (5002/5008) on it; the answers go to its
// listeners (MessageModuleDelegate). After the session check it keeps the
// session id and stamps it on what it sends (on the module queue, as it hands
// the packet to the channel). The channel reads with a 60-second time-out from
// the session check on, set before each connection.
// Messages to public accounts (message types 1004, 1005) are posted over HTTP
// as XML instead (SVMessageModulePublicAccount.cpp, PublicAccountXml).
//
// Delivery: every request made while the channel is coming up is kept and
// sent, in order, once it is ready (not only the last one). When the
// connection ends, what never left and the queries and status changes that
// were out without their reply (both harmless to repeat) are sent again on a
// new connection; each request gets kMaxAttempts connections, after which it
// is dropped (the listeners have heard moduleDidDisconnect each time, then
// requestsDropped; a save then ends by the centre's time-out). A save that was out without its reply
// is not sent again, since the store may already hold it: it is reported as
// failed (kSaveCutOff), so a message is never stored twice by the client.
// A refused session check drops everything waiting.
//
// A reply over the frame limit ends its connection. When it answers an
// offline query, the module reports the query refused (responseQueryRefused,
// with the first message id the frame's head names) instead of asking again:
// the same page would be refused again. That end costs the other requests
// that were out on the connection no attempt.
//
// The module goes by its connection's reports in the order they reach its
// queue (connected, authenticated, ended), not by the socket's state of the
// moment: an end may reach the queue after requests made once the socket had
// already ended. Such a request waits for the connection that end brings, and
// no connection is made before the end of the one before it is heard, so an
// end settles only what its own connection carried (a save sent on the next
// connection is never reported failed while its answer is still to come).
//
// Shared (create()); owned by the chat message centre. Module queue rules of
// SVCoreModule; the HTTP road starts its requests on the main queue and hands
// their answers back to the module queue. Failures reach the listeners: a
// failed save as responeSaveMessage with a non-zero result (an HTTP reply
// other than 2xx gives its status, a failed HTTP request 1), a refused or lost
// connection as moduleDidDisconnect.

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "im/message/SVChatMessaegModel.h"
#include "im/message/SVSaveMessage.h"
#include "im/module/SVCoreModule.h"
#include "im/module/message/SVMessageStorage.h"
#include "platform/net/http/HttpRequestDelegate.h"
#include "platform/runtime/core/Json.h"

class SVAuthenticate;

class SVMessageModule : public SVCoreModule, public net::HttpRequestDelegate {
 public:
  static constexpr uint32_t kAppID = 2001;
  static constexpr uint64_t kQueryTag = 123;
  static constexpr double kReadTimeout = 60;
  static constexpr int kMaxAttempts = 3;
  // The result of a public-account send whose request failed.
  static constexpr int32_t kHttpSendFailed = 1;
  // The result of a save whose connection ended before its answer.
  static constexpr int32_t kSaveCutOff = -1;

  static std::shared_ptr<SVMessageModule> create();
  // With a storage hook (refused hooks are not kept) on `queue`, or on the
  // module's own queue when none is given.
  static std::shared_ptr<SVMessageModule> create(std::shared_ptr<SVMessageStorage> storage,
                                                 std::shared_ptr<rt::Queue> queue = nullptr);
  void initWithMessageStorage(std::shared_ptr<SVMessageStorage> storage, std::shared_ptr<rt::Queue> queue);
  std::string moduleName() const override { return "SVMessageModule"; }

  std::shared_ptr<SVMessageStorage> messageStorage();
  // No caller: kept because the module's storage may be handed in by its owner.
  void setMessageStorage(std::shared_ptr<SVMessageStorage> storage);

  // Public-account messages over HTTP, everything else as a save request.
  void SendChatMessage(const std::shared_ptr<SVChatMessaegModel>& model);
  void requestSaveMessage(const SVSaveMessage& save);
  // The short forms take the session's token; user id, terminal type, token,
  // application id and password are not sent (the channel has authenticated).
  void requestQueryMessage(uint32_t userID, int32_t terminalType, uint32_t startID, uint32_t count,
                           int32_t needReadedMessage, int32_t mainCommand);
  void requestQueryMessage(uint32_t userID, int32_t terminalType, const std::string& token, uint32_t appid,
                           const std::string& apppwd, uint32_t startID, uint32_t count, int32_t needReadedMessage,
                           int32_t mainCommand);
  // Sent as 5008 when answering a group query (5007), else as 5002.
  void requestChangeMessageStatus(const std::vector<std::string>& messageIDs, int32_t status, uint32_t ddwid64,
                                  int32_t mainCommand);
  void requestChangeMessageStatus(const std::vector<std::string>& messageIDs, int32_t status, const std::string& token,
                                  uint32_t appID, const std::string& appPWD, uint32_t ddwid64, int32_t mainCommand);
  // Sends the packet on the channel, which authenticates with these
  // credentials from now on.
  void sendPacket(std::shared_ptr<SVCorePacket> packet, uint32_t clientID, const std::string& clientKey,
                  const std::string& openID, const std::string& accessToken, int32_t terminalType);
  // Asks the session's server-list host (9000) on this module's channel; no
  // part of the client calls it and the reply is not handled.
  void requestServersList();

  // The public-account road: builds the parameters and the XML, then posts.
  void SendHttpChatMessage(const std::shared_ptr<SVChatMessaegModel>& model);
  // Posts params["data"] to the message endpoint, or for an event (msgType 9)
  // to the menu-event endpoint; every value in the address is escaped.
  void sendRequestMessage(const rt::Json& params);
  // HTTP callbacks (main queue).
  void requestFinished(net::HttpRequest& request) override;
  void requestFailed(net::HttpRequest& request) override;

  void svSocketSocketDidConnect(const Socket& socket, const std::string& hostName) override;
  void svSocketDidAuthenticate(const Socket& socket, const Packet& packet) override;
  void svSocketDidReceivePacket(const Socket& socket, const Packet& packet) override;
  void svSocketDidRefuseFrame(const Socket& socket, const RefusedFrame& frame) override;
  void svSocketDidNotAuthenticate(const Socket& socket, int32_t result) override;
  void svSocketDidDisconnect(const Socket& socket, const rt::Status& error) override;
  void svSocketWasToldToDisconnect(const Socket& socket) override;

 private:
  // The connection as the module has heard of it, in the order the socket
  // reported it: down (its end heard, or none made), on its way up, ready.
  enum class Link { kDown, kConnecting, kReady };

  struct Pending {
    std::shared_ptr<SVCorePacket> packet;
    int attempts = 0;  // connections it has been given
  };

  // Module queue: sends now when ready, else keeps the packet and connects.
  void send(std::shared_ptr<SVCorePacket> packet);
  void transmit(const Socket& socket, Pending pending);
  void flushWaiting(const Socket& socket);
  // Opens the channel for what is waiting; false when it could not start.
  bool connectForWaiting(const Socket& socket);
  // The request a reply answers leaves the in-flight list.
  void settleInFlight(const Packet& reply);
  // The credentials a new connection authenticates with.
  std::shared_ptr<SVAuthenticate> wantedAuthenticate() const;
  // Ends the connection the module has not yet heard end; what it still
  // reports is passed over.
  void dropConnection(const Socket& socket);
  void dispatchSaveMessageResponse(const Packet& packet);
  void dispatchQueryMessageResponse(const Packet& packet);
  void dispatchChangeMessageStatusResponse(const Packet& packet);
  void reportSaveResult(int32_t result, uint64_t uniqueID);

  // Module queue only.
  std::shared_ptr<SVMessageStorage> messageStorage_;
  // Set by sendPacket() with credentials; otherwise each connection
  // authenticates with the session's current ones.
  std::shared_ptr<SVAuthenticate> credentials_;
  // The user (open id) the current connection authenticated as: a request of
  // another user (after a logout and a login) goes on a new connection.
  std::string connectedOpenID_;
  std::deque<Pending> waiting_;   // not yet on the wire, in request order
  std::deque<Pending> inFlight_;  // on the wire, reply not yet seen
  Link link_ = Link::kDown;
  // requestServersList() or a change of user dropped a connection whose end
  // has not been heard.
  bool dropping_ = false;
  // The connection is ending for a refused reply (its end is still to come).
  bool endsForRefusal_ = false;
};
