/*
 * Exercises the frame codec in both directions and the stream parser that uses the same layout.
 * Frames are built with encodeFrame or frameWithPayload, in some tests damaged by hand, and then
 * cut directly with cutFrames or fed to a parser in chosen pieces. The parser reports to a
 * recorder on a serial delegate queue, so a stream test waits on the recorder's log before
 * comparing it, or flushes the parser and then syncs the queue to show that nothing more arrived.
 */
#include "im/core/tcp/SVCoreParser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "im/core/tcp/Adler32Util.h"
#include "im/core/tcp/Arc4Util.h"
#include "im/core/tcp/SVCorePacket.h"
#include "platform/runtime/dispatch/SerialQueue.h"
#include "proto/Login.pb.h"
#include "proto/SessionCheck.pb.h"
#include "proto/WireValues.h"
#include "tests/im/EventLog.h"

namespace {

using wire::CommandId;

// Takes ints so that values above 127 need no casts at the call, and keeps zero bytes, at which a
// string built from a plain literal would end.
std::string bytes(std::initializer_list<int> values) {
  std::string out;
  for (int v : values) out.push_back(static_cast<char>(v));
  return out;
}

// Without a message the payload is empty and the frame is just its 21-byte head. A message must
// have its required fields set, since the result is dereferenced even when the check has failed.
std::string frameOf(uint32_t command, std::shared_ptr<google::protobuf::Message> message = nullptr,
                    uint8_t encryptType = 0) {
  auto packet = SVCorePacket::packetWithType(command);
  packet->setEncryptType(encryptType);
  packet->setDataModel(std::move(message));
  auto frame = SVCoreParser::encodeFrame(*packet);
  EXPECT_TRUE(frame.ok());
  return *frame;
}

std::shared_ptr<wire::sessionCheckAck> ackWithResult(uint32_t result) {
  auto ack = std::make_shared<wire::sessionCheckAck>();
  ack->set_dwresult(result);
  return ack;
}

// Records what a parser delivers: "<command>" or "<command>-" for a packet
// without a message, "done" and "fail:<code>".
class ParserRecorder : public SVCoreParserDelegate {
 public:
  // The packet is stored before its event is logged, so a test woken by the event finds the packet
  // already there.
  void svParser(const std::shared_ptr<SVCoreParser>&, const std::shared_ptr<SVCorePacket>& packet) override {
    packets.push_back(packet);
    log.add(std::to_string(packet->mainType()) + (packet->dataModel() ? "" : "-"));
  }
  void svParser(const std::shared_ptr<SVCoreParser>&, const rt::Status& error) override {
    log.add("fail:" + std::to_string(error.code()));
  }
  void svParserDidParseData(const std::shared_ptr<SVCoreParser>&) override { log.add("done"); }
  // The head is stored before the event is logged, for a test that waits on the log and then reads
  // refusedHead.
  void svParserDidRefuseFrame(const std::shared_ptr<SVCoreParser>&, const RefusedFrame& frame) override {
    refusedHead = frame.payloadHead;
    log.add("refused:" + std::to_string(frame.mainType) + ":" + std::to_string(frame.length));
  }

