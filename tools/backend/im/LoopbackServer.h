#pragma once

// backend::LoopbackServer: a TCP server on loopback for tests and the local
// stand-in, with its own I/O thread. It accepts connections and hands every
// block of received bytes to a handler; what the handler does with them (echo,
// frames) is its own. Limits (setLimits): at most maxConnections open at once
// (a connection beyond them is closed as soon as it is accepted), at most
// maxBufferedBytes received and not yet consumed per connection, at most
// maxQueuedBytes waiting to be written to a connection (a peer that stops
// reading), and no connection silent for idleTimeout (real time: no byte
// received); a
// connection past a limit is closed and counted (limitedCount). Fault
// switches: refuse connections (the listening socket
// is closed, so connects are refused by the system, and reopened on the same
// port when switched back; the port stays bound meanwhile, so no other
// program's server takes it) and cut every connection after a number of bytes
// written.
//
// Owned by its user (unique ownership); thread-safe. Handlers run on the I/O
// thread. listen() returns a Status; nothing throws.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "platform/runtime/core/Status.h"

namespace backend {

class LoopbackConnection;

struct LoopbackLimits {
  size_t maxConnections = 64;
  size_t maxBufferedBytes = 1024 * 1024;
  size_t maxQueuedBytes = 64 * 1024 * 1024;
  std::chrono::milliseconds idleTimeout = std::chrono::minutes(5);
};

class LoopbackServer {
 public:
  using Connection = std::shared_ptr<LoopbackConnection>;
  // Received bytes are appended to connection->inbound first; the handler
  // consumes what it can.
  using DataHandler = std::function<void(const Connection&)>;
  using CloseHandler = std::function<void(const Connection&)>;

  explicit LoopbackServer(std::string name);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // Set before listen().
  void setDataHandler(DataHandler handler) { dataHandler_ = std::move(handler); }
  void setCloseHandler(CloseHandler handler) { closeHandler_ = std::move(handler); }

  // Port 0 takes an ephemeral port.
  rt::Status listen(const std::string& host, uint16_t port);
  uint16_t port() const { return port_; }
  const std::string& host() const { return host_; }
  const std::string& name() const { return name_; }

  void setRefuseConnections(bool refuse);
  void setCutAfterBytes(std::optional<uint64_t> bytes);
  void setLimits(LoopbackLimits limits);
  LoopbackLimits limits() const;
  // Connections closed because they went past a limit.
  uint64_t limitedCount() const { return limited_; }
  uint64_t acceptedCount() const { return accepted_; }
  size_t openCount() const;
  void closeAll();
  // Closes everything and ends the I/O thread; the server cannot be used after.
  void stop();
  void post(std::function<void()> work);

 private:
  // The I/O context, its work guard and the acceptor; Asio stays out of this
  // header, which every test of a stand-in service includes.
  struct Io;

  rt::Status openAcceptor();
  void accept();
  void readFrom(const Connection& connection);
  void watchIdle(const Connection& connection);
  void closeOverLimit(const Connection& connection, const char* why);

  const std::string name_;
  std::unique_ptr<Io> io_;  // its acceptor: I/O thread after listen()
  std::map<uint64_t, Connection> connections_;       // I/O thread only
  DataHandler dataHandler_;
  CloseHandler closeHandler_;
  std::string host_;
  uint16_t port_ = 0;
  std::atomic<uint64_t> accepted_{0};
  std::atomic<size_t> open_{0};
  mutable std::mutex faultMutex_;  // guards cutAfterBytes_ and limits_
  std::optional<uint64_t> cutAfterBytes_;
  LoopbackLimits limits_;
  std::atomic<uint64_t> limited_{0};
  std::thread thread_;
};

}  // namespace backend
