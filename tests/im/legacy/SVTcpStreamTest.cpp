#include "im/legacy/SVTcpStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "im/legacy/SVTcpPacket.h"
#include "im/legacy/SVTcpParser.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "tests/im/legacy/LegacyTestSupport.h"

namespace {

using namespace std::chrono_literals;

// The older stack's connections over loopback, time on the manual clock.
class SVTcpStreamTest : public ::testing::Test {
 protected:
  void SetUp() override { rt::Clock::shared().setManual(true); }

  template <typename T>
  std::shared_ptr<T> connected() {
    auto channel = makeTcpChannel<T>();
    channel->addDelegate(recorder_, listenerQueue_);
    EXPECT_TRUE(channel->connectToHost("127.0.0.1", server_.port(), 10));
    EXPECT_TRUE(recorder_->log.waitFor("connect"));
    return channel;
  }
  // Lets work already queued on the channel queue run.
  static void settle(const std::shared_ptr<SVTcpChannel>& channel) { channel->channelQueue()->sync([] {}); }
  static void advance(const std::shared_ptr<SVTcpChannel>& channel, rt::Clock::Duration by) {
    rt::Clock::shared().advance(by);
    settle(channel);
  }
  static std::string frame(uint32_t command) {
    return SVTcpParser::createUseClass({}, nullptr)->parsePacket(SVTcpPacket::packetWithType(command, 0));
  }

