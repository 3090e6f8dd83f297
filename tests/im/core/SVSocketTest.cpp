#include <gtest/gtest.h>

#include <cerrno>
#include <future>
#include <mutex>
#include <vector>

#include "im/core/tcp/SVCoreChannel.h"
#include "im/core/tcp/SVCoreParser.h"
#include "im/core/tcp/SVCoreStream.h"
#include "platform/runtime/dispatch/Clock.h"
#include "proto/Login.pb.h"
#include "tests/im/core/SocketTestSupport.h"
#include "tools/backend/im/LoopbackConnection.h"
#include "tools/backend/im/UnansweredPort.h"

namespace {

using namespace std::chrono_literals;
using wire::CommandId;

// count_if gives a signed count; the cast lets callers compare it with the unsigned sizes and
// literals used below.
size_t countOf(const std::vector<backend::ImReceivedFrame>& frames, CommandId command) {
  return static_cast<size_t>(std::count_if(frames.begin(), frames.end(),
                                           [&](const auto& f) { return f.command == wire::value(command); }));
}

// Builds the text that SocketRecorder logs for a failed disconnect, so domain "x" with code 5
// gives "end:x:5". The two formats must change together, or waits for an ending run out.
std::string endOf(std::string_view domain, long code) { return "end:" + std::string(domain) + ":" + std::to_string(code); }

// Offers one recorder and one state list for tests with a single socket. Tests that loop over
// several sockets make a recorder for each, so that the events of one case cannot satisfy the
// waits of the next.
class SVSocketTest : public ImBackendFixture {
 protected:
  // Hooks up the fixture's recorder and state list before any connect, so the first events are not
  // missed. Being a template, it hands back the concrete type and callers keep the stream's own
  // methods.
  template <typename S>
  std::shared_ptr<S> attach(std::shared_ptr<S> socket) {
    socket->addDelegate(recorder_, listenerQueue_);
    // The observer may run after the test, while the socket winds down.
    socket->addStateObserver([states = states_](int32_t state) {
      std::lock_guard lock(states->mutex);
      states->values.push_back(state);
    });
    return socket;
  }
  // Returns a channel that is set up but not connected. The credentials are set even when the
  // session check is switched off, so the flag is the only difference between the two variants.
  std::shared_ptr<SVCoreChannel> channel(bool authenticate = true) {
    auto c = attach(SVCoreChannel::create());
    c->setNeedAuthenticate(authenticate);
    c->setAuthenticate(credentials());
    return c;
  }
  // Copies the list under the lock, since the observer may append while the test compares.
  std::vector<int32_t> states() {
    std::lock_guard lock(states_->mutex);
    return states_->values;
  }

  // Owned jointly by the fixture and the observer's capture, so a state change arriving after the
  // fixture is gone still finds its mutex and list.
  struct States {
    std::mutex mutex;  // guards values
    std::vector<int32_t> values;
  };
  std::shared_ptr<SocketRecorder> recorder_ = std::make_shared<SocketRecorder>();
  std::shared_ptr<States> states_ = std::make_shared<States>();
};

// Follows a full session: connect, check, then two keep-alives that are each answered without the
// test asking for a read.
TEST_F(SVSocketTest, ChannelRunsTheSessionCheckThenExchangesPackets) {
  auto c = channel();
  ASSERT_TRUE(c->connectToHost("127.0.0.1", backend_->imServer().port(), 30));
  ASSERT_TRUE(recorder_->log.waitFor("auth"));
  // The session-check request goes out before the connect is reported.
  EXPECT_EQ(recorder_->log.events(), (std::vector<std::string>{"willConnect", "sent:4000", "connect", "auth"}));
  EXPECT_TRUE(c->isConnected());
  // State 2 belongs to the session check: the test that switches the check off sees 1 and 3 only.
  EXPECT_EQ(states(), (std::vector<int32_t>{1, 2, 3}));
  ASSERT_EQ(backend_->imServer().sessions().size(), 1u);
  EXPECT_EQ(backend_->imServer().sessions()[0].userId, kUserID);

  // A channel passes the keep-alive answer on, and keeps reading.
  c->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::KeepAlive)));
  ASSERT_TRUE(recorder_->log.waitFor("recv:2"));
  c->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::KeepAlive)));
  // Three frames are the session check and the two keep-alives.
  ASSERT_TRUE(backend_->imServer().waitUntil([](const auto& frames) { return frames.size() == 3; }));
  // Four events up to "auth", then "sent:1" and "recv:2" for each of two keep-alives: 4 + 2 * 2 =
  // 8. Waiting for all of them makes the count below final.
  ASSERT_TRUE(recorder_->log.waitForCount(8));
  EXPECT_EQ(recorder_->log.count("recv:2"), 2u);
  EXPECT_GT(c->numberOfBytesSent(), 0u);
  EXPECT_GT(c->numberOfBytesReceived(), 0u);
}

