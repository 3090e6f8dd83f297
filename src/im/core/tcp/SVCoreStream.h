#pragma once

// SVCoreStream: the long-lived, authenticated connection to the IM server.
// Besides the channel's continuous reading it keeps the connection alive:
// while ready it checks every quarter of the keep-alive interval and sends a
// keep-alive (command 1, no payload, through sendPacket so listeners may stamp
// it) whenever a whole interval has passed since the last one; the server's
// answer (command 2) is dropped here. After the session check its reads have no
// time-out; every connection end restores the 15-second read time-out and is
// reported as svSocketDidDisconnect, also one asked for by disconnect().
//
// The two state changes of the session check are not announced to state
// observers: they see 1 when connecting, 2 once TCP is up and 0 at the end.
//
// Shared, made by create(); owned by the IM session manager. Queue and failure
// rules are SVSocket's; the keep-alive timer runs on svQueue on rt::Clock.

#include <memory>

#include "im/core/tcp/SVSocket.h"
#include "platform/runtime/dispatch/Clock.h"

class SVCoreStream : public SVSocket {
 public:
  static constexpr double kMinimumKeepAliveInterval = 5;

  // Use create(); the constructor is public for make_shared only.
  static std::shared_ptr<SVCoreStream> create();
  SVCoreStream() = default;
  ~SVCoreStream() override;
  std::string className() const override { return "SVCoreStream"; }

  double keepAliveInterval() const;
  // Values above 0 and below 5 become 5; 0 or less turns keep-alive off.
  void setKeepAliveInterval(double seconds);

 protected:
  void svParser(const std::shared_ptr<SVCoreParser>& parser, const std::shared_ptr<SVCorePacket>& packet) override;
  using SVSocket::svParser;
  void svParserDidParseData(const std::shared_ptr<SVCoreParser>& parser) override;
  void connectionDidEnd(const rt::Status& error) override;

 private:
  void setupKeepAliveTimer();
  void keepAlive();

  // svQueue only.
  double keepAliveInterval_ = 0;
  std::shared_ptr<rt::Timer> keepAliveTimer_;
  rt::Clock::WallTime lastSendReceiveTime_{};  // when the last keep-alive was sent
};
