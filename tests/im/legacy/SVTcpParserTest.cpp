#include "im/legacy/SVTcpParser.h"

#include <gtest/gtest.h>

#include "im/core/tcp/Arc4Util.h"
#include "im/legacy/SVTcpPacket.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "proto/SessionCheck.pb.h"
#include "tests/im/EventLog.h"

namespace {

struct Recorder : SVParserDelegate {
  EventLog log;
  std::vector<std::shared_ptr<SVTcpPacket>> packets;  // delegate queue only
  void svParserPacket(const std::shared_ptr<SVTcpParser>&, const std::shared_ptr<SVTcpPacket>& p) override {
    packets.push_back(p);
    log.add("packet");
  }
  void svParserDidParseData(const std::shared_ptr<SVTcpParser>&) override { log.add("done"); }
  void svParserDidFail(const std::shared_ptr<SVTcpParser>&, const rt::Status&) override { log.add("fail"); }
};

struct ParserFixture : ::testing::Test {
  std::shared_ptr<rt::Queue> delegateQueue = rt::SerialQueue::create("test.delegate");
  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<SVTcpParser> parser = SVTcpParser::createUseClass(recorder, delegateQueue);

  std::string frame(uint32_t command, bool withModel) {
    auto packet = SVTcpPacket::packetWithType(command, 7);
    if (withModel) {
      auto ack = std::make_shared<wire::sessionCheckAck>();
      ack->set_dwresult(3);
      packet->setDataModel(ack);
    }
    return parser->parsePacket(packet);
  }
  size_t packetCount() {
    size_t n = 0;
    delegateQueue->sync([&] { n = recorder->packets.size(); });
    return n;
  }
};

uint32_t big32(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<uint8_t>(s[at + i]);
  return v;
}

TEST_F(ParserFixture, FileServiceCommandsAndPacketsWithoutModelHaveNoPayload) {
  for (uint32_t command : {100u, 102u, 105u, 111u, 2003u}) {
    SCOPED_TRACE(command);
    auto packet = SVTcpPacket::packetWithType(command, 1);
    if (command != 2003) packet->setDataModel(std::make_shared<wire::sessionCheckAck>());
    const std::string bytes = parser->parsePacket(packet);
    ASSERT_EQ(bytes.size(), 21u);
    EXPECT_EQ(big32(bytes, 0), 21u);
    EXPECT_EQ(static_cast<uint8_t>(bytes[4]), Arc4Util::getArc4PasswordType());
    const std::string header = Arc4Util::encodeArc4_data(bytes.substr(5, 16), Arc4Util::getArc4PasswordType());
    EXPECT_EQ(big32(header, 0), command);
    EXPECT_EQ(big32(header, 12), 1u);
    EXPECT_EQ(packet->checkout(), 1);
  }
}

TEST_F(ParserFixture, CutsFramesAcrossReadsAndReportsInOrder) {
  const std::string first = frame(2003, true);
  const std::string second = frame(1001, false);
  const std::string third = frame(103, true);
  parser->parseData(first + second + third.substr(0, 10));
  ASSERT_TRUE(recorder->log.waitFor("done"));
  ASSERT_EQ(packetCount(), 2u);
  EXPECT_EQ(parser->bufferedLength(), 10u);

  parser->parseData(third.substr(10));
  ASSERT_TRUE(recorder->log.waitForTimes("done", 2));
  delegateQueue->sync([&] {
    ASSERT_EQ(recorder->packets.size(), 3u);
    EXPECT_EQ(recorder->packets[0]->mainType(), 2003u);
    EXPECT_EQ(recorder->packets[1]->mainType(), 1001u);
    EXPECT_EQ(recorder->packets[2]->mainType(), 103u);  // no handler, still reported
    for (const auto& p : recorder->packets) {
      EXPECT_EQ(p->subType(), 0u);
      EXPECT_EQ(p->dataModel(), nullptr);
      EXPECT_TRUE(p->dictionaryData().is_null());
    }
  });
  EXPECT_EQ(parser->bufferedLength(), 0u);
}

TEST_F(ParserFixture, ShortBufferWaitsWithNormalResult) {
  parser->parseData(frame(2003, true).substr(0, 20));
  ASSERT_TRUE(recorder->log.waitFor("done"));
  EXPECT_EQ(packetCount(), 0u);
}

// A frame whose checksum fails is dropped, the frames around it still come
// out in the same pass, the pass reports the failure and nothing stays behind.
TEST_F(ParserFixture, BadChecksumFrameIsDroppedAndTheFramesAroundItStillRead) {
  struct Case {
    const char* name;
    bool corruptHeader;  // else the payload
  };
  for (const Case& c : {Case{"payload", false}, Case{"checksum field", true}}) {
    SCOPED_TRACE(c.name);
    recorder = std::make_shared<Recorder>();
    parser = SVTcpParser::createUseClass(recorder, delegateQueue);
    std::string bad = frame(2003, true);
    if (c.corruptHeader) {
      bad[20] ^= 0x01;  // the enciphered checksum's low byte: the same bit of the plain one
    } else {
      bad.back() ^= 0x5A;
    }
    parser->parseData(frame(1001, true) + bad + frame(2004, false));
    ASSERT_TRUE(recorder->log.waitFor("fail"));
    EXPECT_EQ(parser->bufferedLength(), 0u);
    delegateQueue->sync([&] {
      ASSERT_EQ(recorder->packets.size(), 2u);
      EXPECT_EQ(recorder->packets[0]->mainType(), 1001u);
      EXPECT_EQ(recorder->packets[1]->mainType(), 2004u);
    });
    EXPECT_EQ(recorder->log.count("done"), 0u);

    // The next pass starts clean.
    parser->parseData(frame(2010, false));
    ASSERT_TRUE(recorder->log.waitFor("done"));
    EXPECT_EQ(packetCount(), 3u);
    EXPECT_EQ(parser->bufferedLength(), 0u);
  }
}

TEST_F(ParserFixture, PlainHeaderOfEncryptionType16IsRead) {
  std::string bytes = frame(2010, false);
  const std::string plain = Arc4Util::encodeArc4_data(bytes.substr(5, 16), Arc4Util::getArc4PasswordType());
  bytes[4] = static_cast<char>(Arc4Util::kNoEncryption);
  bytes.replace(5, 16, plain);
  parser->parseData(bytes);
  ASSERT_TRUE(recorder->log.waitFor("packet"));
  delegateQueue->sync([&] {
    EXPECT_EQ(recorder->packets[0]->mainType(), 2010u);
    EXPECT_EQ(recorder->packets[0]->version(), 1);
  });
}

}  // namespace