  EventLog log;
  std::string refusedHead;  // delegate queue only, read after a wait
  std::vector<std::shared_ptr<SVCorePacket>> packets;  // delegate queue only, read after a wait
};

TEST(SVCorePacketTest, StartsWithTheDefaults) {
  auto packet = SVCorePacket::packetWithType(9000);
  EXPECT_EQ(packet->mainType(), 9000u);
  EXPECT_EQ(packet->version(), 1u);
  // Type 0 has a built-in key, so a packet left at its defaults is sent with an enciphered header,
  // not a plain one; plain needs type 16.
  EXPECT_EQ(packet->encryptType(), 0);
  EXPECT_EQ(packet->sessionID(), 0);
  EXPECT_EQ(packet->dataModel(), nullptr);
  packet->setAutoNumber(7);
  EXPECT_EQ(packet->description(),
            "{SVCorePacket {\"mainType\":9000,\"encryptType\":0,\"version\":1,\"sessionID\":0,\"autoNumber\":7}}");
}

TEST(SVCoreParserCodecTest, WritesTheFrameLayoutByteForByte) {
  auto packet = SVCorePacket::packetWithType(1);
  packet->setEncryptType(16);
  packet->setSessionID(0x0102);
  packet->setAutoNumber(0xA0B0);
  // Type 16 leaves the header readable: length 0x15 = 21 in 4 bytes, type in 1, command and
  // version in 4 each, session and auto number in 2 each, checksum in 4, all big-endian. With no
  // payload the checksum is 1, the Adler-32 of empty input.
  EXPECT_EQ(*SVCoreParser::encodeFrame(*packet),
            bytes({0, 0, 0, 0x15, 0x10, 0, 0, 0, 1, 0, 0, 0, 1, 0x01, 0x02, 0xA0, 0xB0, 0, 0, 0, 1}));

  // Types 0, 1 and 2: the same header run through the cipher from the start
  // of its type's key stream; length, type byte and payload travel plain. Cut
  // back, the frame gives the same numbers.
  auto login = std::make_shared<wire::loginAck>();
  login->set_dwresult(0);
  packet->setMainType(wire::value(CommandId::LoginAck));
  // Four different bytes, so a swapped byte order would show.
  packet->setVersion(0x01020304);
  packet->setDataModel(login);
  const std::string payload = login->SerializeAsString();
  const uint32_t sum = Adler32Util::encodeAdler32(payload);
  // The 16 bytes that get enciphered: command 1001 = 0x03E9, version, session, auto number and the
  // checksum, which is taken over the plain payload.
  const std::string plainHeader = bytes({0, 0, 0x03, 0xE9, 1, 2, 3, 4, 0x01, 0x02, 0xA0, 0xB0, int(sum >> 24),
                                         int(sum >> 16 & 0xFF), int(sum >> 8 & 0xFF), int(sum & 0xFF)});
  for (uint8_t type : {0, 1, 2}) {
    packet->setEncryptType(type);
    const std::string frame = *SVCoreParser::encodeFrame(*packet);
    ASSERT_EQ(frame.size(), 21 + payload.size());
    EXPECT_EQ(frame.substr(0, 5), bytes({0, 0, 0, static_cast<int>(21 + payload.size()), type}));
    EXPECT_EQ(frame.substr(5, 16), Arc4Util::encodeArc4_data(plainHeader, type)) << int(type);
    EXPECT_EQ(frame.substr(21), payload);
    size_t consumed = 0;
    std::vector<SVCoreParser::Frame> cut;
    // Cutting must undo the cipher by the type byte in the frame, as the header numbers are
    // otherwise unreadable. The same values come back for each of the three types.
    ASSERT_TRUE(SVCoreParser::cutFrames(frame, SVCoreParser::kDefaultMaxFrameLength, consumed,
                                        [&](const SVCoreParser::Frame& f) { cut.push_back(f); })
                    .ok());
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].encryptType, type);
    EXPECT_EQ(cut[0].mainType, 1001u);
    EXPECT_EQ(cut[0].version, 0x01020304u);
    EXPECT_EQ(cut[0].sessionID, 0x0102);
    EXPECT_EQ(cut[0].autoNumber, 0xA0B0);
    EXPECT_EQ(cut[0].checksum, sum);
  }
}

TEST(SVCoreParserCodecTest, ReportsAMessageThatDoesNotEncode) {
  auto packet = SVCorePacket::packetWithType(wire::value(CommandId::SessionCheck));
  packet->setDataModel(std::make_shared<wire::sessionCheckReq>());  // required fields unset
  EXPECT_FALSE(SVCoreParser::encodeFrame(*packet).ok());
}