// Both ways of failing the check end in the same error; the number in "noauth" tells them apart, 1
// for a refused token and -1 for a reply of the wrong kind.
TEST_F(SVSocketTest, SessionCheckOutcomes) {
  // A service that answers the check with something else than 4001.
  backend_->loginServer().on(CommandId::SessionCheck, [](backend::ImRequest& r) {
    // The result field is 0, yet the check still fails: the command of the reply decides before
    // its content can count.
    wire::loginAck ack;
    ack.set_dwresult(0);
    r.reply(CommandId::LoginAck, ack);
  });
  struct Case {
    std::string name;
    uint16_t port;
    std::string accessToken;
    std::vector<std::string> ending;
  };
  const std::string refused = endOf(SVSocket::kErrorDomain, SVSocket::kErrorNotAuthenticated);
  // The odd handler sits on the login server, so the IM server still gives its regular answer to
  // the forged token.
  const std::vector<Case> cases = {
      {"unknown token", backend_->imServer().port(), "forged", {"noauth:1", refused}},
      {"another reply", backend_->loginServer().port(), token_.accessToken, {"noauth:-1", refused}},
  };
  for (const Case& c : cases) {
    auto recorder = std::make_shared<SocketRecorder>();
    auto socket = SVCoreChannel::create();
    socket->addDelegate(recorder, listenerQueue_);
    socket->setAuthenticate(credentials(c.accessToken));
    ASSERT_TRUE(socket->connectToHost("127.0.0.1", c.port, 30)) << c.name;
    // The disconnect is the last event of a case, so once it is logged the "noauth" before it is
    // in the log too.
    ASSERT_TRUE(recorder->log.waitFor(c.ending.back())) << c.name;
    auto events = recorder->log.events();
    // Comparing the last two events as a pair also proves that nothing comes between the failed
    // check and the end.
    EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()), c.ending) << c.name;
    EXPECT_EQ(recorder->log.count("auth"), 0u);
    EXPECT_TRUE(socket->isDisconnected()) << c.name;
  }
}

// With the check off, the channel goes from state 1 straight to 3 and starts no read by itself.
TEST_F(SVSocketTest, WithoutSessionCheckTheChannelIsReadyAtOnceAndWaitsForItsOwnReads) {
  auto c = channel(false);
  ASSERT_TRUE(c->connectToHost("127.0.0.1", backend_->loginServer().port(), 30));
  ASSERT_TRUE(recorder_->log.waitFor("connect"));
  EXPECT_TRUE(c->isConnected());
  EXPECT_EQ(states(), (std::vector<int32_t>{1, 3}));
  c->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::KeepAlive)));
  ASSERT_TRUE(recorder_->log.waitFor("sent:1"));
  // The answer is delivered only through this explicit read. In the test with a session check the
  // channel keeps reading unasked.
  c->readDataWithTimeout(15);
  ASSERT_TRUE(recorder_->log.waitFor("recv:2"));
}

// Separates a connect refused on its arguments, which leaves the channel disconnected, from one
// refused because another attempt is under way, which leaves that attempt running.
TEST_F(SVSocketTest, ConnectsThatCannotStart) {
  auto c = channel();
  EXPECT_FALSE(c->connectToHost("", 9000, 30));
  EXPECT_FALSE(c->connectToHost("127.0.0.1", 0, 30));
  EXPECT_TRUE(c->isDisconnected());

  // A port that never answers holds the channel in the connecting state for the rest of the test.
  backend::UnansweredPort silent;
  ASSERT_TRUE(silent.open().ok());
  ASSERT_TRUE(c->connectToHost("127.0.0.1", silent.port(), -1));
  rt::Status error;
  // The reason comes back through the status argument at once, with no event to wait for.
  EXPECT_FALSE(c->connectWithTimeout(30, &error));
  EXPECT_EQ(error.domain(), SVSocket::kErrorDomain);
  EXPECT_EQ(error.code(), SVSocket::kErrorNotReady);
  EXPECT_EQ(error.message(), "Attempting to connect while already connected or connecting.");
  // The rejected second call must not disturb the first attempt.
  EXPECT_TRUE(c->isConnecting());
}

