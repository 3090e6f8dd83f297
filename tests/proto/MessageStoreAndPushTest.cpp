// Server push and message-store messages: what the client decodes from a
// push or a store reply, and the requests it sends to the store.

#include <gtest/gtest.h>

#include "proto/MessageStore.pb.h"
#include "proto/Msgpush.pb.h"
#include "proto/WireMessage.h"
#include "proto/WireValues.h"
#include "tests/proto/WireBytes.h"

namespace {

using wire::WireMessage;
using wire_test::bytes;
using wire_test::encodedHex;

// Fields 6, 7, 8 and 12 of a push: from and to app 2001, the given kind, time 1.
std::string pushRequired(std::string_view kind) {
  // The kind is spliced in as hex text, so it must already be varint-encoded: "02" for 2, or "E9
  // 07" for 1001 (105 + 7 * 128). The result has no space at either end, and callers that join it
  // to other fields add their own.
  return "30 D1 0F 38 D1 0F 40 " + std::string(kind) + " 60 01";
}

TEST(MessageStoreAndPushTest, PushWithOnlyItsRequiredFieldsReadsDefaults) {
  auto push = WireMessage::decode<wire::pushMessageReq>(bytes(pushRequired("02")));
  ASSERT_TRUE(push.ok()) << push.status().toString();
  EXPECT_EQ(push->dwmessagetype(), wire::value(wire::MessageType::ForcedLogout));
  EXPECT_EQ(push->dwcreatetime(), 1u);
  // An absent field reads as zero or empty, exactly like one sent with that value. Only the
  // has-accessors tell the two apart, so both are checked.
  EXPECT_FALSE(push->has_dwsenderuserid());
  EXPECT_FALSE(push->has_csendertermtype());
  EXPECT_FALSE(push->has_dwgroupid());
  EXPECT_FALSE(push->has_dwgrouptype());
  EXPECT_FALSE(push->has_bytemessagecontent());
  EXPECT_FALSE(push->has_cmessageversion());
  EXPECT_FALSE(push->has_strmessageid());
  EXPECT_EQ(push->dwsenderuserid(), 0u);
  EXPECT_EQ(push->strmessageid(), "");
  EXPECT_EQ(push->bytemessagecontent(), "");
  EXPECT_EQ(push->acceptor_size(), 0);
}

TEST(MessageStoreAndPushTest, PushLackingAnyRequiredFieldFailsAsAWhole) {
  // Each payload is well-formed and lacks one field. The last one also carries a sender and a
  // message id, which shows that optional fields do not make up for a missing required one.
  const std::string_view incomplete[] = {
      "38 D1 0F 40 E9 07 60 01",  // no 6
      "30 D1 0F 40 E9 07 60 01",  // no 7
      "30 D1 0F 38 D1 0F 60 01",  // no 8
      "08 05 30 D1 0F 38 D1 0F 40 E9 07 5A 02 6D 31",  // no 12
  };
  for (std::string_view payload : incomplete) {
    EXPECT_EQ(WireMessage::decode<wire::pushMessageReq>(bytes(payload)).status().message(),
              "UninitializedMessage")
        << payload;
  }
}

TEST(MessageStoreAndPushTest, PushFieldsKeepTheirOrderAndFullWidth) {
  // Acceptors 5, 6 and 7 with other fields between them; terminal type and
  // version above 255.
  auto push = WireMessage::decode<wire::pushMessageReq>(
      bytes("18 05 10 90 03 18 06 " + pushRequired("E9 07") + " 18 07 50 80 02 5A 02 6D 31"));
  // 90 03 is 16 + 3 * 128 = 400 and 80 02 is 2 * 128 = 256. In an 8-bit variable they would turn
  // into 144 and 0, so code that takes these fields needs the full width.
  ASSERT_TRUE(push.ok()) << push.status().toString();
  ASSERT_EQ(push->acceptor_size(), 3);
  EXPECT_EQ(push->acceptor(0), 5u);
  EXPECT_EQ(push->acceptor(1), 6u);
  EXPECT_EQ(push->acceptor(2), 7u);
  EXPECT_EQ(push->csendertermtype(), 400u);
  EXPECT_EQ(push->cmessageversion(), 256u);
  EXPECT_EQ(push->strmessageid(), "m1");
  // Encoding writes fields in number order, so the scattered acceptors are gathered behind field
  // 2. Their own order stays 5, 6, 7, and each has its own tag 18 because the list is not packed.
  EXPECT_EQ(encodedHex(*push), "10 90 03 18 05 18 06 18 07 30 D1 0F 38 D1 0F 40 E9 07 50 80 02 5A 02 6D 31 60 01");
}

TEST(MessageStoreAndPushTest, ReservedNumbersAreInt32WhileOtherFieldsAreUint32) {
  wire::pushMessageReq push;
  // The largest uint32 takes five bytes, while -1 in an int32 field is sign-extended and takes
  // ten. The same 32 bits therefore look different on the wire depending on the declared type.
  push.set_dwfromappid(4294967295u);
  // These required fields are set to 0 explicitly; left unset, they would make the encode fail.
  push.set_dwtoappid(0);
  push.set_dwmessagetype(0);
  push.set_dwcreatetime(0);
  push.add_dwobligatefield(-1);
  EXPECT_EQ(encodedHex(push), "30 FF FF FF FF 0F 38 00 40 00 60 00 68 FF FF FF FF FF FF FF FF FF 01");
}

TEST(MessageStoreAndPushTest, ServerToServerPushNeedsACompletePush) {
  wire::pushMessageServer2ServerReq wrapped;
  wrapped.set_cneedsend2myself(1);
  // The pointer refers to the push inside the wrapper, so later changes through it alter the
  // wrapper directly.
  auto* push = wrapped.mutable_req();
  push->set_dwfromappid(2001);
  push->set_dwtoappid(2001);
  push->set_dwmessagetype(1001);
  // The push lacks its creation time, and the required-field test reaches into embedded messages,
  // so the wrapper fails too.
  EXPECT_EQ(WireMessage::encode(wrapped).status().message(), "UninitializedMessage");
  push->set_dwcreatetime(1);
  // 0A 0B announces 11 bytes of push: three fields of three bytes each and the two-byte time. The
  // flag follows as field 3.
  EXPECT_EQ(encodedHex(wrapped), "0A 0B 30 D1 0F 38 D1 0F 40 E9 07 60 01 18 01");
}

TEST(MessageStoreAndPushTest, SaveReplyCarriesItsCreationTimeAfterTheReservedLists) {
  wire::saveMessageAck ack;
  ack.set_dwresult(0);
  ack.set_strmessageid("m1");
  ack.set_ddwid64(5);
  ack.add_dwobligatefield(1);
  ack.add_strobligatefield("x");
  ack.set_dwcreatetime(2147483648u);
  // The reserved lists are fields 4 and 5 (20 01, 2A 01 78), and the time is field 11 (58), so it
  // comes last. 2147483648 is 8 * 2^28, hence four bytes of 80 and a final 08.
  EXPECT_EQ(encodedHex(ack), "08 00 12 02 6D 31 18 05 20 01 2A 01 78 58 80 80 80 80 08");

  auto decoded = WireMessage::decode<wire::saveMessageAck>(bytes("08 00 12 02 6D 31 18 05 20 01 2A 01 78 58 80 80 80 80 08"));
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded->dwcreatetime(), 2147483648u);
  // No unknown fields means that field 11 is declared in the schema. An undeclared one would be
  // kept and written back too, but it could not be read through its accessor.
  EXPECT_TRUE(decoded->GetReflection()->GetUnknownFields(*decoded).empty());

