/*
 * Exercises the base class of protocol modules: its queue, its tie to a socket, its listeners and
 * its behaviour when a connection fails. Small modules and listeners defined here stand in for
 * real ones and write what they hear to event logs, which the tests wait on because callbacks
 * arrive on other queues. The exchange test runs against the local servers of the fixture. There a
 * send opens the connection, the pending packet goes out once the channel is ready, and the reply
 * closes it again.
 */
#include "im/module/SVCoreModule.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "im/core/tcp/SVCoreChannel.h"
#include "im/core/tcp/SVCoreStream.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "proto/WireValues.h"
#include "tests/im/core/SocketTestSupport.h"

namespace {

using wire::CommandId;

// Hears module failures as "down:<domain>:<code>" (or "down:ok").
class ModuleListener : public SVCoreModuleDelegate {
 public:
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>&, const rt::Status& error) override {
    log.add(error.ok() ? "down:ok" : "down:" + error.domain() + ":" + std::to_string(error.code()));
  }
  EventLog log;
};

// A protocol module as the real ones are built on the base: it sends its
// pending packet once the channel is ready and reports replies to its own
// listener protocol.
class EchoModuleDelegate : public SVCoreModuleDelegate {
 public:
  virtual void echoModuleDidReceive(uint32_t command) = 0;
};

class EchoModule : public SVCoreModule {
 public:
  static std::shared_ptr<EchoModule> create(std::string host, uint32_t port) {
    auto module = std::make_shared<EchoModule>();
    // Setup runs after construction, when virtual calls reach the overrides of this class. The
    // queue is expected to carry the name EchoModule, not that of the base.
    module->initWithHostname(std::move(host), port);
    return module;
  }
  std::string moduleName() const override { return "EchoModule"; }

  void svSocketSocketDidConnect(const Socket& socket, const std::string&) override {
    // A channel that needs authentication is not ready on connect; the packet then waits for
    // svSocketDidAuthenticate. Sending in both callbacks without this test would send it twice.
    if (!socket->isNeedAuthenticate()) sendPending(socket);
  }
  void svSocketDidAuthenticate(const Socket& socket, const Packet&) override { sendPending(socket); }
  void svSocketDidReceivePacket(const Socket& socket, const Packet& packet) override {
    socket->disconnect();
    // Clears the pending packet once it is answered, so a later connect does not send it again.
    willSendPacket_.reset();
    const uint32_t command = packet->mainType();
    // The command is captured by value, as the listener runs on its own queue and may do so after
    // this method has returned.
    notifyListeners<EchoModuleDelegate>([command](EchoModuleDelegate& d) { d.echoModuleDidReceive(command); });
  }

 private:
  void sendPending(const Socket& socket) {
    // With nothing pending, neither a write nor a read is started.
    if (!willSendPacket_) return;
    socket->sendPacket(willSendPacket_);
    socket->readDataWithTimeout(15);
  }
};

class EchoListener : public EchoModuleDelegate {
 public:
  void moduleDidDisconnect(const std::shared_ptr<SVCoreModule>&, const rt::Status& error) override {
    // Logs the code without the domain, unlike ModuleListener, so the two kinds of entry are not
    // interchangeable in the checks.
    log.add("down:" + std::to_string(error.code()));
  }
  void echoModuleDidReceive(uint32_t command) override { log.add("reply:" + std::to_string(command)); }
  EventLog log;
};

class SVCoreModuleTest : public ImBackendFixture {
 protected:
  std::shared_ptr<ModuleListener> listener_ = std::make_shared<ModuleListener>();
};

TEST_F(SVCoreModuleTest, IsNamedAfterItsClassAndRunsOnItsQueue) {
  auto module = SVCoreModule::create();
  EXPECT_EQ(module->moduleName(), "SVCoreModule");
  EXPECT_EQ(module->moduleQueue()->name(), "SVCoreModule");
  auto given = rt::SerialQueue::create("given");
  EXPECT_EQ(SVCoreModule::create(given)->moduleQueue(), given);
  EXPECT_EQ(EchoModule::create("127.0.0.1", 1)->moduleQueue()->name(), "EchoModule");
  // Getters called from the module's own queue do not wait for it.
  uint32_t port = 1;
  // A getter that waited for the module queue from within it would deadlock, so getting past this
  // line is part of the test. The port starts at 1 so that the 0 must have come from the getter.
  module->moduleQueue()->sync([&] { port = module->hostPort(); });
  EXPECT_EQ(port, 0u);
  EXPECT_EQ(module->type(), 0u);
  EXPECT_EQ(module->session(), 0);
}

TEST_F(SVCoreModuleTest, ActivationKeepsTheFirstSocket) {
  auto module = SVCoreModule::create();
  module->deactivate();  // unattached: nothing happens
  auto first = SVCoreStream::create();
  auto second = SVCoreStream::create();
  EXPECT_TRUE(module->activate(first));
  // A module keeps its socket until it is deactivated; the same call succeeds further down, after
  // deactivate().
  EXPECT_FALSE(module->activate(second));
  EXPECT_EQ(module->svSocket(), first);
  EXPECT_EQ(first->activateModules(), (std::vector<std::shared_ptr<SVCoreModule>>{module}));

  auto later = SVCoreModule::create();
  ASSERT_TRUE(later->activate(first));
  // Two modules of this class are attached now, and the lookup gives the one added last. A class
  // with no attached module gives null.
  EXPECT_EQ(first->activateModuleByClass<SVCoreModule>(), later);
  EXPECT_EQ(first->activateModuleByClass<EchoModule>(), nullptr);

  module->deactivate();
  EXPECT_EQ(first->activateModules(), (std::vector<std::shared_ptr<SVCoreModule>>{later}));
  EXPECT_TRUE(module->activate(second));

  // A module with a channel of its own does not take another socket.
  auto own = SVCoreModule::create("127.0.0.1", 1);
  auto channel = own->svSocket();
  EXPECT_NE(std::dynamic_pointer_cast<SVCoreChannel>(channel), nullptr);
  EXPECT_FALSE(own->activate(first));
  EXPECT_EQ(own->svSocket(), channel);
}