// Checks both sides of the 30 second limit: nothing at 29, the time-out at 30.
TEST_F(SVSocketTest, ConnectTimeOutRunsOnTheClock) {
  // Set before the connect, so that the time-out is measured on the manual clock from its start.
  rt::Clock::shared().setManual(true);
  backend::UnansweredPort silent;
  ASSERT_TRUE(silent.open().ok());
  auto c = channel();
  ASSERT_TRUE(c->connectToHost("127.0.0.1", silent.port(), 30));
  rt::Clock::shared().advance(rt::seconds(29));
  // Waits for something that must not come; 50 ms is the time a premature time-out gets to show
  // itself.
  EXPECT_FALSE(recorder_->log.waitFor("connectTimeout", 50ms));
  rt::Clock::shared().advance(rt::seconds(1));
  const std::string ended = endOf(SVSocket::kErrorDomain, SVSocket::kErrorConnectTimeout);
  ASSERT_TRUE(recorder_->log.waitFor(ended));
  // Neither "connect" nor "sent:4000" may appear, since the connection was never made.
  EXPECT_EQ(recorder_->log.events(), (std::vector<std::string>{"willConnect", "connectTimeout", ended}));
  EXPECT_TRUE(c->isDisconnected());
}

// A packet sent before connecting is reported as failed, without asking the listeners about it and
// without counting any bytes.
TEST_F(SVSocketTest, SendingOutsideTheReadyStateWritesNothing) {
  auto c = channel();
  recorder_->willSend = [this](const SocketDelegate::Packet& p) {
    recorder_->log.add("asked");
    return p;
  };
  // When channel() added the recorder, willSend was empty and respondsToWillSendPacket() false.
  // This second add happens with the hook in place, so the recorder now counts as a listener that
  // wants to be asked.
  c->addDelegate(recorder_, listenerQueue_);
  c->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::KeepAlive)));
  ASSERT_TRUE(recorder_->log.waitFor("failToSend:1:1"));
  // Checked after the failure was heard, so a question asked beforehand would already be in the
  // log.
  EXPECT_EQ(recorder_->log.count("asked"), 0u);
  EXPECT_EQ(c->numberOfBytesSent(), 0u);
}

// Outgoing packets pass through two listeners on different queues: one changes the packet in
// place, the other drops a single command by returning null.
TEST_F(SVSocketTest, ListenersMayStampOrDropOutgoingPackets) {
  auto stamper = std::make_shared<SocketRecorder>();
  stamper->willSend = [](const SocketDelegate::Packet& p) {
    p->setSessionID(77);
    return p;
  };
  auto dropper = std::make_shared<SocketRecorder>();
  dropper->willSend = [](const SocketDelegate::Packet& p) -> SocketDelegate::Packet {
    return p->mainType() == wire::value(CommandId::ServerList) ? nullptr : p;
  };
  auto c = channel();
  c->addDelegate(stamper, listenerQueue_);
  // A queue of its own for the dropper makes the socket collect answers across queues before it
  // writes.
  c->addDelegate(dropper, rt::SerialQueue::create("test.dropper"));
  ASSERT_TRUE(c->connectToHost("127.0.0.1", backend_->imServer().port(), 30));
  ASSERT_TRUE(recorder_->log.waitFor("auth"));
  c->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::KeepAlive)));
  ASSERT_TRUE(backend_->imServer().waitUntil([](const auto& frames) { return frames.size() == 2; }));
  // Frame 0 is the session check, so the keep-alive is frame 1.
  EXPECT_EQ(backend_->imServer().received()[1].sessionID, 77);
  // The session check itself never passes through the listeners.
  EXPECT_EQ(backend_->imServer().received()[0].sessionID, 0);

  // The dropped packet is sent first and a harmless one after it. When the third frame turns out
  // to be the second packet, the drop is proven without waiting for an absence.
  c->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::ServerList)));
  c->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::QueryStatus)));
  ASSERT_TRUE(backend_->imServer().waitUntil([](const auto& frames) { return frames.size() == 3; }));
  EXPECT_EQ(backend_->imServer().received()[2].command, wire::value(CommandId::QueryStatus));
  EXPECT_EQ(backend_->imServer().received()[2].sessionID, 77);
  // A packet dropped by a listener leaves no trace for the others: it counts neither as sent nor
  // as failed.
  EXPECT_EQ(recorder_->log.count("sent:9000"), 0u);
  EXPECT_EQ(recorder_->log.count("failToSend:9000:1"), 0u);
}