  // Ten varint bytes fill all 64 bits, which in this unsigned field reads as the maximum and not
  // as -1.
  auto bare = WireMessage::decode<wire::saveMessageAck>(bytes("08 00 18 FF FF FF FF FF FF FF FF FF 01"));
  ASSERT_TRUE(bare.ok());
  EXPECT_EQ(bare->ddwid64(), UINT64_MAX);
  EXPECT_EQ(bare->strmessageid(), "");
  EXPECT_EQ(bare->dwcreatetime(), 0u);
}

TEST(MessageStoreAndPushTest, StoreRequestsAsTheClientSendsThem) {
  wire::changeMessageStatusReq batchAck;
  batchAck.set_dwappid(wire::value(wire::AppId::Chat));
  // The ids are text and keep the order in which they were added, so "10" stays ahead of "9".
  batchAck.add_strmessageid("10");
  batchAck.add_strmessageid("9");
  batchAck.set_status(wire::value(wire::MessageStatus::Received));
  // E6 4E is 102 + 78 * 128 = 10086. The status reply further down carries the same number in its
  // ddwid64, which lets a reply be matched to this kind of request.
  batchAck.set_ddwid64(wire::value(wire::RequestTag::OfflineBatchAck));
  EXPECT_EQ(encodedHex(batchAck), "18 D1 0F 22 02 31 30 22 01 39 28 02 30 E6 4E");

  // Only the status is required, so a request that names no message id still encodes.
  wire::changeMessageStatusReq onlyStatus;
  onlyStatus.set_status(2);
  EXPECT_EQ(encodedHex(onlyStatus), "28 02");

  wire::getMessageReq query;
  query.set_dwappid(wire::value(wire::AppId::Chat));
  // The begin index and the read flag are required, so their zeros have to be set and appear as 20
  // 00 and 30 00.
  query.set_dwbeginindex(0);
  query.set_dwmaxcount(10);
  query.set_cneedreadedmsg(0);
  query.set_ddwid64(wire::value(wire::RequestTag::OfflineQuery));
  EXPECT_EQ(encodedHex(query), "18 D1 0F 20 00 28 0A 30 00 38 7B");

  wire::saveMessageReq save;
  save.add_dwacceptors(8);
  save.set_dwgroupid(0);
  save.set_cgrouptype(0);
  save.set_dwfromappid(2001);
  save.set_dwtoappid(2001);
  save.set_dwsenderuserid(7);
  save.set_csendertermtype(2);
  save.set_cneedpushmessage(1);
  // The line break is sent as the two bytes 0D 0A, which gives the string its length of 6.
  save.set_strapnsstring("a:\r\nhi");
  save.set_dwinvalidtime(604800);
  save.set_cneedsend2myself(1);
  save.set_ddwid64(3);
  save.set_dwmessagetype(1001);
  // The content is an opaque bytes field at this level: 08 00 is stored as given, although as a
  // chat envelope it would lack its messageData.
  save.set_bytesmessagecontent(bytes("08 00"));
  save.set_cmessageversion(1);
  EXPECT_EQ(encodedHex(save),
            "08 08 10 00 18 00 20 D1 0F 28 D1 0F 30 07 38 02 40 01 4A 06 61 3A 0D 0A 68 69 50 80 F5 24 "
            "58 01 60 03 68 E9 07 72 02 08 00 78 01");
}

