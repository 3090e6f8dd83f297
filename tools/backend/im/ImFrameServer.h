#pragma once

// backend::ImFrameServer: one IM service of the stand-in (entry host port,
// IM server, message storage, ...) speaking IM frames over a LoopbackServer,
// with the client's own frame codec. Built in: the keep-alive answer (1 -> 2)
// and, on services that require it, the session check (4000 -> 4001) against
// the directory's tokens; on such a service every other command before a
// successful check closes the connection. Everything else goes to the handler
// registered for the command id:
//
//   server.on(wire::CommandId::ServerList, [&](ImRequest& r) { r.reply(wire::CommandId::ServerListAck, ack); });
//
// Fault switches (setFaults): refuse connections, cut every connection after N
// bytes written, close a connection when a chosen command arrives, delay the
// frames of a chosen reply command on rt::Clock, corrupt the checksum of a
// chosen reply command, spoil the first replies of a chosen command (a
// payload that is no message, an empty payload, another command number,
// another cipher, or the connection closed in its place), trickle the first
// replies of a chosen command a byte at a time on rt::Clock, stop answering
// keep-alives.
//
// Owned by ImBackend or a test. Thread-safe; handlers run on the server's I/O
// thread. A frame the server cannot read closes that connection.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/Clock.h"
#include "proto/WireMessage.h"
#include "proto/WireValues.h"
#include "tools/backend/im/ImDirectory.h"
#include "tools/backend/im/LoopbackServer.h"

namespace google::protobuf {
class Message;
}

namespace backend {

// How a hostile message store answers offline queries: the same page again
// (acknowledgements change nothing), or pages without messages; both still
// count messages waiting.
enum class OfflineStall { kNone, kSamePage, kEmptyPages };

// How a spoilt reply goes out.
enum class ReplySpoil { kNone, kGarbage, kEmptyPayload, kWrongCommand, kWrongCipher, kClosed };

struct ImFaults {
  bool refuseConnections = false;
  OfflineStall offlineStall = OfflineStall::kNone;
  std::optional<uint64_t> cutAfterBytes;      // bytes written per connection
  std::optional<uint32_t> cutAtCommand;       // a request command id
  std::optional<uint32_t> delayReplyCommand;  // an outgoing command id
  rt::Clock::Duration replyDelay{};
  std::optional<uint32_t> corruptChecksumOf;  // an outgoing command id
  bool stopKeepAliveReplies = false;
  ReplySpoil spoil = ReplySpoil::kNone;
  std::optional<uint32_t> spoilReplyCommand;  // an outgoing command id
  size_t spoilTimes = 1;                      // replies spoilt, from setFaults on
  // The first trickleTimes frames of this outgoing command go out a byte at a
  // time, one every trickleEvery on rt::Clock (the first at once).
  std::optional<uint32_t> trickleReplyCommand;
  rt::Clock::Duration trickleEvery{};
  size_t trickleTimes = 1;
};

// What a connection has established with the service.
struct ImSession {
  bool authenticated = false;
  uint32_t userId = 0;
  uint32_t clientID = 0;
  uint16_t sessionID = 0;
};

// A frame the service received.
struct ImReceivedFrame {
  uint64_t connection = 0;
  uint32_t command = 0;
  uint16_t sessionID = 0;
  rt::Clock::TimePoint at{};
};

class ImFrameServer;

// One request as its handler sees it; valid during the handler call.
class ImRequest {
 public:
  uint32_t command() const { return command_; }
  uint16_t sessionID() const { return sessionID_; }
  uint8_t encryptType() const { return encryptType_; }
  const std::string& payload() const { return payload_; }
  ImSession& session() { return session_; }
  const LoopbackServer::Connection& connection() const { return connection_; }

  template <typename T>
  rt::Result<T> decode() const {
    return wire::WireMessage::decode<T>(payload_);
  }
  // Sends a frame back on this connection, stamped with the session id.
  void reply(wire::CommandId command, const google::protobuf::Message& message);
  void reply(wire::CommandId command);
  void reply(uint32_t command, const google::protobuf::Message* message);
  void closeConnection();

 private:
  friend class ImFrameServer;
  ImRequest(ImFrameServer& server, const LoopbackServer::Connection& connection, ImSession& session)
      : server_(server), connection_(connection), session_(session) {}