// Breaks the connection at successive points of a session and expects one matching error each
// time. afterAuthentication says whether "auth" must be heard before the break.
TEST_F(SVSocketTest, EveryCutOfTheConnectionEndsInAReportedFailure) {
  struct Case {
    std::string name;
    backend::ImFaults faults;
    bool afterAuthentication;
    std::string ending;
  };
  const std::string byPeer = endOf(net::TcpSocket::kErrorDomain, net::TcpSocket::ClosedByPeer);
  auto faults = [](auto set) {
    backend::ImFaults f;
    set(f);
    return f;
  };
  // The byte limits 10 and 23 lie on either side of the end of the session-check reply: after 10
  // bytes it is incomplete and "auth" never comes, after 23 it has arrived whole and "auth"
  // precedes the cut.
  const std::vector<Case> cases = {
      {"refused", faults([](auto& f) { f.refuseConnections = true; }), false,
       endOf(net::TcpSocket::kPosixDomain, ECONNREFUSED)},
      {"cut at the session check", faults([](auto& f) { f.cutAtCommand = 4000; }), false, byPeer},
      {"cut inside the session-check reply", faults([](auto& f) { f.cutAfterBytes = 10; }), false, byPeer},
      {"cut after the session-check reply", faults([](auto& f) { f.cutAfterBytes = 23; }), true, byPeer},
      {"corrupt session-check reply", faults([](auto& f) { f.corruptChecksumOf = 4001; }), false,
       endOf(SVSocket::kErrorDomain, SVSocket::kErrorBadFrame)},
      {"cut at a request", faults([](auto& f) { f.cutAtCommand = 1; }), true, byPeer},
      {"corrupt reply", faults([](auto& f) { f.corruptChecksumOf = 2; }), true,
       endOf(SVSocket::kErrorDomain, SVSocket::kErrorBadFrame)},
  };
  for (const Case& c : cases) {
    // The faults belong to the server all cases share, so they are set before connecting and
    // cleared at the end of each round.
    backend_->imServer().setFaults(c.faults);
    auto recorder = std::make_shared<SocketRecorder>();
    auto socket = SVCoreChannel::create();
    socket->addDelegate(recorder, listenerQueue_);
    socket->setAuthenticate(credentials());
    // Even the refused case returns true here: the attempt has started, and the refusal follows as
    // a disconnect event.
    ASSERT_TRUE(socket->connectToHost("127.0.0.1", backend_->imServer().port(), 30)) << c.name;
    if (c.afterAuthentication) {
      ASSERT_TRUE(recorder->log.waitFor("auth")) << c.name;
      // The last two cases need this request, as their faults wait for command 1 and for its
      // answer, command 2.
      socket->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::KeepAlive)));
    }
    ASSERT_TRUE(recorder->log.waitFor(c.ending)) << c.name << ": " << ::testing::PrintToString(recorder->log.events());
    EXPECT_EQ(recorder->log.count("auth"), c.afterAuthentication ? 1u : 0u) << c.name;
    EXPECT_EQ(recorder->log.count("recv:2"), 0u) << c.name;
    EXPECT_TRUE(socket->isDisconnected()) << c.name;
    backend_->imServer().setFaults({});
  }
}

