/*
 * Exercises the process-wide session manager: which of its values are written to the user
 * defaults, which stay in memory, which sit on its stream, and how it answers socket callbacks.
 * The cases write through the manager's setters, then read both its getters and the defaults
 * store, so they check where a value lives as well as what it is. Socket callbacks are called by
 * hand, with the manager's own stream or an unrelated channel as the sender, and no case opens a
 * connection. Several cases begin by expecting unset values, so they depend on fresh singletons
 * and defaults.
 */
#include "im/session/SVKPManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "im/core/tcp/SVCoreChannel.h"
#include "im/core/tcp/SVCorePacket.h"
#include "im/core/tcp/SVCoreStream.h"
#include "im/module/push/SVNotificationModule.h"
#include "im/module/reconnect/SVReconnectModule.h"
#include "im/module/user/SVUserModule.h"
#include "platform/runtime/core/Singletons.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "proto/ServiceEnter.pb.h"
#include "proto/WireValues.h"

namespace {

TEST(SVKPManagerTest, IdentityLivesInTheDefaultsAndIsReadAgainOnEveryCall) {
  auto manager = SVKPManager::sharedInstance();
  EXPECT_EQ(manager->clientID(), 0);
  EXPECT_EQ(manager->clientKey(), "");
  EXPECT_EQ(manager->terminalType(), 0);

  manager->initializeWithAppkey(100018, "e116a5f79ca379153f4de7bc5231078b", 2);
  auto& defaults = rt::UserDefaults::standard();
  EXPECT_EQ(defaults.objectForKey("defaultInitializedAPPID"), 100018);
  EXPECT_EQ(defaults.objectForKey("defaultInitializedPassword"), "e116a5f79ca379153f4de7bc5231078b");
  EXPECT_EQ(defaults.objectForKey("defaultInitializedTerminalType"), 2);
  EXPECT_EQ(manager->clientID(), 100018);
  EXPECT_EQ(manager->clientKey(), "e116a5f79ca379153f4de7bc5231078b");
  EXPECT_EQ(manager->terminalType(), 2);

  // The store is changed without going through the manager. A getter that kept its own copy would
  // still answer 100018 here.
  defaults.setInteger("defaultInitializedAPPID", 7);
  EXPECT_EQ(manager->clientID(), 7) << "not cached in the manager";
  // A longer key is already stored at this point, so a write that was skipped for an empty
  // argument would leave the old text behind and fail the next check.
  manager->initializeWithAppkey(100018, "", 2);
  EXPECT_EQ(defaults.objectForKey("defaultInitializedPassword"), "") << "no key stores an empty text";
}

TEST(SVKPManagerTest, TokensAreKeptInMemoryOnly) {
  auto manager = SVKPManager::sharedInstance();
  EXPECT_EQ(manager, SVKPManager::sharedInstance());
  EXPECT_EQ(manager->accessToken(), "");
  manager->setAccessToken("token-1");
  manager->setOpenID("open-1");
  manager->setRefreshToken("refresh-1");
  manager->setTokenType("bearer");
  manager->setTokenLifeCycle(3600);
  EXPECT_EQ(manager->accessToken(), "token-1");
  EXPECT_EQ(manager->openID(), "open-1");
  EXPECT_EQ(manager->refreshToken(), "refresh-1");
  EXPECT_EQ(manager->tokenType(), "bearer");
  EXPECT_EQ(manager->tokenLifeCycle(), 3600);

  // Dumping the whole store to one text catches the token under whatever key it might have been
  // written.
  const std::string stored = rt::UserDefaults::standard().dictionaryRepresentation().dump();
  EXPECT_EQ(stored.find("token-1"), std::string::npos);

  // The manager has to be looked up again after the reset, because `manager` was obtained before
  // it. Empty values on the new instance show that the tokens belonged to the old one and were not
  // reloaded from anywhere.
  rt::Singletons::resetAll();
  auto fresh = SVKPManager::sharedInstance();
  EXPECT_EQ(fresh->accessToken(), "");
  EXPECT_EQ(fresh->openID(), "");
  EXPECT_EQ(fresh->tokenLifeCycle(), 0);
}

TEST(SVKPManagerTest, MessageTokenAndStorageAddressLiveInTheDefaults) {
  auto manager = SVKPManager::sharedInstance();
  auto& defaults = rt::UserDefaults::standard();
  EXPECT_EQ(manager->token(), "");
  manager->setToken("");
  EXPECT_EQ(defaults.objectForKey("managerToken"), "") << "writing nothing stores an empty text";
  manager->setToken("msg-token");
  EXPECT_EQ(defaults.objectForKey("managerToken"), "msg-token");

  manager->setMessageStorageHost("");
  EXPECT_EQ(defaults.objectForKey("messageStorageHost"), "");
  EXPECT_EQ(manager->messageStorageHost(), "");
  manager->setMessageStorageHost("10.0.0.3");
  manager->setMessageStoragePort(9100);
  EXPECT_EQ(defaults.objectForKey("messageStorageHost"), "10.0.0.3");
  EXPECT_EQ(defaults.objectForKey("messageStoragePort"), 9100);
  // Goes straight to the store to plant a number wider than a port. 70000 - 65536 = 4464 is what
  // the getter has to return, while the store itself keeps 70000.
  defaults.setInteger("messageStoragePort", 70000);
  EXPECT_EQ(manager->messageStoragePort(), 70000 & 0xFFFF) << "read back cut to 16 bits";

  // Kept on the stream itself.
  manager->setMessagehost("10.0.0.4");
  manager->setMessagePort(9200);
  EXPECT_EQ(manager->coreStream()->hostName(), "10.0.0.4");
  EXPECT_EQ(manager->messagePort(), 9200);

  // None of these has been set in this case, so the checks pin the starting values. The last two
  // ports start at non-zero numbers, and changing those defaults means changing them here too.
  EXPECT_EQ(manager->appID(), 0u);
  EXPECT_EQ(manager->password(), "");
  EXPECT_EQ(manager->userID(), 0u);
  EXPECT_EQ(manager->fileTransferEnterServerHost(), "");
  EXPECT_EQ(manager->fileTransferEnterServerPort(), 0);
  EXPECT_EQ(manager->serverListHostPort(), 9000);
  EXPECT_EQ(manager->fileServiceEntryPort(), 24567);
}

// The stream carries the three modules in the order reconnect, server push,
// user, and keeps alive every 20 seconds.
TEST(SVKPManagerTest, CreationActivatesTheModulesOnTheStreamInOrder) {
  auto manager = SVKPManager::sharedInstance();
  auto stream = manager->coreStream();
  ASSERT_TRUE(stream);
  EXPECT_EQ(stream->keepAliveInterval(), 20);
  const auto modules = stream->activateModules();
  // Fatal on purpose: the indexed reads below would run past the end of a shorter list.
  ASSERT_EQ(modules.size(), 3u);
  // A dynamic cast to the wrong type gives null, so these lines check the type at each position
  // and thereby the order.
  EXPECT_TRUE(std::dynamic_pointer_cast<SVReconnectModule>(modules[0]));
  EXPECT_TRUE(std::dynamic_pointer_cast<SVNotificationModule>(modules[1]));
  // Stricter than a type check: the third module must be the very object the manager hands out.
  // The cast to the base class gives both sides of the comparison the same pointer type.
  EXPECT_EQ(modules[2], std::static_pointer_cast<SVCoreModule>(manager->userModule()));
  EXPECT_EQ(stream->state(), SVSocket::kStateDisconnected);
  EXPECT_FALSE(manager->bIphoneMachine());
}

TEST(SVKPManagerTest, FirstGenerationMachines) {
  const std::set<std::string> first = {"iPhone1,1", "iPhone1,2", "iPhone2,1", "iPhone3,1", "iPhone3,2", "iPhone3,3",
                                       "iPhone4,1", "iPod1,1",   "iPod2,1",   "iPod3,1",   "iPad1,1",   "iPad1,2"};
  for (const auto& machine : first) EXPECT_TRUE(SVKPManager::isFirstGenerationMachine(machine)) << machine;
  // Near misses show that the whole identifier counts, including its case: "iPhone4,2" differs
  // from a listed name in the last digit alone, and "iphone4,1" in one letter's case.
  for (const char* machine : {"iPhone5,1", "iPhone4,2", "iPad2,1", "iPod4,1", "x86_64", "", "iphone4,1"})
    EXPECT_FALSE(SVKPManager::isFirstGenerationMachine(machine)) << machine;
  EXPECT_FALSE(SVKPManager::sharedInstance()->iPhoneMachine()) << "this machine is none of them";
}

// Without a connection, the listener calls tell the stream, the query channel
// and strangers apart.
TEST(SVKPManagerTest, ListenerCallsFromOtherSocketsAreIgnoredOrDropped) {
  auto manager = SVKPManager::sharedInstance();
  // Gives the address a known value first, so that a reply taken from the wrong socket would
  // visibly replace "kept" with the address in the packet below.
  manager->setFileTransferEnterServer("kept", 1);
  const SVSocketDelegate::Socket stream = manager->coreStream();
  const SVSocketDelegate::Socket stranger = SVCoreChannel::create();

  auto reply = SVCorePacket::packetWithType(wire::value(wire::CommandId::FileServiceQueryAck));
  auto ack = std::make_shared<wire::ServiceEnterAck>();
  auto* entry = ack->add_servers();
  entry->set_strkey("bigfile");
  entry->set_bytesservers("10.0.0.1:80");
  reply->setDataModel(ack);
  manager->svSocketDidReceivePacket(stream, reply);
  manager->svSocketDidReceivePacket(stranger, reply);
  EXPECT_EQ(manager->fileTransferEnterServerHost(), "kept");

  auto check = SVCorePacket::packetWithType(wire::value(wire::CommandId::SessionCheckAck));
  // 77 differs from the starting 0, so accepting the stranger's authentication would show up in
  // session().
  check->setSessionID(77);
  manager->svSocketDidAuthenticate(stranger, check);
  EXPECT_EQ(manager->session(), 0);

  auto packet = SVCorePacket::packetWithType(wire::value(wire::CommandId::ChangeStatus));
  EXPECT_EQ(manager->svSocketWillSendPacket(stranger, packet), nullptr) << "other sockets' packets are dropped";
  // The same pointer must come back: the packet passes through rather than being replaced by a
  // copy.
  EXPECT_EQ(manager->svSocketWillSendPacket(stream, packet), packet);
  EXPECT_EQ(packet->sessionID(), 0) << "no stamp outside the authenticated state";
}

// Tokens and addresses are written on one thread (as the login module does on
// its queue) while another reads them: every read sees one whole value that
// was written.
TEST(SVKPManagerTest, FieldsReadOnOneThreadWhileAnotherWritesThem) {
  auto manager = SVKPManager::sharedInstance();
  // The lengths 64, 3 and 0 differ widely, and the letters differ too, so a read that mixed two
  // writes would most likely give a text outside this list.
  const std::vector<std::string> tokens = {std::string(64, 'a'), std::string(3, 'b'), ""};
  std::atomic<bool> done = false;
  std::thread writer([&] {
    for (int i = 0; i < 3000; ++i) {
      // The index cycles through the list: i = 0, 1, 2 picks each text in turn and i = 3 starts
      // over, so neighbouring writes differ.
      const std::string& value = tokens[static_cast<size_t>(i) % tokens.size()];
      manager->setAccessToken(value);
      manager->setOpenID(value);
      manager->setTokenLifeCycle(i);
      manager->setFileTransferEnterServer(value, static_cast<uint16_t>(i));
      manager->setUserID(static_cast<uint32_t>(i));
    }
    done = true;
  });
  // The empty text is a legal result for one more reason: reads may happen before the first write.
  const std::set<std::string> allowed(tokens.begin(), tokens.end());
  size_t reads = 0;
  // The second condition guarantees at least one round of reads even if the writer finishes before
  // this loop starts.
  while (!done || reads == 0) {
    EXPECT_TRUE(allowed.count(manager->accessToken()));
    EXPECT_TRUE(allowed.count(manager->openID()));
    EXPECT_TRUE(allowed.count(manager->fileTransferEnterServerHost()));
    // The writer stores 0 to 2999, so 3000 or more could not be a value it wrote.
    EXPECT_LT(manager->tokenLifeCycle(), 3000);
    // The results are discarded. These getters are called so that they run while the writer is
    // busy, which matters under a race detector.
    static_cast<void>(manager->session());
    static_cast<void>(manager->userID());
    ++reads;
  }
  // Must be reached on every path, since destroying a thread that is still joinable terminates the
  // program. The loop above therefore uses EXPECT, which does not return from the test, and not
  // ASSERT. After the join the last round, i = 2999, is settled and can be compared exactly.
  writer.join();
  EXPECT_EQ(manager->tokenLifeCycle(), 2999);
  EXPECT_EQ(manager->userID(), 2999u);
}

}  // namespace
