#pragma once

// Shared by the socket and module tests: a back-end stand-in with one user and
// a token, and a socket listener that records what it hears as event names.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "im/core/SVAuthenticate.h"
#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVSocket.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "tests/im/EventLog.h"
#include "tools/backend/im/ImBackend.h"

// Events: "willConnect", "connect", "connectTimeout", "told", "sent:<cmd>",
// "failToSend:<cmd>:<code>", "recv:<cmd>", "auth", "noauth:<result>",
// "end:ok" or "end:<domain>:<code>".
class SocketRecorder : public SocketDelegate {
 public:
  void svSocketWillConnect(const Socket&) override { log.add("willConnect"); }
  void svSocketSocketDidConnect(const Socket&, const std::string&) override { log.add("connect"); }
  void svSocketConnectDidTimeout(const Socket&) override { log.add("connectTimeout"); }
  void svSocketWasToldToDisconnect(const Socket&) override { log.add("told"); }
  void svSocketDidSendPacket(const Socket&, const Packet& p) override { log.add("sent:" + std::to_string(p->mainType())); }
  void svSocketDidFailToPacket(const Socket&, const Packet& p, const rt::Status& e) override {
    log.add("failToSend:" + std::to_string(p->mainType()) + ":" + std::to_string(e.code()));
  }
  void svSocketDidReceivePacket(const Socket&, const Packet& p) override {
    log.add("recv:" + std::to_string(p->mainType()));
  }
  void svSocketDidWriteData(const Socket&) override { writes.add("wrote"); }
  void svSocketDidAuthenticate(const Socket&, const Packet&) override { log.add("auth"); }
  void svSocketDidNotAuthenticate(const Socket&, int32_t result) override { log.add("noauth:" + std::to_string(result)); }
  void svSocketDidDisconnect(const Socket&, const rt::Status& e) override {
    log.add(e.ok() ? "end:ok" : "end:" + e.domain() + ":" + std::to_string(e.code()));
  }

  // Answers svSocketWillSendPacket when set.
  std::function<Packet(const Packet&)> willSend;
  Packet svSocketWillSendPacket(const Socket&, const Packet& p) override { return willSend ? willSend(p) : p; }
  bool respondsToWillSendPacket() const override { return static_cast<bool>(willSend); }

  EventLog log;
  // Completed writes, kept apart from `log` so that event sequences stay as they are.
  EventLog writes;
};

// A fault set with the switches `set` turns on.
inline backend::ImFaults imFaults(const std::function<void(backend::ImFaults&)>& set) {
  backend::ImFaults faults;
  if (set) set(faults);
  return faults;
}

class ImBackendFixture : public ::testing::Test {
 protected:
  static constexpr uint32_t kClientID = 100018;
  static constexpr uint32_t kUserID = 42;

  void SetUp() override {
    auto started = backend::ImBackend::start();
    ASSERT_TRUE(started.ok()) << started.status().toString();
    backend_ = std::move(*started);
    backend_->directory().addUser({kUserID, "pupil", "secret"});
    token_ = backend_->directory().issueToken(kUserID, kClientID);
  }

  std::shared_ptr<SVAuthenticate> credentials(const std::string& accessToken) const {
    auto authenticate = SVAuthenticate::create();
    authenticate->setClientID(kClientID);
    authenticate->setClientKey("key");
    authenticate->setOpenID(token_.openID);
    authenticate->setAccessToken(accessToken);
    authenticate->setTerminaltype(2);
    return authenticate;
  }
  std::shared_ptr<SVAuthenticate> credentials() const { return credentials(token_.accessToken); }

  std::unique_ptr<backend::ImBackend> backend_;
  backend::ImToken token_;
  std::shared_ptr<rt::Queue> listenerQueue_ = rt::SerialQueue::create("test.listener");
};
