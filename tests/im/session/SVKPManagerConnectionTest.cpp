#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "im/core/tcp/Arc4Util.h"
#include "im/core/tcp/SVCoreStream.h"
#include "im/module/reconnect/SVReconnectModule.h"
#include "im/session/SVKPManager.h"
#include "im/session/LinkStatus.h"
#include "platform/net/reachability/Reachability.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "proto/ApnsServer.pb.h"
#include "proto/ServiceEnter.pb.h"
#include "proto/Tcpconn.pb.h"
#include "tests/im/core/SocketTestSupport.h"

namespace {

using wire::CommandId;

constexpr const char* kDeviceToken = "0a1b2c3d";
const std::string kConnecting = "正在链接|1";
const std::string kConnected = "链接成功|2";
const std::string kFailed = "链接失败|1";

// The session manager against the stand-in: the entry host, the IM server and
// the file-service entry on loopback, the clock manual. Every packet on the
// stream waits for its stamp on the main queue, so the test pumps it.
class SVKPManagerConnectionTest : public ImBackendFixture {
 protected:
  void SetUp() override {
    ImBackendFixture::SetUp();
    rt::Clock::shared().setManual(true);
    net::Reachability::setStatusOverride(net::NetworkStatus::ReachableViaWiFi);
    rt::UserDefaults::standard().setString("devices_toke", kDeviceToken);
    manager_ = SVKPManager::sharedInstance();
    manager_->initializeWithAppkey(static_cast<int32_t>(kClientID), "key", 2);
    manager_->setAccessToken(token_.accessToken);
    manager_->setOpenID(token_.openID);
    manager_->setServerListHost("127.0.0.1", backend_->config().serverListPort);
    manager_->setFileServiceEntryPort(backend_->config().fileEntryPort);
    manager_->setMessagehost("127.0.0.1");
    manager_->setMessagePort(backend_->config().imPort);
    manager_->coreStream()->addDelegate(streamLog_, listenerQueue_);
    rt::NotificationCenter::defaultCenter().addObserver(this, LinkStatus::kNotificationName, nullptr,
                                                        [this](const rt::Notification& n) {
                                                          auto link = std::dynamic_pointer_cast<LinkStatus>(n.object);
                                                          links_.add(link ? link->title() + "|" + link->status() : "?");
                                                        });
  }
  void TearDown() override {
    manager_->disconnect();
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    net::Reachability::setStatusOverride(std::nullopt);
  }

  static bool pumpUntil(const std::function<bool()>& condition) {
    return rt::RunLoop::main().runUntil(condition, std::chrono::seconds(5));
  }
  // The commands the IM server received, keep-alives left out.
  std::vector<uint32_t> imCommands() const {
    std::vector<uint32_t> commands;
    for (const auto& f : backend_->imServer().received())
      if (f.command != wire::value(CommandId::KeepAlive)) commands.push_back(f.command);
    return commands;
  }
  std::optional<backend::ImReceivedFrame> lastFrame(backend::ImFrameServer& server, CommandId command) const {
    std::optional<backend::ImReceivedFrame> found;
    for (const auto& f : server.received())
      if (f.command == wire::value(command)) found = f;
    return found;
  }
  size_t queries() const { return backend_->fileEntryServer().receivedCount(CommandId::FileServiceQuery); }
  // Authenticated for the n-th time, online, the address asked and the token reported.
  bool online(size_t n) {
    return pumpUntil([&] {
      return links_.count(kConnected) >= n && queries() >= n &&
             backend_->imServer().receivedCount(CommandId::ReportDeviceToken) >= n &&
             backend_->fileEntryServer().openCount() == 0;
    });
  }
  // Advances the manual clock once the reconnect module has taken the stream's
  // events that came before.
  void advance(double seconds) {
    auto reconnect = manager_->coreStream()->activateModuleByClass<SVReconnectModule>();
    static_cast<void>(reconnect->reconnectDelay());
    rt::Clock::shared().advance(rt::seconds(seconds));
    static_cast<void>(reconnect->reconnectDelay());
  }