TEST_F(SVCoreModuleTest, ASendThatCannotConnectReportsAtOnceAndKeepsThePacketPending) {
  auto module = SVCoreModule::create();
  module->addDelegate(listener_, listenerQueue_);
  auto first = SVCorePacket::packetWithType(wire::value(CommandId::ServerList));
  auto second = SVCorePacket::packetWithType(wire::value(CommandId::Login));
  // The module has neither socket nor host, so both sends fail with code 3000. The second packet
  // replaces the first as the pending one.
  module->sendPacket(first);
  module->sendPacket(second);
  ASSERT_TRUE(listener_->log.waitForCount(2));
  // The domain has to match the string the module reports, letter for letter, odd spelling
  // included.
  EXPECT_EQ(listener_->log.count("down:SVCoreModeul:3000"), 2u);
  EXPECT_EQ(module->willSendPacket(), second);
}

TEST_F(SVCoreModuleTest, ListenersAreRemovedUnderEveryQueue) {
  auto module = SVCoreModule::create();
  module->addDelegate(listener_, listenerQueue_);
  module->addDelegate(listener_, rt::SerialQueue::create("other"));
  module->sendPacket(SVCorePacket::packetWithType(1));
  // One failure gives two events, because the listener is registered once for each of the two
  // queues.
  ASSERT_TRUE(listener_->log.waitForCount(2));
  // No queue is named, so both registrations go.
  module->removeDelegate(listener_.get());
  auto witness = std::make_shared<ModuleListener>();
  module->addDelegate(witness, listenerQueue_);
  module->sendPacket(SVCorePacket::packetWithType(1));
  ASSERT_TRUE(witness->log.waitForCount(1));
  // The witness shows that the second failure was reported. The empty block then waits for
  // whatever was queued before it on the listener queue, so the count is not read too early.
  listenerQueue_->sync([] {});
  EXPECT_EQ(listener_->log.events().size(), 2u);
}

TEST_F(SVCoreModuleTest, OwnChannelCarriesTheExchangeAndReportsItsEnd) {
  auto module = EchoModule::create("127.0.0.1", backend_->imServer().port());
  auto listener = std::make_shared<EchoListener>();
  module->addDelegate(listener, listenerQueue_);
  auto channel = module->svSocket();
  // Set before the send, because sending is what starts the connection and its authentication.
  channel->setAuthenticate(credentials());
  module->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::KeepAlive)));
  ASSERT_TRUE(listener->log.waitFor("reply:2"));

  auto plain = EchoModule::create("127.0.0.1", backend_->loginServer().port());
  plain->addDelegate(listener, listenerQueue_);
  // Without authentication the packet goes out straight from the connect callback, which covers
  // the other path through EchoModule.
  plain->svSocket()->setNeedAuthenticate(false);
  plain->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::KeepAlive)));
  // The listener is shared with the first module, so the count of 2 is one reply from each.
  ASSERT_TRUE(listener->log.waitForCount(2));
  // A told disconnect raises no event; the next send reconnects.
  plain->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::KeepAlive)));
  ASSERT_TRUE(listener->log.waitForCount(3));
  EXPECT_EQ(listener->log.count("reply:2"), 3u);

  // A refused connect after a told disconnect is still reported.
  backend::ImFaults refuse;
  refuse.refuseConnections = true;
  backend_->loginServer().setFaults(refuse);
  plain->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::KeepAlive)));
  // The event carries the system's own error number for a refused connection.
  ASSERT_TRUE(listener->log.waitFor("down:" + std::to_string(ECONNREFUSED)));

  // A fresh set of faults, so connecting works again and the connection is cut only when the
  // command arrives.
  backend::ImFaults cut;
  cut.cutAtCommand = wire::value(CommandId::KeepAlive);
  backend_->loginServer().setFaults(cut);
  plain->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::KeepAlive)));
  ASSERT_TRUE(listener->log.waitFor("down:" + std::to_string(net::TcpSocket::ClosedByPeer)));
  // Still three replies: neither the refused nor the cut exchange produced one.
  EXPECT_EQ(listener->log.count("reply:2"), 3u);
}

TEST_F(SVCoreModuleTest, SharedOperationQueueRunsAtMostFourModules) {
  auto queue = SVCoreModule::sharedQueue();
  EXPECT_EQ(queue, SVCoreModule::sharedQueue());
  EXPECT_EQ(queue->maxConcurrentOperationCount(), SVCoreModule::kMaxConcurrentModules);
  auto module = SVCoreModule::create();
  module->startAsynchronous();
  // Waits at most five seconds, so a module that does not finish fails the test instead of hanging
  // it.
  EXPECT_TRUE(module->waitUntilFinished(std::chrono::seconds(5)));
}

}  // namespace
