#pragma once

// The listener protocol of an SVSocket. Every operation is optional (an empty
// default); a listener overrides those it needs. All are called asynchronously
// on the queue the listener registered with, except svSocketWillSendPacket and
// svSocketShouldTimeoutReadWithTag, which are called synchronously, one
// listener after the other, and only on listeners whose respondsTo...() says
// they answer them.
//
// Names: the delegate operations all begin with the keyword "svSocket:" and
// several take the same arguments, so each keeps its next keyword as well
// (svSocket:didReceivePacket: is svSocketDidReceivePacket). An error argument
// is an rt::Status; an ok Status stands for "no error".

#include <cstdint>
#include <memory>
#include <string>

#include "im/core/tcp/RefusedFrame.h"
#include "platform/runtime/core/Status.h"

class SVSocket;
class SVCorePacket;
class SVCoreModule;

class SocketDelegate {
 public:
  using Socket = std::shared_ptr<SVSocket>;
  using Packet = std::shared_ptr<SVCorePacket>;

  virtual ~SocketDelegate() = default;

  virtual void svSocketDidRegisterModule(const Socket& /*socket*/, const std::shared_ptr<SVCoreModule>& /*module*/) {}
  virtual void svSocketWillUnregisterModule(const Socket& /*socket*/, const std::shared_ptr<SVCoreModule>& /*module*/) {}
  // A connect starts.
  virtual void svSocketWillConnect(const Socket& /*socket*/) {}
  // The TCP connection is up (after the session-check request went out, when
  // the socket authenticates).
  virtual void svSocketSocketDidConnect(const Socket& /*socket*/, const std::string& /*hostName*/) {}
  virtual void svSocketConnectDidTimeout(const Socket& /*socket*/) {}
  // disconnect() or disconnectAfterSending() was called while not disconnected.
  virtual void svSocketWasToldToDisconnect(const Socket& /*socket*/) {}
  // Before each packet sent through sendPacket(): the packet to send instead,
  // or nullptr to drop it (later listeners are then not asked).
  virtual Packet svSocketWillSendPacket(const Socket& /*socket*/, const Packet& packet) { return packet; }
  virtual bool respondsToWillSendPacket() const { return false; }
  // The packet's frame went to the TCP connection.
  virtual void svSocketDidSendPacket(const Socket& /*socket*/, const Packet& /*packet*/) {}
  // sendPacket() outside the ready state, or a message that would not encode.
  virtual void svSocketDidFailToPacket(const Socket& /*socket*/, const Packet& /*packet*/, const rt::Status& /*error*/) {}
  // The TCP connection finished a write.
  virtual void svSocketDidWriteData(const Socket& /*socket*/) {}
  // A packet arrived outside the session check.
  virtual void svSocketDidReceivePacket(const Socket& /*socket*/, const Packet& /*packet*/) {}
  // A frame over the length limit arrived; the connection ends right after
  // (svSocketDidDisconnect with kErrorBadFrame).
  virtual void svSocketDidRefuseFrame(const Socket& /*socket*/, const RefusedFrame& /*frame*/) {}
  // The session check succeeded; the 4001 packet.
  virtual void svSocketDidAuthenticate(const Socket& /*socket*/, const Packet& /*packet*/) {}
  // The session check failed: the server's result, or -1 for another reply.
  virtual void svSocketDidNotAuthenticate(const Socket& /*socket*/, int32_t /*result*/) {}
  // A read timed out: seconds to extend it by (the answers are added up).
  virtual double svSocketShouldTimeoutReadWithTag(const Socket& /*socket*/, long /*tag*/) { return 0; }
  virtual bool respondsToShouldTimeoutRead() const { return false; }
  // The connection ended (sent by the stream and the channel).
  virtual void svSocketDidDisconnect(const Socket& /*socket*/, const rt::Status& /*error*/) {}
};