  std::shared_ptr<SVKPManager> manager_;
  std::shared_ptr<SocketRecorder> streamLog_ = std::make_shared<SocketRecorder>();
  EventLog links_;
};

// The main road: the session check, then status online, the file-service
// query and the token report; the status reply posts the final link state.
TEST_F(SVKPManagerConnectionTest, ConnectAuthenticatesThenGoesOnlineAsksTheFileAddressAndReportsTheToken) {
  EventLog reported;
  backend_->imServer().on(CommandId::ReportDeviceToken, [&reported](backend::ImRequest& r) {
    auto req = r.decode<wire::AppleUserReportDeviceTokenReq>();
    ASSERT_TRUE(req.ok());
    reported.add(req->strdevicetoken() + "/" + std::to_string(req->dwappid()) + "/" +
                       std::to_string(req->ddwid64()));
    wire::AppleUserReportDeviceTokenAck ack;
    ack.set_dwresult(0);
    r.reply(CommandId::ReportDeviceTokenAck, ack);
  });
  EventLog asked;
  backend_->fileEntryServer().on(CommandId::FileServiceQuery, [&asked](backend::ImRequest& r) {
    auto req = r.decode<wire::ServiceEnterReq>();
    ASSERT_TRUE(req.ok());
    std::string keys;
    for (const auto& k : req->keys()) keys += k + ",";
    asked.add(std::to_string(req->dwuserid()) + "/" + std::to_string(req->ctermtype()) + "/" + keys);
    wire::ServiceEnterAck ack;
    auto* big = ack.add_servers();
    big->set_strkey("bigfile");
    big->set_bytesservers(Arc4Util::encodeArc4_data("127.0.0.7:8123,127.0.0.1:1", 0));
    r.reply(CommandId::FileServiceQueryAck, ack);
  });
  manager_->setUserID(42);

  ASSERT_TRUE(manager_->connect());
  ASSERT_TRUE(online(1));

  const std::vector<uint32_t> expected = {4000, 2008, 2500};
  EXPECT_EQ(imCommands(), expected);
  EXPECT_EQ(links_.events(), (std::vector<std::string>{kConnecting, kConnected}));
  EXPECT_EQ(asked.events(), std::vector<std::string>{"42/2/friendfile,bigfile,smallfile,"});
  EXPECT_EQ(reported.events(), std::vector<std::string>{std::string(kDeviceToken) + "/2001/121212121212"});
  EXPECT_EQ(manager_->fileTransferEnterServerHost(), "127.0.0.7");
  EXPECT_EQ(manager_->fileTransferEnterServerPort(), 8123);
  EXPECT_EQ(manager_->coreStream()->state(), SVSocket::kStateReady);

  // Both sides agree on the session id; the session check itself went out
  // without it, everything after it with it.
  const auto sessions = backend_->imServer().sessions();
  ASSERT_EQ(sessions.size(), 1u);
  EXPECT_NE(manager_->session(), 0);
  EXPECT_EQ(manager_->session(), sessions.front().sessionID);
  EXPECT_EQ(lastFrame(backend_->imServer(), CommandId::SessionCheck)->sessionID, 0);
  EXPECT_EQ(lastFrame(backend_->imServer(), CommandId::ChangeStatus)->sessionID, manager_->session());
  EXPECT_EQ(lastFrame(backend_->imServer(), CommandId::ReportDeviceToken)->sessionID, manager_->session());
  // The query channel's packet passed unchanged.
  EXPECT_EQ(lastFrame(backend_->fileEntryServer(), CommandId::FileServiceQuery)->sessionID, 0);

  // Later requests on the stream carry the session id too.
  manager_->requestKPMangagerApnsMsgNoReader(5);
  manager_->requestKPMangagerApnsMsgSelf(1);
  manager_->requestKPMangagerSelectMsgSelf();
  manager_->requestDeviceToken();
  ASSERT_TRUE(pumpUntil([&] { return backend_->imServer().receivedCount(CommandId::SelectMsgSelf) == 1; }));
  const std::vector<uint32_t> later = {4000, 2008, 2500, 2504, 2502, 2507};
  EXPECT_EQ(imCommands(), later) << "requestDeviceToken sends nothing";
  EXPECT_EQ(lastFrame(backend_->imServer(), CommandId::ApnsMsgNoReader)->sessionID, manager_->session());
}

// Only a connection that starts is announced; a second connect while the
// stream connects, or once it is up, starts nothing.
TEST_F(SVKPManagerConnectionTest, ConnectWhileConnectingOrConnectedStartsNothingAndPostsNothing) {
  ASSERT_TRUE(manager_->connect());
  EXPECT_TRUE(manager_->connect()) << "while connecting";
  EXPECT_TRUE(manager_->connectWithAppID(static_cast<uint32_t>(kClientID), "key"));
  ASSERT_TRUE(online(1));
  EXPECT_TRUE(manager_->connect()) << "while authenticated";
  rt::RunLoop::main().drain();
  EXPECT_EQ(links_.count(kConnecting), 1u);
  EXPECT_EQ(backend_->imServer().acceptedCount(), 1u);
  EXPECT_EQ(backend_->imServer().receivedCount(CommandId::ChangeStatus), 1u);
}

// A connect that cannot start reports false and announces nothing.
TEST_F(SVKPManagerConnectionTest, AConnectWithoutAServerAddressFailsAtOnce) {
  manager_->setMessagehost("");
  EXPECT_FALSE(manager_->connect());
  rt::RunLoop::main().drain();
  EXPECT_EQ(links_.count(kConnecting), 0u);
  EXPECT_EQ(manager_->coreStream()->state(), SVSocket::kStateDisconnected);
}

// A refused session check is a failed attempt like a cut: the reconnect
// module tries again at its pace (2 s, then every 20 s, not 2 s after each
// refusal), each attempt with the session's credentials of that moment, and
// nothing of the sequence after authentication happens until one passes.
TEST_F(SVKPManagerConnectionTest, ARefusedSessionCheckIsTriedAgainWithTheCredentialsOfTheMoment) {
  manager_->setAccessToken("forged");
  ASSERT_TRUE(manager_->connect());
  ASSERT_TRUE(streamLog_->log.waitFor("noauth:1"));
  ASSERT_TRUE(streamLog_->log.waitForPrefix("end:"));
  advance(2);
  ASSERT_TRUE(streamLog_->log.waitForTimes("noauth:1", 2));
  ASSERT_TRUE(pumpUntil([&] { return streamLog_->log.count("end:SVSocketErrorDomain:4") == 2; }));
  advance(2);
  advance(2);
  rt::RunLoop::main().drain();
  EXPECT_EQ(backend_->imServer().acceptedCount(), 2u) << "the next attempt waits for the timer's 20 s";
  EXPECT_EQ(queries(), 0u);
  EXPECT_EQ(manager_->session(), 0);

  // A login meanwhile: the next attempt presents the new token and goes the whole way.
  manager_->setAccessToken(token_.accessToken);
  advance(16);
  ASSERT_TRUE(online(1));
  EXPECT_EQ(backend_->imServer().acceptedCount(), 3u);
}

// Whatever the first answer to the stream's session check (one that does not
// read, is empty, carries another command or cipher, or a close in its
// place), the stream ends as after a cut and the next attempt goes online.
TEST_F(SVKPManagerConnectionTest, AnyBadSessionCheckAnswerEndsInARetryThatGoesOnline) {
  const std::pair<const char*, backend::ReplySpoil> cases[] = {
      {"a payload that does not read", backend::ReplySpoil::kGarbage},
      {"an empty payload", backend::ReplySpoil::kEmptyPayload},
      {"another command", backend::ReplySpoil::kWrongCommand},
      {"another cipher", backend::ReplySpoil::kWrongCipher},
      {"closed", backend::ReplySpoil::kClosed},
  };
  size_t round = 0;
  for (const auto& [name, spoil] : cases) {
    ++round;
    backend_->imServer().setFaults(imFaults([spoil = spoil](auto& f) {
      f.spoil = spoil;
      f.spoilReplyCommand = wire::value(CommandId::SessionCheckAck);
    }));
    ASSERT_TRUE(manager_->connect()) << name;
    ASSERT_TRUE(pumpUntil([&] { return streamLog_->log.countPrefix("end:") == 2 * round - 1; })) << name;
    EXPECT_EQ(manager_->coreStream()->state(), SVSocket::kStateDisconnected) << name;
    advance(2);
    ASSERT_TRUE(online(round)) << name;
    EXPECT_EQ(backend_->imServer().acceptedCount(), 2 * round) << name;
    manager_->disconnect();
    ASSERT_TRUE(pumpUntil([&] { return streamLog_->log.countPrefix("end:") == 2 * round; })) << name;
  }
}

// A session-check answer that trickles in (a byte every 5 s, inside the read
// time-out) does not hold the stream: the attempt fails at the session
// check's deadline and the next one goes online.
TEST_F(SVKPManagerConnectionTest, ATricklingSessionCheckFailsAtItsDeadlineAndTheRetryGoesOnline) {
  backend_->imServer().setFaults(imFaults([](auto& f) {
    f.trickleReplyCommand = wire::value(CommandId::SessionCheckAck);
    f.trickleEvery = std::chrono::seconds(5);
  }));
  ASSERT_TRUE(manager_->connect());
  ASSERT_TRUE(pumpUntil([&] { return manager_->coreStream()->numberOfBytesReceived() > 0; }));
  const double deadline = SVSocket::kSessionCheckDeadline;
  double waited = 0;
  while (waited < deadline + 1 && streamLog_->log.countPrefix("end:") == 0) {
    advance(1);
    waited += 1;
    (void)rt::RunLoop::main().runUntil([&] { return streamLog_->log.countPrefix("end:") > 0; },
                                       std::chrono::milliseconds(50));
  }
  ASSERT_EQ(streamLog_->log.count("end:SVSocketErrorDomain:5"), 1u) << "after " << waited << " s";
  EXPECT_GE(waited, deadline);
  EXPECT_EQ(streamLog_->log.count("auth"), 0u);
  advance(2);
  ASSERT_TRUE(online(1));
  EXPECT_EQ(backend_->imServer().acceptedCount(), 2u);
}

// The status reply decides the final link state.
TEST_F(SVKPManagerConnectionTest, ARefusedStatusChangePostsTheFailedLinkState) {
  backend_->imServer().on(CommandId::ChangeStatus, [](backend::ImRequest& r) {
    wire::changeStatusAck ack;
    ack.set_dwresult(5);
    ack.set_ddwid64(0);
    r.reply(CommandId::ChangeStatusAck, ack);
  });
  ASSERT_TRUE(manager_->connect());
  ASSERT_TRUE(pumpUntil([&] { return links_.count(kFailed) == 1 && queries() == 1; }));
  EXPECT_EQ(links_.count(kConnected), 0u);
  EXPECT_EQ(manager_->coreStream()->state(), SVSocket::kStateReady) << "nothing else changes";
}

// A connection cut while the session check is out is an accidental end: the
// reconnect module tries again and the retry completes the whole sequence.
TEST_F(SVKPManagerConnectionTest, ACutDuringAuthenticationEndsInARetryThatCompletes) {
  backend_->imServer().setFaults(imFaults([](auto& f) { f.cutAtCommand = wire::value(CommandId::SessionCheck); }));
  ASSERT_TRUE(manager_->connect());
  ASSERT_TRUE(streamLog_->log.waitForPrefix("end:"));
  EXPECT_EQ(streamLog_->log.count("auth"), 0u);
  backend_->imServer().setFaults({});
  advance(2);
  ASSERT_TRUE(online(1));
  EXPECT_EQ(backend_->imServer().acceptedCount(), 2u);
  EXPECT_EQ(imCommands(), (std::vector<uint32_t>{4000, 4000, 2008, 2500}));
}

// Each re-authentication after a loss runs the sequence again, under the new
// session id.
TEST_F(SVKPManagerConnectionTest, AReconnectRunsTheSequenceAgain) {
  ASSERT_TRUE(manager_->connect());
  ASSERT_TRUE(online(1));
  const uint16_t first = manager_->session();

  backend_->imServer().closeAll();
  ASSERT_TRUE(streamLog_->log.waitForPrefix("end:"));
  advance(2);
  ASSERT_TRUE(online(2));
  EXPECT_EQ(imCommands(), (std::vector<uint32_t>{4000, 2008, 2500, 4000, 2008, 2500}));
  EXPECT_EQ(links_.events(), (std::vector<std::string>{kConnecting, kConnected, kConnected}));
  EXPECT_NE(manager_->session(), first);
  EXPECT_EQ(manager_->session(), backend_->imServer().sessions().front().sessionID);
  EXPECT_EQ(lastFrame(backend_->imServer(), CommandId::ReportDeviceToken)->sessionID, manager_->session());
}

// A logout's disconnect is not undone; tokens, addresses and session stay.
TEST_F(SVKPManagerConnectionTest, DisconnectStaysDisconnected) {
  ASSERT_TRUE(manager_->connect());
  ASSERT_TRUE(online(1));
  const uint16_t session = manager_->session();
  manager_->disconnect();
  ASSERT_TRUE(streamLog_->log.waitForPrefix("end:"));
  for (int i = 0; i < 4; ++i) advance(20);
  rt::RunLoop::main().drain();
  EXPECT_EQ(backend_->imServer().acceptedCount(), 1u);
  EXPECT_EQ(manager_->coreStream()->state(), SVSocket::kStateDisconnected);
  EXPECT_EQ(manager_->session(), session);
  EXPECT_EQ(manager_->accessToken(), token_.accessToken);
  EXPECT_FALSE(manager_->fileTransferEnterServerHost().empty());
}

// The file-service reply: only "bigfile" counts, the first address of its
// list, exactly "host:port"; a later usable entry overrides an earlier one.
TEST_F(SVKPManagerConnectionTest, FileServiceReplies) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  struct Case {
    const char* name;
    Entries entries;
    std::string host;
    uint16_t port;
    CommandId reply = CommandId::FileServiceQueryAck;
  };
  const std::string kept = "kept";
  const Case cases[] = {
      {"first of a list", {{"bigfile", "10.1.1.1:8080,10.2.2.2:9"}}, "10.1.1.1", 8080},
      {"later overrides", {{"bigfile", "10.1.1.1:1"}, {"bigfile", "10.3.3.3:3"}}, "10.3.3.3", 3},
      {"later unusable keeps earlier", {{"bigfile", "10.1.1.1:1"}, {"bigfile", "nocolon"}}, "10.1.1.1", 1},
      {"port cut to 16 bits", {{"bigfile", "10.1.1.1:70000"}}, "10.1.1.1", 70000 & 0xFFFF},
      {"no colon", {{"bigfile", "10.1.1.1"}}, kept, 1},
      {"two colons", {{"bigfile", "10.1.1.1:80:90,10.2.2.2:9"}}, kept, 1},
      {"other keys only", {{"smallfile", "10.1.1.1:1"}, {"friendfile", "10.2.2.2:2"}}, kept, 1},
      {"key compared exactly", {{"BigFile", "10.1.1.1:1"}}, kept, 1},
      {"another reply", {{"bigfile", "10.1.1.1:1"}}, kept, 1, CommandId::FileServerEnterAck},
  };
  for (const auto& c : cases) {
    backend_->fileEntryServer().on(CommandId::FileServiceQuery, [&c](backend::ImRequest& r) {
      wire::ServiceEnterAck ack;
      for (const auto& [key, text] : c.entries) {
        auto* entry = ack.add_servers();
        entry->set_strkey(key);
        entry->set_bytesservers(Arc4Util::encodeArc4_data(text, 0));
      }
      r.reply(c.reply, ack);
    });
    manager_->setFileTransferEnterServer(kept, 1);
    const size_t before = queries();
    manager_->queryFileTransferServiceAddress();
    // The channel closes as the reply is read, in the same main-queue turn.
    ASSERT_TRUE(pumpUntil([&] { return queries() > before && backend_->fileEntryServer().openCount() == 0; }))
        << c.name;
    EXPECT_EQ(manager_->fileTransferEnterServerHost(), c.host) << c.name;
    EXPECT_EQ(manager_->fileTransferEnterServerPort(), c.port) << c.name;
  }
}

// A query that gets no answer ends in the read time-out and changes nothing;
// the next query replaces the channel.
TEST_F(SVKPManagerConnectionTest, AnUnansweredFileServiceQueryTimesOutAndChangesNothing) {
  backend_->fileEntryServer().on(CommandId::FileServiceQuery, [](backend::ImRequest&) {});
  manager_->setFileTransferEnterServer("kept", 1);
  manager_->queryFileTransferServiceAddress();
  ASSERT_TRUE(pumpUntil([&] { return queries() == 1; }));
  rt::RunLoop::main().drain();
  rt::Clock::shared().advance(rt::seconds(SVKPManager::kQueryReadTimeout));
  ASSERT_TRUE(pumpUntil([&] { return backend_->fileEntryServer().openCount() == 0; }));
  EXPECT_EQ(manager_->fileTransferEnterServerHost(), "kept");

  backend_->fileEntryServer().setFaults(imFaults([](auto& f) { f.refuseConnections = true; }));
  manager_->queryFileTransferServiceAddress();
  rt::RunLoop::main().drain();
  EXPECT_EQ(manager_->fileTransferEnterServerHost(), "kept");
}

}  // namespace