TEST(MessageStoreAndPushTest, OfflineRepliesKeepTheStoresOrderAndNeedCompleteRecords) {
  // Two records: "b" then "a", the second with two acceptors and a body.
  const std::string reply =
      "08 00 12 08 0A 01 62 30 E9 07 58 01 12 10 0A 01 61 30 EB 07 3A 02 68 69 58 02 60 05 60 06 18 02 "
      "28 03 32 00";
  // The records are 8 and 16 bytes long (12 08 and 12 10). The order "b", "a" comes from the bytes
  // alone; nothing sorts the records by id or time while decoding.
  auto ack = WireMessage::decode<wire::getMessageAck>(bytes(reply));
  ASSERT_TRUE(ack.ok()) << ack.status().toString();
  ASSERT_EQ(ack->messages_size(), 2);
  EXPECT_EQ(ack->messages(0).strmessageid(), "b");
  EXPECT_EQ(ack->messages(1).strmessageid(), "a");
  EXPECT_EQ(ack->messages(1).dwmessagetype(), wire::value(wire::MessageType::FriendZoneNotice));
  EXPECT_EQ(ack->messages(1).bytemsgcontent(), "hi");
  ASSERT_EQ(ack->messages(1).dwacceptors_size(), 2);
  EXPECT_EQ(ack->messages(1).dwacceptors(1), 6u);
  // The count is a field of its own, 18 02, and is not derived from the list.
  EXPECT_EQ(ack->dwmessagecount(), 2u);

  // The group reply accepts the same bytes, so its record list uses the same field number and
  // record layout.
  auto group = WireMessage::decode<wire::getGroupMessageAck>(bytes(reply));
  ASSERT_TRUE(group.ok());
  EXPECT_EQ(group->messages(0).strmessageid(), "b");

  auto empty = WireMessage::decode<wire::getMessageAck>(bytes("08 00 18 00"));
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->messages_size(), 0);
  // A count of 0 that was sent is still present, which distinguishes it from a reply without a
  // count.
  EXPECT_TRUE(empty->has_dwmessagecount());

  // A record without createtime.
  EXPECT_EQ(WireMessage::decode<wire::getMessageAck>(bytes("08 00 12 06 0A 01 62 30 E9 07")).status().message(),
            "UninitializedMessage");

  auto status = WireMessage::decode<wire::changeMessageStatusAck>(bytes("08 00 10 E6 4E 18 01 22 00"));
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status->ddwid64(), wire::value(wire::RequestTag::OfflineBatchAck));
}