TEST_F(SVSocketTest, AnOversizedFrameEndsTheConnectionAfterTheFramesBeforeIt) {
  // The service answers a query with a good frame, then the head of a frame
  // announcing 2 GB, which is refused once its head is in.
  backend_->imServer().on(CommandId::QueryStatus, [](backend::ImRequest& r) {
    r.reply(CommandId::KeepAliveAck);
    // Just enough bytes for the head to be judged; the announced body never follows, so a parser
    // waiting for it would hang here.
    std::string head(SVCoreParser::kFrameHeadLength + SVCoreParser::kRefusedHeadLength, '\0');
    // As the top byte of a 32-bit length this gives 0x7F000000, or 2,130,706,432, which is still
    // positive when read as a signed number.
    head[0] = 0x7F;
    r.connection()->write(head);
  });
  auto c = channel();
  ASSERT_TRUE(c->connectToHost("127.0.0.1", backend_->imServer().port(), 30));
  ASSERT_TRUE(recorder_->log.waitFor("auth"));
  c->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::QueryStatus)));
  ASSERT_TRUE(recorder_->log.waitFor(endOf(SVSocket::kErrorDomain, SVSocket::kErrorBadFrame)));
  const auto events = recorder_->log.events();
  // The good frame must reach the listeners before the end, even if both arrive in the same read.
  EXPECT_EQ(std::vector<std::string>(events.end() - 2, events.end()),
            (std::vector<std::string>{"recv:2", endOf(SVSocket::kErrorDomain, SVSocket::kErrorBadFrame)}));
}

// Holds back the answer to the session check for 20 seconds and moves the clock by 15, enough for
// the read to run out while the answer is still due.
TEST_F(SVSocketTest, AReplyDelayedPastTheReadTimeOutEndsTheChannel) {
  rt::Clock::shared().setManual(true);
  backend::ImFaults faults;
  faults.delayReplyCommand = 4001;
  faults.replyDelay = rt::seconds(20);
  backend_->imServer().setFaults(faults);
  auto c = channel();
  c->setWriteTimeout(60);  // only the read is meant to run out
  ASSERT_TRUE(c->connectToHost("127.0.0.1", backend_->imServer().port(), 30));
  ASSERT_TRUE(recorder_->log.waitFor("connect"));
  // The clock may move only once the server holds the request, so that the 15 seconds cut off the
  // wait for the answer and not an earlier step.
  ASSERT_TRUE(backend_->imServer().waitUntil([](const auto& frames) { return frames.size() == 1; }));
  rt::Clock::shared().advance(rt::seconds(15));
  ASSERT_TRUE(recorder_->log.waitFor(endOf(net::TcpSocket::kErrorDomain, net::TcpSocket::ReadTimeout)))
      << ::testing::PrintToString(recorder_->log.events());
  EXPECT_EQ(recorder_->log.count("auth"), 0u);
}

// Runs the same steps on both classes through their common base: a requested disconnect gives
// "told" on both, but only the stream adds "end:ok".
TEST_F(SVSocketTest, ToldDisconnectIsReportedByTheStreamOnly) {
  struct Case {
    std::string name;
    std::shared_ptr<SVSocket> socket;
    std::vector<std::string> events;
  };
  const std::vector<Case> cases = {
      {"channel", SVCoreChannel::create(), {"willConnect", "sent:4000", "connect", "auth", "told"}},
      {"stream", SVCoreStream::create(), {"willConnect", "sent:4000", "connect", "auth", "told", "end:ok"}},
  };
  for (const Case& c : cases) {
    auto recorder = std::make_shared<SocketRecorder>();
    c.socket->addDelegate(recorder, listenerQueue_);
    c.socket->setAuthenticate(credentials());
    ASSERT_TRUE(c.socket->connectToHost("127.0.0.1", backend_->imServer().port(), 30));
    ASSERT_TRUE(recorder->log.waitFor("auth")) << c.name;
    c.socket->disconnect();
    // The state changes within disconnect() itself; only the events arrive later.
    EXPECT_TRUE(c.socket->isDisconnected());
    c.socket->disconnect();  // in state 0 nobody hears of it
    // A missing "end:ok" gives nothing to wait for, so the queues are emptied in turn: listener
    // calls already posted, then the socket's remaining work, then the listener calls which that
    // work posted.
    listenerQueue_->sync([] {});
    c.socket->svQueue()->sync([] {});
    listenerQueue_->sync([] {});
    EXPECT_EQ(recorder->log.events(), c.events) << c.name;
  }
}