TEST(SVCoreParserCodecTest, DecodesEachReplyIdIntoItsClass) {
  // Several ids share a class, for example GetMessageAck and GetGroupMessageAck, so the message
  // type alone does not tell which reply arrived; the packet's command id does.
  const std::vector<std::pair<CommandId, std::string>> table = {
      {CommandId::LoginAck, "wire.loginAck"},
      {CommandId::RefreshTokenAck, "wire.refreshTokenAck"},
      {CommandId::ServerPush, "wire.pushMessageReq"},
      {CommandId::QueryStatusAck, "wire.queryStatusAck"},
      {CommandId::SessionCheckAck, "wire.sessionCheckAck"},
      {CommandId::SaveMessageAck, "wire.saveMessageAck"},
      {CommandId::ChangeMessageStatusAck, "wire.changeMessageStatusAck"},
      {CommandId::ChangeGroupMessageStatusAck, "wire.changeMessageStatusAck"},
      {CommandId::GetMessageAck, "wire.getMessageAck"},
      {CommandId::GetGroupMessageAck, "wire.getMessageAck"},
      {CommandId::SaveMessageAckAlt, "wire.saveMessageAck"},
      {CommandId::UploadFileAck, "wire.UploadFileAck"},
      {CommandId::DownloadFileAck, "wire.FileTaskDownLoadResponse"},
      {CommandId::DownloadThumbnailAck, "wire.FileTaskDownLoadResponse"},
      {CommandId::DownloadFileBlock, "wire.FileTaskDownLoadTrans"},
      {CommandId::ChangeStatusAck, "wire.changeStatusAck"},
      {CommandId::FileServerEnterAck, "wire.ServiceEnterAck"},
      {CommandId::FileServiceQueryAck, "wire.ServiceEnterAck"},
      {CommandId::ServerListAck, "wire.getServerListAck"},
      {CommandId::ReportDeviceTokenAck, "wire.AppleUserReportDeviceTokenAck"},
      {CommandId::ApnsMsgSelfAck, "wire.ApnsMsgSelfAck"},
      {CommandId::SelectMsgSelfAck, "wire.SelectMsgSelfAck"},
  };
  for (const auto& [command, typeName] : table) {
    auto message = SVCoreParser::replyMessageFor(wire::value(command));
    ASSERT_NE(message, nullptr) << wire::value(command);
    EXPECT_EQ(message->GetTypeName(), typeName) << wire::value(command);
    // A received frame of the id: its packet holds a message of the same class.
    SVCoreParser::Frame frame;
    frame.mainType = wire::value(command);
    // A fresh message with unset required fields cannot be serialized properly, so such ids get an
    // empty payload and the decoded class is not checked for them. Ids whose class has no required
    // fields go through the full decode.
    const std::string payload = message->IsInitialized() ? message->SerializeAsString() : std::string();
    frame.payload = payload;
    auto received = SVCoreParser::packetFromFrame(frame);
    if (message->IsInitialized()) {
      ASSERT_NE(received->dataModel(), nullptr) << wire::value(command);
      EXPECT_EQ(received->dataModel()->GetTypeName(), typeName) << wire::value(command);
    }
  }
  // Ids without a reply class yield null. The stream parser still delivers such a packet, without
  // a message, as the "2-" event of KeepAliveAck shows further down.
  for (CommandId none : {CommandId::KeepAliveAck, CommandId::ApnsMsgNoReader, CommandId::SaveMessage})
    EXPECT_EQ(SVCoreParser::replyMessageFor(wire::value(none)), nullptr);
}

