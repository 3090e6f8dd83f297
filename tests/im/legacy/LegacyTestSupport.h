#pragma once

// Shared by the older stack's connection tests: a raw loopback server that
// keeps what it receives and can write to its last connection, and a channel
// delegate that records what it hears as event names.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "im/legacy/SVTcpChannel.h"
#include "im/legacy/SVTcpPacket.h"
#include "tests/im/EventLog.h"
#include "tools/backend/im/LoopbackConnection.h"
#include "tools/backend/im/LoopbackServer.h"

class RawServer {
 public:
  RawServer() {
    server_.setDataHandler([this](const backend::LoopbackServer::Connection& c) {
      std::lock_guard lock(mutex_);
      received_ += std::exchange(c->inbound, std::string());
      last_ = c;
      changed_.notify_all();
    });
    EXPECT_TRUE(server_.listen("127.0.0.1", 0).ok());
  }
  uint16_t port() const { return server_.port(); }
  // The connections accepted, once there are `count` (or after a bounded wait):
  // a client may hear of its connect before the server has taken it.
  uint64_t acceptedCount(uint64_t count = 0) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (server_.acceptedCount() < count && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    return server_.acceptedCount();
  }
  // Everything received so far, once it is at least `size` bytes long (or
  // after a bounded wait).
  std::string received(size_t size) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::seconds(5), [&] { return received_.size() >= size; });
    return received_;
  }
  std::string received() {
    std::lock_guard lock(mutex_);
    return received_;
  }
  // Writes to the connection that last sent something.
  void write(std::string bytes) {
    std::lock_guard lock(mutex_);
    auto last = last_.lock();
    ASSERT_TRUE(last);
    last->write(std::move(bytes));
  }
  void closeAll() { server_.closeAll(); }

 private:
  std::mutex mutex_;  // guards received_ and last_
  std::condition_variable changed_;
  std::string received_;
  // Weak: a connection must not outlive the server's I/O context.
  std::weak_ptr<backend::LoopbackConnection> last_;
  backend::LoopbackServer server_{"test.legacy"};
};

// Events: "willConnect", "connect", "told", "sent:<cmd>", "recv:<cmd>",
// "register", "notRegister:<error>", "disconnect:ok" or "disconnect:<error>",
// where <error> is "<domain>/<code>/<message>".
class ChannelRecorder : public TcpChannelDelegate {
 public:
  static std::string text(const rt::Status& e) {
    return e.ok() ? "ok" : e.domain() + "/" + std::to_string(e.code()) + "/" + e.message();
  }
  void svTcpChannelWillConnect(const Channel&) override { log.add("willConnect"); }
  void svTcpChannelSocketDidConnect(const Channel&, const std::shared_ptr<net::TcpSocket>&) override {
    log.add("connect");
  }
  void svTcpChannelWasToldToDisconnect(const Channel&) override { log.add("told"); }
  void svTcpChannelDidSendPacket(const Channel&, const Packet& p) override {
    log.add("sent:" + std::to_string(p->mainType()));
  }
  void svTcpChannelDidReceivePacket(const Channel&, const Packet& p) override {
    log.add("recv:" + std::to_string(p->mainType()));
  }
  void svTcpChannelDidRegister(const Channel&) override { log.add("register"); }
  void svTcpChannelDidNotRegister(const Channel&, const rt::Status& e) override { log.add("notRegister:" + text(e)); }
  void svTcpChannelDidDisconnect(const Channel&, const rt::Status& e) override { log.add("disconnect:" + text(e)); }
  void svTcpChannelDidWriteData(const Channel&) override { writes.add("wrote"); }

  EventLog log;
  // Completed writes, apart from `log`.
  EventLog writes;
};