  ImFrameServer& server_;
  const LoopbackServer::Connection& connection_;
  ImSession& session_;
  uint32_t command_ = 0;
  uint16_t sessionID_ = 0;
  uint8_t encryptType_ = 0;
  std::string payload_;
};

class ImFrameServer {
 public:
  using Handler = std::function<void(ImRequest&)>;
  static constexpr uint32_t kSessionRefused = 1;

  ImFrameServer(std::string name, ImDirectory& directory, bool requiresSession);
  ~ImFrameServer();

  rt::Status listen(const std::string& host, uint16_t port);
  uint16_t port() const { return loopback_.port(); }
  const std::string& host() const { return loopback_.host(); }
  const std::string& name() const { return loopback_.name(); }
  // The address the other services name this one by when they send clients
  // to it (a relay standing in front of it in tests); its own until set.
  void advertise(std::string host, uint16_t port);
  std::string advertisedHost() const;
  uint16_t advertisedPort() const;

  void on(wire::CommandId command, Handler handler) { on(wire::value(command), std::move(handler)); }
  void on(uint32_t command, Handler handler);
  // The handler registered for the command (empty when none), for a test that
  // wraps it.
  Handler handler(wire::CommandId command) const;

  // The connection limits of the service (LoopbackServer).
  void setLimits(LoopbackLimits limits) { loopback_.setLimits(limits); }
  uint64_t limitedCount() const { return loopback_.limitedCount(); }

  void setFaults(ImFaults faults);
  ImFaults faults() const;

  // The record of the frames received, in order: the newest keptFrameLimit()
  // of them (kMaxKeptFrames unless set); older ones are forgotten, so a long
  // run or a flood keeps a bounded record.
  static constexpr size_t kMaxKeptFrames = 100000;
  std::vector<ImReceivedFrame> received() const;
  size_t keptFrameLimit() const;
  void setKeptFrameLimit(size_t frames);
  // How many frames were received in all, the forgotten ones included.
  uint64_t receivedTotal() const;
  size_t receivedCount(wire::CommandId command) const;
  // Waits (real time, bounded) until the condition holds over what arrived;
  // the condition runs under the server's lock and must not call the server.
  bool waitUntil(const std::function<bool(const std::vector<ImReceivedFrame>&)>& condition,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5)) const;

  // Sends the frame to every authenticated connection of the user; answers how many.
  size_t push(uint32_t userId, uint32_t command, const google::protobuf::Message* message);
  // The sessions of the open connections.
  std::vector<ImSession> sessions() const;

  uint64_t acceptedCount() const { return loopback_.acceptedCount(); }
  size_t openCount() const { return loopback_.openCount(); }
  void closeAll() { loopback_.closeAll(); }

 private:
  friend class ImRequest;
  void onData(const LoopbackServer::Connection& connection);
  void handleFrame(const LoopbackServer::Connection& connection, ImRequest& request);
  void handleSessionCheck(ImRequest& request);
  void send(const LoopbackServer::Connection& connection, uint16_t sessionID, uint32_t command,
            const google::protobuf::Message* message);
  // How the reply goes out under the spoil switch (counting it when spoilt).
  ReplySpoil takeSpoil(uint32_t command);
  // Whether the reply trickles (counting it when it does).
  bool takeTrickle(uint32_t command);

  ImDirectory& directory_;
  const bool requiresSession_;
  mutable std::mutex mutex_;  // guards handlers_, faults_, spoilt_, trickled_, received_ and its counts, sessions_, nextSession_
  mutable std::condition_variable receivedChanged_;
  std::map<uint32_t, Handler> handlers_;
  ImFaults faults_;
  size_t spoilt_ = 0;
  size_t trickled_ = 0;
  std::vector<ImReceivedFrame> received_;
  size_t keptFrameLimit_ = kMaxKeptFrames;
  uint64_t receivedTotal_ = 0;
  std::map<uint64_t, std::pair<LoopbackServer::Connection, ImSession>> sessions_;
  uint16_t nextSession_ = 1;
  std::optional<std::pair<std::string, uint16_t>> advertised_;  // guarded by mutex_
  LoopbackServer loopback_;  // last: its thread stops before the fields above go
};

}  // namespace backend