// A received packet's message lives in the packet's own allocation: a pointer
// to it keeps the packet alive, and a message set later replaces it.
TEST(SVCoreParserCodecTest, AReceivedMessageOutlivesItsPacketsOtherOwners) {
  const std::string frameBytes = frameOf(wire::value(CommandId::SessionCheckAck), ackWithResult(42));
  size_t consumed = 0;
  std::shared_ptr<SVCorePacket> packet;
  ASSERT_TRUE(SVCoreParser::cutFrames(frameBytes, SVCoreParser::kDefaultMaxFrameLength, consumed,
                                      [&](const SVCoreParser::Frame& f) { packet = SVCoreParser::packetFromFrame(f); })
                  .ok());
  ASSERT_NE(packet, nullptr);
  auto ack = packet->dataModelAs<wire::sessionCheckAck>();
  ASSERT_NE(ack, nullptr);
  EXPECT_EQ(packet->dataModelPointer(), ack.get());
  // The weak pointer watches the packet without owning it, so after the reset below the message
  // pointer is its only owner.
  std::weak_ptr<SVCorePacket> weakPacket = packet;
  packet.reset();
  EXPECT_FALSE(weakPacket.expired());  // held by the message pointer
  EXPECT_EQ(ack->dwresult(), 42u);
  ack.reset();
  EXPECT_TRUE(weakPacket.expired());

  auto again = SVCoreParser::packetFromFrame([&] {
    SVCoreParser::Frame f;
    f.mainType = wire::value(CommandId::SessionCheckAck);
    // The payload is not enciphered, so skipping the head is enough to get at it.
    f.payload = std::string_view(frameBytes).substr(SVCoreParser::kFrameHeadLength);
    return f;
  }());
  again->setDataModel(ackWithResult(7));
  EXPECT_EQ(again->dataModelAs<wire::sessionCheckAck>()->dwresult(), 7u);
  // Clearing must not bring the received message back: both accessors have to report null,
  // although the packet was created with one inside.
  again->setDataModel(nullptr);
  EXPECT_EQ(again->dataModel(), nullptr);
  EXPECT_EQ(again->dataModelPointer(), nullptr);
}

// The framework builds a new fixture for each test, so no buffered bytes, limit or delegate
// setting carries over from one test to the next.
class SVCoreParserTest : public ::testing::Test {
 protected:
  std::shared_ptr<ParserRecorder> recorder_ = std::make_shared<ParserRecorder>();
  std::shared_ptr<rt::Queue> queue_ = rt::SerialQueue::create("test.parser.delegate");
  // Must stay below recorder_ and queue_: members are initialized in declaration order, and this
  // one takes both.
  std::shared_ptr<SVCoreParser> parser_ = SVCoreParser::create(recorder_, queue_);
};

TEST_F(SVCoreParserTest, CutsPartialAndMultipleFramesAtTheirBoundaries) {
  const std::string good = frameOf(wire::value(CommandId::SessionCheckAck), ackWithResult(0));
  const std::string empty = frameOf(wire::value(CommandId::KeepAliveAck));
  struct Case {
    std::string name;
    std::vector<std::string> reads;
    std::vector<std::string> events;
  };
  // Each read ends in one "done", even when it completes no frame, so the three-read case logs
  // "done" twice before "4001". Its cuts fall inside the length field (byte 3) and inside the
  // checksum (byte 18). The 20-byte case stops one short of a full head and delivers no packet.
  const std::vector<Case> cases = {
      {"two frames in one read", {good + empty}, {"4001", "2-", "done"}},
      {"a frame split over three reads", {good.substr(0, 3), good.substr(3, 15), good.substr(18)},
       {"done", "done", "4001", "done"}},
      {"20 bytes", {empty.substr(0, 20)}, {"done"}},
      {"a frame of exactly 21 bytes", {empty}, {"2-", "done"}},
      {"a frame and a half, then the rest", {good + empty.substr(0, 10), empty.substr(10)},
       {"4001", "done", "2-", "done"}},
  };
  for (const Case& c : cases) {
    // A parser per case, because a case may leave an unfinished frame buffered; the 20 bytes would
    // otherwise be joined to the next case's first read.
    auto recorder = std::make_shared<ParserRecorder>();
    auto parser = SVCoreParser::create(recorder, queue_);
    for (const auto& read : c.reads) parser->parseData(read);
    ASSERT_TRUE(recorder->log.waitForCount(c.events.size())) << c.name;
    EXPECT_EQ(recorder->log.events(), c.events) << c.name;
  }
}