// Walks a stream through 25, 45 and 65 seconds of keep-alives, then a disconnect that must stop
// them. While ready, the stream has a read time-out of -1, so silence does not end it.
TEST_F(SVSocketTest, StreamSendsKeepAlivesOnTheClockAndDropsTheirAnswers) {
  rt::Clock::shared().setManual(true);
  auto stream = attach(SVCoreStream::create());
  stream->setAuthenticate(credentials());
  stream->setKeepAliveInterval(20);
  ASSERT_TRUE(stream->connectToHost("127.0.0.1", backend_->imServer().port(), 30));
  ASSERT_TRUE(recorder_->log.waitFor("auth"));
  // state() does report ready, although the observers are not told of it.
  EXPECT_EQ(stream->state(), SVSocket::kStateReady);
  EXPECT_EQ(stream->readTimeout(), -1);
  // Observers see 1 and 2, never 3.
  EXPECT_EQ(states(), (std::vector<int32_t>{1, 2}));

  auto& server = backend_->imServer();
  // Moves the clock and lets the stream's queue run what fell due, so that
  // firings are not merged by a busy queue.
  auto step = [&](double seconds) {
    rt::Clock::shared().advance(rt::seconds(seconds));
    // Asking for the interval goes through the stream's queue, so the call returns after the work
    // queued before it.
    static_cast<void>(stream->keepAliveInterval());
  };
  // Waits for at least this many; the exact counts checked afterwards catch a surplus.
  auto keepAlivesReach = [&](size_t count) {
    return server.waitUntil([&](const auto& frames) { return countOf(frames, CommandId::KeepAlive) >= count; });
  };
  // Checks every 5 seconds; sends at 5, then whenever 20 have passed: 25, 45.
  step(5);
  ASSERT_TRUE(keepAlivesReach(1));
  // The checks at 10, 15 and 20 find only 5, 10 and 15 seconds gone since the first send; the one
  // at 25 finds 20 and sends.
  for (int i = 0; i < 4; ++i) step(5);
  ASSERT_TRUE(keepAlivesReach(2));
  EXPECT_EQ(server.receivedCount(CommandId::KeepAlive), 2u);
  for (int i = 0; i < 4; ++i) step(5);
  ASSERT_TRUE(keepAlivesReach(3));
  EXPECT_EQ(server.receivedCount(CommandId::KeepAlive), 3u);

  // The answers never reach the listeners; other packets do.
  backend_->imServer().push(kUserID, wire::value(CommandId::ApnsMsgNoReader), nullptr);
  // The pushed packet also serves as a marker: once it is heard, the answers to earlier
  // keep-alives have had their chance to show up.
  ASSERT_TRUE(recorder_->log.waitFor("recv:2504"));
  EXPECT_EQ(recorder_->log.count("recv:2"), 0u);

  // A silent server does not end the stream: keep-alives simply go on.
  backend::ImFaults silent;
  silent.stopKeepAliveReplies = true;
  server.setFaults(silent);
  for (int i = 0; i < 4; ++i) step(5);
  ASSERT_TRUE(keepAlivesReach(4));
  EXPECT_TRUE(stream->isConnected());

  stream->disconnect();
  ASSERT_TRUE(recorder_->log.waitFor("end:ok"));
  EXPECT_EQ(stream->readTimeout(), SVSocket::kDefaultTimeout);
  EXPECT_EQ(states().back(), 0);
  // 40 seconds would be room for two more keep-alives; the count must stay at the four sent before
  // the disconnect.
  for (int i = 0; i < 8; ++i) step(5);
  EXPECT_EQ(server.receivedCount(CommandId::KeepAlive), 4u);
}

