#pragma once

// TcpChannelDelegate: what an older-stack channel tells its delegates, each
// asynchronously on the queue it was added with (the will-send offer waits for
// it). Optional operations; the defaults do nothing. A delegate that wants to
// see or replace outgoing packets answers respondsToWillSendPacket().

#include <memory>

#include "platform/runtime/core/Status.h"

namespace net {
class TcpSocket;
}
class SVTcpChannel;
class SVTcpModule;
class SVTcpPacket;

class TcpChannelDelegate {
 public:
  virtual ~TcpChannelDelegate() = default;
  using Channel = std::shared_ptr<SVTcpChannel>;
  using Packet = std::shared_ptr<SVTcpPacket>;

  virtual void svTcpChannelWillConnect(const Channel&) {}
  virtual void svTcpChannelSocketDidConnect(const Channel&, const std::shared_ptr<net::TcpSocket>&) {}
  virtual bool respondsToWillSendPacket() const { return false; }
  // The packet to send in its place, or nullptr to drop it.
  virtual Packet svTcpChannelWillSendPacket(const Channel&, const Packet& packet) { return packet; }
  virtual void svTcpChannelDidSendPacket(const Channel&, const Packet&) {}
  virtual void svTcpChannelDidWriteData(const Channel&) {}
  virtual void svTcpChannelDidReceivePacket(const Channel&, const Packet&) {}
  virtual void svTcpChannelWasToldToDisconnect(const Channel&) {}
  virtual void svTcpChannelDidDisconnect(const Channel&, const rt::Status& /*error*/) {}
  virtual void svTcpChannelDidFailToPacket(const Channel&, const Packet&, const rt::Status& /*error*/) {}
  virtual void svTcpChannelDidRegisterModule(const Channel&, const std::shared_ptr<SVTcpModule>&) {}
  virtual void svTcpChannelWillUnregisterModule(const Channel&, const std::shared_ptr<SVTcpModule>&) {}
  virtual void svTcpChannelDidRegister(const Channel&) {}
  virtual void svTcpChannelDidNotRegister(const Channel&, const rt::Status& /*error*/) {}
  virtual void svTcpChannelConnectDidTimeout(const Channel&) {}
};
