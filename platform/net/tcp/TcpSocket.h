#pragma once

// net::TcpSocket: an asynchronous TCP client connection on Asio. Connect with an
// optional time-out, queue reads (whatever is available, an exact length, or up
// to a separator) and writes, each with its own time-out and tag, and close at
// once or after the queued writes. Reads and writes may be queued before the
// connection is up; they start once it is. A socket can connect again after it
// has been disconnected.
//
// Owned through std::shared_ptr by its user; thread-safe. The network work runs
// on one process-wide I/O thread; every event reaches the delegate (held
// weakly) on the delegate queue, in order. Time-outs run on rt::Clock, so a
// manual clock drives them in tests. Failures are rt::Status values: returned
// at once when an operation cannot start, otherwise reported once through
// socketDidDisconnect(). Letting go of the socket closes the connection
// without any further report.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/net/tcp/TcpSocketDelegate.h"
#include "platform/runtime/core/Status.h"
#include "platform/runtime/dispatch/Queue.h"

namespace net {

class TcpSocket : public std::enable_shared_from_this<TcpSocket> {
 public:
  // Errors of the socket itself; failures of the system's calls carry the
  // domain kPosixDomain with the errno value as code.
  static constexpr std::string_view kErrorDomain = "TcpSocketErrorDomain";
  static constexpr std::string_view kPosixDomain = "POSIX";
  enum ErrorCode : long {
    BadConfig = 1,       // connecting while connected or connecting
    BadParam = 2,        // no host or port 0
    ConnectTimeout = 3,
    ReadTimeout = 4,
    WriteTimeout = 5,
    ClosedByPeer = 7,
  };
  static rt::Status error(ErrorCode code);

  // A null queue means the main queue.
  static std::shared_ptr<TcpSocket> create(std::weak_ptr<TcpSocketDelegate> delegate,
                                           std::shared_ptr<rt::Queue> delegateQueue);
  ~TcpSocket();
  TcpSocket(const TcpSocket&) = delete;
  TcpSocket& operator=(const TcpSocket&) = delete;

  void setDelegate(std::weak_ptr<TcpSocketDelegate> delegate, std::shared_ptr<rt::Queue> delegateQueue);

  // Starts a connect; a negative time-out means none. An error when the socket
  // is not disconnected (BadConfig) or the host or port is missing (BadParam);
  // the outcome of a started connect comes as socketDidConnect() or as
  // socketDidDisconnect() with the error (a refused connect at once).
  rt::Status connect(const std::string& host, uint16_t port, double timeout);

  // Reads. A negative time-out means none.
  void readData(double timeout, long tag);  // whatever has arrived, at least one byte
  void readDataToLength(size_t length, double timeout, long tag);
  void readDataToData(std::string separator, double timeout, long tag);  // up to and including it
  // A write belongs to the connection it is asked on (or the one being made):
  // asked while disconnected, or overtaken by the end of that connection or a
  // new connect, it is dropped, never sent on a later connection.
  void writeData(std::string data, double timeout, long tag);

  // Closes now, dropping queued reads and writes; reported with no error. The
  // report is queued on the delegate queue before this returns.
  void disconnect();
  // Closes once the queued writes are done; reads are dropped then.
  void disconnectAfterWriting();
  // Closes now and reports `reason`.
  void closeWithError(rt::Status reason);

  bool isConnected() const;
  bool isDisconnected() const;
  std::string connectedHost() const;
  uint16_t connectedPort() const;
  uint16_t localPort() const;

  // Only create() can make the key, so every socket is shared.
  class Key {
    friend class TcpSocket;
    Key() = default;
  };
  explicit TcpSocket(Key);

 private:
  class Impl;
  std::shared_ptr<Impl> impl_;  // shared with the I/O handlers in flight
};

}  // namespace net