// A check runs when the stream's queue gets to it, later than its place on the
// timer's grid; the keep-alives stay on the grid all the same: 5, 25, 45 s with
// 20 s, and every 5 s with the raised interval of 3.
TEST_F(SVSocketTest, KeepAlivesStayOnTheirGridWhenACheckRunsLate) {
  struct Case {
    double interval;
    std::vector<double> sendsAt;  // seconds after the session check
  };
  const Case cases[] = {{20, {5, 25, 45}}, {3, {1.25, 6.25, 11.25}}};
  for (const Case& c : cases) {
    rt::Clock::shared().setManual(true);
    auto recorder = std::make_shared<SocketRecorder>();
    auto stream = SVCoreStream::create();
    stream->addDelegate(recorder, listenerQueue_);
    stream->setAuthenticate(credentials());
    stream->setKeepAliveInterval(c.interval);
    ASSERT_TRUE(stream->connectToHost("127.0.0.1", backend_->imServer().port(), 30));
    ASSERT_TRUE(recorder->log.waitFor("auth"));
    ASSERT_TRUE(recorder->writes.waitForTimes("wrote", 1));
    // Checks run four times per interval, after the minimum is applied: 20 / 4 = 5 seconds, and 3
    // raised to 5 gives 1.25.
    const double quarter = std::max(c.interval, SVCoreStream::kMinimumKeepAliveInterval) / 4;
    std::vector<double> sent;
    // Lets the stream's queue and then the listeners run what fell due, and
    // notes a keep-alive sent at `at`.
    auto settle = [&](double at) {
      static_cast<void>(stream->keepAliveInterval());
      listenerQueue_->sync([] {});
      // Notes the place on the grid, not the clock, so a send that ran late at 5.5 is listed as 5.
      if (recorder->log.count("sent:1") > sent.size()) sent.push_back(at);
      // Each write finishes before the clock jumps on, or its time-out falls due.
      return recorder->writes.waitForTimes("wrote", 1 + sent.size());
    };

    // The first check falls due while the queue is busy and runs a tenth of a
    // check later.
    std::promise<void> busy;
    std::shared_future<void> released = busy.get_future().share();
    // Blocks the stream's queue until the promise is kept. The copied future holds the shared
    // state by itself.
    stream->svQueue()->async([released] { released.wait(); });
    rt::Clock::shared().advance(rt::seconds(quarter));
    // With an interval of 20 the check due at 5 now finds the clock at 5.5 when it finally runs.
    rt::Clock::shared().advance(rt::seconds(quarter / 10));
    busy.set_value();
    ASSERT_TRUE(settle(quarter));
    double now = quarter + quarter / 10;
    // The first step is the shorter 4.5 seconds, back onto the grid. Counting from the late send,
    // the check at 25 would see only 19.5 seconds and put the keep-alive off to 30, which the
    // comparison below would catch. The half quarter added to the bound keeps the last grid point
    // in and the next one out.
    for (double grid = 2 * quarter; grid <= c.sendsAt.back() + quarter / 2; grid += quarter) {
      rt::Clock::shared().advance(rt::seconds(grid - now));
      now = grid;
      ASSERT_TRUE(settle(grid));
    }
    // Exact comparison of doubles works because multiples of 5 and 1.25 have exact binary forms.
    EXPECT_EQ(sent, c.sendsAt) << "interval " << c.interval;
    stream->disconnect();
    // Ends this stream before the next case moves the same clock.
    ASSERT_TRUE(recorder->log.waitFor("end:ok"));
  }
}

// An interval of 3 behaves as 5, with sends at 1.25 and 6.25 seconds; setting 0 on a live stream
// stops them without closing it.
TEST_F(SVSocketTest, KeepAliveIntervalIsRaisedToFiveSecondsAndZeroTurnsItOff) {
  rt::Clock::shared().setManual(true);
  auto stream = attach(SVCoreStream::create());
  stream->setAuthenticate(credentials());
  stream->setKeepAliveInterval(3);
  EXPECT_EQ(stream->keepAliveInterval(), 5);
  ASSERT_TRUE(stream->connectToHost("127.0.0.1", backend_->imServer().port(), 30));
  ASSERT_TRUE(recorder_->log.waitFor("auth"));
  auto& server = backend_->imServer();
  auto step = [&](double seconds) {
    rt::Clock::shared().advance(rt::seconds(seconds));
    static_cast<void>(stream->keepAliveInterval());
  };
  step(1.25);
  ASSERT_TRUE(server.waitUntil([](const auto& frames) { return countOf(frames, CommandId::KeepAlive) == 1; }));
  for (int i = 0; i < 4; ++i) step(1.25);
  ASSERT_TRUE(server.waitUntil([](const auto& frames) { return countOf(frames, CommandId::KeepAlive) == 2; }));
  // The session check and both keep-alives must have finished writing before the
  // clock jumps, or their write time-outs would fall due first.
  ASSERT_TRUE(recorder_->writes.waitForTimes("wrote", 3));

  stream->setKeepAliveInterval(0);
  EXPECT_EQ(stream->keepAliveInterval(), 0);
  for (int i = 0; i < 8; ++i) step(5);
  // After 40 seconds without keep-alives this request shows the stream still works. It follows any
  // stray keep-alive on the same connection, so the count below is final.
  stream->sendPacket(SVCorePacket::packetWithType(wire::value(CommandId::QueryStatus)));
  ASSERT_TRUE(server.waitUntil([](const auto& frames) { return countOf(frames, CommandId::QueryStatus) == 1; }))
      << ::testing::PrintToString(recorder_->log.events());
  EXPECT_EQ(server.receivedCount(CommandId::KeepAlive), 2u);
}

}  // namespace