TEST_F(SVCoreParserTest, FailsTheStreamOnABadFrameAfterDeliveringTheGoodOnes) {
  const std::string good = frameOf(wire::value(CommandId::SessionCheckAck), ackWithResult(0));
  std::string badSum = frameOf(wire::value(CommandId::SessionCheckAck), ackWithResult(5));
  // One flipped bit in the last payload byte; length and header stay intact, so only the checksum
  // can give the frame away.
  badSum.back() ^= 0x40;
  std::string tooShort = good;
  // Announces 5 bytes, less than the 21 that the head alone takes.
  tooShort.replace(0, 4, bytes({0, 0, 0, 5}));
  // A refused frame fails the stream once its head is in.
  std::string tooLong = good + std::string(SVCoreParser::kRefusedHeadLength, 'x');
  // Announces 2147483647 bytes. The padding above supplies the payload head that the parser waits
  // for before it refuses.
  tooLong.replace(0, 4, bytes({0x7F, 0xFF, 0xFF, 0xFF}));
  struct Case {
    std::string name;
    std::string read;
    std::string failure;
  };
  for (const Case& c : {Case{"wrong checksum", good + badSum, "fail:1"},
                        Case{"length below the head", good + tooShort, "fail:2"},
                        Case{"length above the limit", good + tooLong, "fail:3"}}) {
    auto recorder = std::make_shared<ParserRecorder>();
    auto parser = SVCoreParser::create(recorder, queue_);
    parser->parseData(c.read);
    ASSERT_TRUE(recorder->log.waitFor(c.failure)) << c.name;
    auto events = recorder->log.events();
    // The over-limit case also logs a refusal, which the next test checks in full. Dropping it
    // here lets the three cases share one expectation: the good frame first, then the failure,
    // with no "done" after it.
    std::erase_if(events, [](const std::string& e) { return e.starts_with("refused:"); });
    EXPECT_EQ(events, (std::vector<std::string>{"4001", c.failure})) << c.name;
  }
}

// A frame over the limit fails the stream once its head is in, not after its
// announced bytes: the head (command id, announced length, the first
// kRefusedHeadLength payload bytes) is handed over first, to name it.
TEST_F(SVCoreParserTest, AnnouncedHugeFrameFailsOnceItsHeadIsInAndNamesWhatItRefused) {
  parser_->setMaxFrameLength(1024);
  auto packet = SVCorePacket::packetWithType(wire::value(CommandId::GetMessageAck));
  // With a keyed type the command id has to be deciphered before the refusal can name it, which
  // the expected 5005 below confirms.
  packet->setEncryptType(1);
  std::string payload;
  for (int i = 0; i < 600; ++i) payload.push_back(static_cast<char>('a' + i % 26));
  // Takes raw payload bytes, so no message class is needed. The 600 bytes must cover
  // kRefusedHeadLength, or the second read could not complete the head.
  std::string frame = SVCoreParser::frameWithPayload(*packet, payload);
  // The length lies outside the enciphered part, so overwriting it leaves the header readable.
  // 0x500000 is 5242880, the number the refusal reports, while the frame really holds 621 bytes.
  frame.replace(0, 4, bytes({0, 0x50, 0, 0}));  // 5 MiB announced
  const size_t head = SVCoreParser::kFrameHeadLength + SVCoreParser::kRefusedHeadLength;
  parser_->parseData(frame.substr(0, head - 1));
  parser_->flush();
  // The empty block runs after the callbacks already queued on this serial queue. It has to follow
  // the flush; syncing first could miss callbacks that the parser had yet to queue.
  queue_->sync([] {});
  EXPECT_EQ(recorder_->log.events(), std::vector<std::string>{"done"}) << "one byte of the head is missing";
  parser_->parseData(frame.substr(head - 1));
  ASSERT_TRUE(recorder_->log.waitFor("fail:3"));
  EXPECT_EQ(recorder_->log.events(), (std::vector<std::string>{"done", "refused:5005:5242880", "fail:3"}));
  EXPECT_EQ(recorder_->refusedHead, payload.substr(0, SVCoreParser::kRefusedHeadLength));

  // A frame just over a small limit is refused with its whole length in.
  auto fresh = std::make_shared<ParserRecorder>();
  auto small = SVCoreParser::create(fresh, queue_);
  // The frame is 21 + 10 = 31 bytes, one over the limit. It is refused without waiting for a full
  // refused head, since the frame ends before that, and the reported head is the whole payload.
  small->setMaxFrameLength(30);
  small->parseData(SVCoreParser::frameWithPayload(*packet, std::string(10, 'x')));
  ASSERT_TRUE(fresh->log.waitFor("fail:3"));
  EXPECT_EQ(fresh->log.events(), (std::vector<std::string>{"refused:5005:31", "fail:3"}));
  EXPECT_EQ(fresh->refusedHead, std::string(10, 'x'));
}

