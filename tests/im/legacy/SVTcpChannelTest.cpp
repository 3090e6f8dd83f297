#include "im/legacy/SVTcpStream.h"

#include <gtest/gtest.h>

#include "im/legacy/SVTcpMessage.h"
#include "im/legacy/SVTcpNotificationModule.h"
#include "im/legacy/SVTcpPacket.h"
#include "im/legacy/SVTcpUserModule.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "tests/im/EventLog.h"

namespace {

struct ChannelListener : TcpChannelDelegate {
  EventLog log;
  bool offers = false;
  bool respondsToWillSendPacket() const override { return offers; }
  Packet svTcpChannelWillSendPacket(const Channel&, const Packet& p) override {
    log.add("offer");
    return p;
  }
  void svTcpChannelDidSendPacket(const Channel&, const Packet&) override { log.add("sent"); }
  void svTcpChannelDidDisconnect(const Channel&, const rt::Status&) override { log.add("disconnect"); }
};

TEST(SVTcpChannel, NewChannelAndStreamDefaults) {
  auto channel = SVTcpChannel::create();
  EXPECT_EQ(channel->state(), 0);
  EXPECT_FALSE(channel->isConnected());
  EXPECT_FALSE(channel->isDisconnected());
  EXPECT_FALSE(channel->isConnecting());
  EXPECT_EQ(channel->hostPort(), 5000);
  EXPECT_EQ(channel->readTimeout(), 10.0);
  EXPECT_EQ(channel->writeTimeout(), 10.0);
  auto stream = SVTcpStream::create();
  EXPECT_EQ(stream->readTimeout(), -1.0);
  EXPECT_EQ(stream->writeTimeout(), -1.0);
}

TEST(SVTcpChannel, ConnectWithoutHostOrPortIsRefusedAndChangesNothing) {
  auto channel = SVTcpChannel::create();
  channel->setHostName("before");
  EXPECT_FALSE(channel->connectToHost("", 80, 10));
  EXPECT_FALSE(channel->connectToHost("127.0.0.1", 0, 10));
  EXPECT_EQ(channel->hostName(), "before");
  EXPECT_EQ(channel->hostPort(), 5000);
}

TEST(SVTcpChannel, PlainSendAndDisconnectTellNobody) {
  auto channel = SVTcpChannel::create();
  auto listener = std::make_shared<ChannelListener>();
  auto queue = rt::SerialQueue::create("test.listener");
  channel->addDelegate(listener, queue);
  channel->sendPacket(SVTcpPacket::packetWithType(2003, 0));
  channel->disconnect();
  channel->channelQueue()->sync([] {});
  queue->sync([] {});
  EXPECT_EQ(channel->numberOfBytesSent(), 0u);
  EXPECT_FALSE(listener->log.waitFor("sent", std::chrono::milliseconds(0)));
  EXPECT_FALSE(listener->log.waitFor("disconnect", std::chrono::milliseconds(0)));
}

TEST(SVTcpChannel, TaggedSendWritesOnlyWithoutWillSendDelegates) {
  struct Case {
    bool offers;
    bool written;
  };
  for (Case c : {Case{false, true}, Case{true, false}}) {
    SCOPED_TRACE(c.offers);
    auto channel = SVTcpChannel::create();
    auto listener = std::make_shared<ChannelListener>();
    listener->offers = c.offers;
    auto queue = rt::SerialQueue::create("test.listener");
    channel->addDelegate(listener, queue);
    channel->sendPacket(SVTcpPacket::packetWithType(2003, 0), 7);
    EXPECT_TRUE(listener->log.waitFor(c.offers ? "offer" : "sent"));
    channel->channelQueue()->sync([] {});
    EXPECT_EQ(listener->log.waitFor("sent", std::chrono::milliseconds(0)), c.written);
    EXPECT_EQ(channel->numberOfBytesSent(), c.written ? 21u : 0u);
  }
}

TEST(SVTcpStream, KeepAliveIntervalIsRaisedToTwentyOrTurnedOff) {
  struct Case {
    double set, stored;
  };
  for (Case c : {Case{5, 20}, Case{30, 30}, Case{0, 0}, Case{-3, -3}, Case{20, 20}}) {
    SCOPED_TRACE(c.set);
    auto stream = SVTcpStream::create();
    stream->setKeepAliveInterval(c.set);
    EXPECT_EQ(stream->keepAliveInterval(), c.stored);
  }
}

TEST(SVTcpChannel, ActivateModuleByClassAnswersTheLaterModule) {
  auto channel = SVTcpChannel::create();
  EXPECT_EQ(channel->activateModuleByClass<SVTcpUserModule>(), nullptr);
  auto first = SVTcpModule::create<SVTcpUserModule>();
  auto second = SVTcpModule::create<SVTcpUserModule>();
  ASSERT_TRUE(first->activate(channel));
  ASSERT_TRUE(second->activate(channel));
  EXPECT_EQ(channel->activateModuleByClass<SVTcpUserModule>(), second);
  EXPECT_EQ(channel->activateModuleByClass<SVTcpNotificationModule>(), nullptr);
  second->deactivate();
  EXPECT_EQ(channel->activateModuleByClass<SVTcpUserModule>(), first);
}

TEST(SVTcpMessage, DerivedFieldsAndTextAccessors) {
  auto text = SVTcpMessage::messageWithType<SVTextMessage>(1001);
  EXPECT_EQ(text->toID(), 0u);
  text->setToID(7);
  EXPECT_EQ(text->toIDArray(), std::vector<uint32_t>{7});
  text->setText("你好, world");
  EXPECT_EQ(text->text(), "你好, world");
  EXPECT_EQ(text->content(), "\xE4\xBD\xA0\xE5\xA5\xBD, world");

  auto voice = SVTcpMessage::messageWithType<SVVoiceMessage>(1);
  EXPECT_EQ(voice->contentType(), 2);
  EXPECT_EQ(voice->fileType, 2);
  voice->setVoiceName("a.mp3");
  EXPECT_EQ(voice->fileName, "a.mp3");

  auto mixture = SVTcpMessage::messageWithType<SVMixtureMessage>(1);
  EXPECT_TRUE(mixture->subStructArray().empty());
  mixture->addSubStructItem(SVProtocol1_0Mixture{});
  EXPECT_EQ(mixture->subStructArray().size(), 1u);
  EXPECT_EQ(mixture->contentType(), 5);
  EXPECT_NE(text->description().find("type=1001 contentType=0 >"), std::string::npos);
}

}  // namespace
