#pragma once

// SVTcpStream: the long-lived channel of the older TCP stack. Adds a
// keep-alive timer (a quarter of the interval, on rt::Clock) and a
// registration handshake: every received frame is judged by
// receiveRegisteringPakcet instead of being handed to the delegates. Time-outs
// start at -1 (none). Thread, ownership and failure rules are SVTcpChannel's.

#include <functional>
#include <memory>
#include <string>

#include "im/legacy/SVTcpChannel.h"

class SVTcpStream : public SVTcpChannel {
 public:
  static constexpr long kKeepAliveTag = 201;
  static constexpr long kStreamReadTag = 101;
  static constexpr double kMinKeepAliveInterval = 20.0;
  static constexpr std::string_view kErrorDomain = "SVTcpChannelErrorDomain";

  static std::shared_ptr<SVTcpStream> create();

  // No caller: kept because the keep-alive bytes are a stream setting its owner may set.
  std::string keepAliveData();
  void setKeepAliveData(std::string data);
  double keepAliveInterval();
  // A positive value below 20 becomes 20; 0 or less turns keep-alive off.
  void setKeepAliveInterval(double interval);
  // No caller: kept because the stream's owner may supply the registering packet.
  void setWillSendRegisteringPacket(std::function<std::shared_ptr<SVTcpPacket>()> block);
  // A plain property, outside the channel queue.
  std::function<bool(const std::shared_ptr<SVTcpPacket>&)> receiveRegisteringPakcet;

  void setupKeepAliveTimer();
  void keepAlive();
  void handleRegistration();
  void handleReceiveRegisteration(const std::shared_ptr<SVTcpPacket>& packet);
  bool hasKeepAliveTimer();

  std::string className() const override { return "SVTcpStream"; }

  void socketDidConnect(const std::shared_ptr<net::TcpSocket>& sock, const std::string& host, uint16_t port) override;
  void socketDidRead(const std::shared_ptr<net::TcpSocket>& sock, const std::string& data, long tag) override;
  void socketDidWrite(const std::shared_ptr<net::TcpSocket>& sock, long tag) override;
  void socketDidDisconnect(const std::shared_ptr<net::TcpSocket>& sock, const rt::Status& error) override;
  void svParserPacket(const std::shared_ptr<SVTcpParser>& parser, const std::shared_ptr<SVTcpPacket>& packet) override;

 protected:
  void commonInit() override;

 private:
  std::shared_ptr<SVTcpStream> stream();
  static double now();

  std::string keepAliveData_;        // channel queue only, as is everything below
  double keepAliveInterval_ = 0;
  std::shared_ptr<rt::Timer> keepAliveTimer_;
  double lastSendReceiveTime_ = 0;
  std::function<std::shared_ptr<SVTcpPacket>()> willSendRegisteringPacket_;
};
