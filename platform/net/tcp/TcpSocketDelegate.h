#pragma once

// The listener of a net::TcpSocket. Every call arrives on the delegate queue the
// socket was given, in the order the events happened; optional operations have
// empty bodies. The socket passes itself so that one delegate can serve several.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/core/Status.h"

namespace net {

class TcpSocket;

class TcpSocketDelegate {
 public:
  virtual ~TcpSocketDelegate() = default;

  // The TCP connection is established.
  virtual void socketDidConnect(const std::shared_ptr<TcpSocket>& /*sock*/, const std::string& /*host*/,
                                uint16_t /*port*/) {}
  // A read request is complete: its bytes and its tag.
  virtual void socketDidRead(const std::shared_ptr<TcpSocket>& /*sock*/, const std::string& /*data*/, long /*tag*/) {}
  // A write request has been handed to the system in full.
  virtual void socketDidWrite(const std::shared_ptr<TcpSocket>& /*sock*/, long /*tag*/) {}
  // A read timed out after `elapsed` seconds with `bytesDone` bytes of it
  // buffered: answers the seconds to extend it by; 0 or less lets it time out,
  // which closes the connection with a read time-out error.
  virtual double socketShouldTimeoutRead(const std::shared_ptr<TcpSocket>& /*sock*/, long /*tag*/,
                                         double /*elapsed*/, size_t /*bytesDone*/) {
    return 0;
  }
  // The connection ended (or a connect failed). The error is ok when the owner
  // closed it with disconnect() or disconnectAfterWriting().
  virtual void socketDidDisconnect(const std::shared_ptr<TcpSocket>& /*sock*/, const rt::Status& /*error*/) {}
};

}  // namespace net