  RawServer server_;
  std::shared_ptr<ChannelRecorder> recorder_ = std::make_shared<ChannelRecorder>();
  std::shared_ptr<rt::Queue> listenerQueue_ = rt::SerialQueue::create("test.legacyListener");
};

// The timer ticks every quarter interval and sends only once the interval has
// passed without traffic; without keep-alive bytes the command-1 packet goes to
// the plain sendPacket(), which writes nothing.
TEST_F(SVTcpStreamTest, KeepAliveTicksEveryQuarterAndSendsAfterAnIdleInterval) {
  struct Case {
    std::string data;
    uint64_t perKeepAlive;
  };
  uint64_t connections = 0;
  for (const Case& c : {Case{"KA", 2}, Case{"", 0}}) {
    SCOPED_TRACE(c.data);
    auto stream = makeTcpChannel<SVTcpStream>();
    stream->setKeepAliveData(c.data);
    stream->setKeepAliveInterval(20);
    EXPECT_FALSE(stream->hasKeepAliveTimer());
    stream->addDelegate(recorder_, listenerQueue_);
    ASSERT_TRUE(stream->connectToHost("127.0.0.1", server_.port(), 10));
    ASSERT_TRUE(recorder_->log.waitForTimes("connect", 2));  // the channel's and the stream's
    ASSERT_TRUE(stream->hasKeepAliveTimer());

    advance(stream, 4900ms);
    EXPECT_EQ(stream->numberOfBytesSent(), 0u);
    advance(stream, 100ms);  // first tick: nothing has moved yet
    EXPECT_EQ(stream->numberOfBytesSent(), c.perKeepAlive);
    if (!c.data.empty()) {
      EXPECT_EQ(server_.received(2), "KA");
      // The finished write also counts as traffic: let it land before time moves.
      ASSERT_TRUE(recorder_->writes.waitFor("wrote"));
    }
    for (int tick = 2; tick <= 4; ++tick) {
      advance(stream, 5s);
      EXPECT_EQ(stream->numberOfBytesSent(), c.perKeepAlive) << "tick " << tick;
    }
    advance(stream, 5s);  // 20 s idle
    EXPECT_EQ(stream->numberOfBytesSent(), 2 * c.perKeepAlive);
    if (!c.data.empty()) {
      EXPECT_EQ(server_.received(4), "KAKA");
    }

    // Without a judge block a lost connection is reported as such, and the
    // keep-alive stops.
    ++connections;
    ASSERT_EQ(server_.acceptedCount(connections), connections);  // so that there is something to close
    server_.closeAll();
    ASSERT_TRUE(recorder_->log.waitForPrefix("disconnect:"));
    EXPECT_TRUE(recorder_->log.waitFor("disconnect:SVTcpChannelErrorDomain/1/Receive registering pakcet block is nil."));
    EXPECT_FALSE(stream->hasKeepAliveTimer());
    EXPECT_EQ(stream->parser(), nullptr);
    recorder_ = std::make_shared<ChannelRecorder>();
  }
}

// On connect the stream asks for its registering packet; every frame it reads
// is judged by receiveRegisteringPakcet instead of reaching the delegates.
TEST_F(SVTcpStreamTest, ReceivedFramesAreJudgedAsTheRegistrationAnswer) {
  enum class Judge { kNone, kYes, kNo };
  struct Case {
    Judge judge;
    std::string expected;
  };
  for (const Case& c : {Case{Judge::kNone, "disconnect:SVTcpChannelErrorDomain/1/Receive registering pakcet block is nil."},
                        Case{Judge::kYes, "register"},
                        Case{Judge::kNo, "notRegister:SVTcpChannelErrorDomain/1/Register failed."}}) {
    SCOPED_TRACE(c.expected);
    recorder_ = std::make_shared<ChannelRecorder>();
    auto stream = makeTcpChannel<SVTcpStream>();
    auto asked = std::make_shared<std::atomic<int>>(0);
    stream->setWillSendRegisteringPacket([asked] {
      ++*asked;
      return SVTcpPacket::packetWithType(1000, 1);
    });
    auto judged = std::make_shared<std::atomic<uint32_t>>(0);
    if (c.judge != Judge::kNone) {
      stream->receiveRegisteringPakcet = [judged, yes = c.judge == Judge::kYes](const std::shared_ptr<SVTcpPacket>& p) {
        judged->store(p->mainType());
        return yes;
      };
    }
    stream->addDelegate(recorder_, listenerQueue_);
    ASSERT_TRUE(stream->connectToHost("127.0.0.1", server_.port(), 10));
    ASSERT_TRUE(recorder_->log.waitForTimes("connect", 2));
    EXPECT_EQ(*asked, 1);

    // A tagged send gives the server a connection to answer on.
    const size_t before = server_.received().size();
    stream->sendPacket(SVTcpPacket::packetWithType(1000, 1), 3);
    ASSERT_EQ(server_.received(before + 21).size(), before + 21);
    stream->readDataWithTimeout(-1);
    server_.write(frame(1001));
    EXPECT_TRUE(recorder_->log.waitFor(c.expected));
    EXPECT_EQ(recorder_->log.count("recv:1001"), 0u);
    if (c.judge != Judge::kNone) {
      EXPECT_EQ(*judged, 1001u);
    }
    stream->toldToDisconnedt();
  }
}

// A plain channel hands every parsed frame to its delegates and reads on after
// each pass; a tagged send writes the frame.
TEST_F(SVTcpStreamTest, PlainChannelReadsFramesUntilTheConnectionEnds) {
  auto channel = connected<SVTcpChannel>();
  ASSERT_NE(channel->parser(), nullptr);
  channel->sendPacket(SVTcpPacket::packetWithType(2003, 0), 5);
  EXPECT_TRUE(recorder_->log.waitFor("sent:2003"));
  EXPECT_EQ(server_.received(21).size(), 21u);
  EXPECT_EQ(channel->numberOfBytesSent(), 21u);

  channel->readDataWithTimeout(10);
  server_.write(frame(1001));
  ASSERT_TRUE(recorder_->log.waitFor("recv:1001"));
  server_.write(frame(2004) + frame(3300));
  ASSERT_TRUE(recorder_->log.waitFor("recv:3300"));
  EXPECT_EQ(channel->numberOfBytesReceived(), 63u);
  EXPECT_EQ(recorder_->log.countPrefix("recv:"), 3u);

  server_.closeAll();
  ASSERT_TRUE(recorder_->log.waitForPrefix("disconnect:"));
  EXPECT_EQ(channel->parser(), nullptr);
}

}  // namespace