TEST(MessageStoreAndPushTest, GroupQueryAndServerRecords) {
  wire::getGroupMessageReq query;
  query.set_dwappid(2001);
  query.set_dwgroupid(70000001);
  query.set_cgrouptype(wire::value(wire::ConversationKind::Class));
  query.set_strbeginmessageid("");
  query.set_dwmaxcount(10);
  // An empty begin id must be set, because the field is required; it is written as 32 00. 81 BB B0
  // 21 is 1 + 59 * 128 + 48 * 2^14 + 33 * 2^21 = 70000001.
  EXPECT_EQ(encodedHex(query), "18 D1 0F 20 81 BB B0 21 28 04 32 00 38 0A");
  // The request number is optional: it was absent above, and setting it even to 0 adds 40 00.
  query.set_ddwid64(0);
  EXPECT_EQ(encodedHex(query), "18 D1 0F 20 81 BB B0 21 28 04 32 00 38 0A 40 00");

  wire::uploadRedisKey batch;
  // A batch without keys is valid and encodes to no bytes at all. The requirements apply to each
  // key once it has been added.
  EXPECT_EQ(encodedHex(batch), "");
  batch.add_keys()->set_dwuserid(1);
  EXPECT_EQ(WireMessage::encode(batch).status().message(), "UninitializedMessage");
  batch.mutable_keys(0)->set_deletetime(2);
  EXPECT_TRUE(WireMessage::encode(batch).ok());

  wire::messageInfo info;
  info.set_dwfromappid(2001);
  info.set_dwtoappid(2001);
  info.set_cneedpushmessage(1);
  info.set_dwmessagetype(1001);
  info.add_acceptors()->set_dwuserid(8);
  EXPECT_TRUE(WireMessage::encode(info).ok());
  // The second acceptor has a message id but no user id. The first one being complete does not
  // help, since each list element is checked.
  info.add_acceptors()->set_strmessageid("m");
  EXPECT_EQ(WireMessage::encode(info).status().message(), "UninitializedMessage");
  info.mutable_acceptors(1)->set_dwuserid(9);
  info.add_strobligatefield("x");
  info.add_strobligatefield("y");
  // The second acceptor is 0A 05 with both of its fields. The reserved texts are field 16, whose
  // tag no longer fits one byte: 16 * 8 + 2 = 130 is written as 82 01, once for each text.
  EXPECT_EQ(encodedHex(info), "0A 02 08 08 0A 05 08 09 12 01 6D 20 D1 0F 28 D1 0F 40 01 60 E9 07 82 01 01 78 82 01 01 79");
}

}  // namespace