TEST_F(SVCoreParserTest, DeliversUnreadablePayloadsAndUnknownIdsWithoutAMessage) {
  auto junk = SVCorePacket::packetWithType(wire::value(CommandId::SessionCheckAck));
  // Three 0xFF bytes are a varint that never ends, so the message cannot be parsed. The frame
  // itself is well formed, and an unreadable payload costs the message, not the stream: the frame
  // after it still arrives.
  std::string frame = SVCoreParser::frameWithPayload(*junk, bytes({0xFF, 0xFF, 0xFF}));
  // 2505 has no reply class, so its payload is left undecoded. Both frames travel in one read,
  // hence the single "done".
  auto unknown = SVCorePacket::packetWithType(2505);
  frame += SVCoreParser::frameWithPayload(*unknown, "abc");
  parser_->parseData(frame);
  ASSERT_TRUE(recorder_->log.waitForCount(3));
  EXPECT_EQ(recorder_->log.events(), (std::vector<std::string>{"4001-", "2505-", "done"}));
}

TEST_F(SVCoreParserTest, KeepsTheHeaderNumbersOfReceivedFrames) {
  // All four types pass through one parser in turn, which works because the key stream starts anew
  // for each frame.
  for (uint8_t type : {0, 1, 2, 16}) {
    auto packet = SVCorePacket::packetWithType(wire::value(CommandId::SessionCheckAck));
    packet->setEncryptType(type);
    packet->setSessionID(0xBEEF);
    packet->setAutoNumber(0x1234);
    packet->setVersion(3);
    packet->setDataModel(ackWithResult(9));
    parser_->parseData(*parser_->parsePacket(packet));
  }
  // Four reads give one packet event and one "done" each, so 8 events. The flush and sync that
  // follow let the delegate queue finish before its packets vector is read from this thread.
  ASSERT_TRUE(recorder_->log.waitForCount(8));
  parser_->flush();
  queue_->sync([] {});
  ASSERT_EQ(recorder_->packets.size(), 4u);
  for (const auto& received : recorder_->packets) {
    EXPECT_EQ(received->sessionID(), 0xBEEF);
    EXPECT_EQ(received->autoNumber(), 0x1234);
    EXPECT_EQ(received->version(), 3u);
    // The packet does not keep the type its frame came with: even the frame sent with 16 reports 0
    // here, so a receiver cannot learn the cipher from it.
    EXPECT_EQ(received->encryptType(), 0);
    EXPECT_EQ(received->dataModelAs<wire::sessionCheckAck>()->dwresult(), 9u);
  }
}

TEST_F(SVCoreParserTest, ASilencedParserReportsNothingMore) {
  // Removes the delegate before any data goes in. The frame is valid and would otherwise log "2-"
  // and "done".
  parser_->setDelegate({}, nullptr);
  parser_->parseData(frameOf(wire::value(CommandId::KeepAliveAck)));
  // An empty log proves something only after the parser and the queue have had their chance to
  // report, so both are drained first.
  parser_->flush();
  queue_->sync([] {});
  EXPECT_TRUE(recorder_->log.events().empty());
}

}  // namespace
