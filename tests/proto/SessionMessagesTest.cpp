// Login, session check, server list, service enter, user status and push
// settings: the byte forms the client sends and the replies it reads.

#include <gtest/gtest.h>

#include <functional>

#include "proto/ApnsServer.pb.h"
#include "proto/Getserverlistproto.pb.h"
#include "proto/Login.pb.h"
#include "proto/ServiceEnter.pb.h"
#include "proto/SessionCheck.pb.h"
#include "proto/Tcpconn.pb.h"
#include "proto/WireMessage.h"
#include "proto/WireValues.h"
#include "tests/proto/WireBytes.h"

namespace {

using wire::WireMessage;
using wire_test::bytes;
using wire_test::encodedHex;

TEST(SessionMessagesTest, LoginReplyWithOnlyItsResultReadsEmptyTokens) {
  // A tag byte is the field number times 8 plus the wire type, so 08 is field 1 as a varint. That
  // field is all this reply must hold; getters of absent fields return empty text or 0, and only
  // the has_ methods tell absent from empty.
  auto ack = WireMessage::decode<wire::loginAck>(bytes("08 00"));
  ASSERT_TRUE(ack.ok());
  EXPECT_EQ(ack->dwresult(), 0);
  EXPECT_FALSE(ack->has_straccesstoken());
  EXPECT_EQ(ack->straccesstoken(), "");
  EXPECT_EQ(ack->stropenid(), "");
  EXPECT_EQ(ack->dwexpiresin(), 0u);

  // A varint carries seven bits per byte, lowest first: 94 4E is 20 + 78 * 128 = 10004, the value
  // WrongPassword must have. A refused login can still carry a token field, and it is read all the
  // same.
  auto refused = WireMessage::decode<wire::loginAck>(bytes("08 94 4E 12 01 74"));
  ASSERT_TRUE(refused.ok());
  EXPECT_EQ(refused->dwresult(), wire::value(wire::LoginResult::WrongPassword));
  EXPECT_EQ(refused->straccesstoken(), "t");
}

TEST(SessionMessagesTest, SessionCheckRequestAndReplies) {
  wire::sessionCheckReq request;
  request.set_dwclientid(100018);
  request.set_stropenid("o");
  request.set_straccesstoken("a");
  request.set_dwtermtype(wire::value(wire::TerminalType::iPhone));
  request.set_strscope(std::string(wire::kScopeAll));
  // 100018 is 50 + 13 * 128 + 6 * 16384, hence B2 8D 06, with the high bit set on all but the last
  // byte. The fields come out in number order.
  EXPECT_EQ(encodedHex(request), "08 B2 8D 06 12 01 6F 1A 01 61 22 03 61 6C 6C 28 02");

  struct Reply {
    std::string_view payload;
    bool decodes;
    uint32_t result;
  };
  // In the last payload 0A names field 1 but as length-delimited, so it does not count as
  // dwresult, and the required result is missing.
  const Reply replies[] = {{"08 00", true, 0}, {"08 01", true, 1}, {"0A 00", false, 0}};
  for (const Reply& r : replies) {
    auto ack = WireMessage::decode<wire::sessionCheckAck>(bytes(r.payload));
    EXPECT_EQ(ack.ok(), r.decodes) << r.payload;
    if (ack.ok()) {
      EXPECT_EQ(ack->dwresult(), r.result) << r.payload;
    }
  }
}

TEST(SessionMessagesTest, ServerListRequestIsEmptyAndReplyAddressesAreOptional) {
  // The request declares nothing but repeated fields, so zero bytes are a complete message both
  // ways.
  auto request = WireMessage::decode<wire::getServerListReq>("");
  ASSERT_TRUE(request.ok());
  EXPECT_EQ(request->dwobligatefield_size(), 0);
  EXPECT_EQ(request->strobligatefield_size(), 0);
  EXPECT_EQ(encodedHex(wire::getServerListReq()), "");

  auto bare = WireMessage::decode<wire::getServerListAck>(bytes("08 00"));
  ASSERT_TRUE(bare.ok());
  EXPECT_EQ(bare->bytestcpconserver(), "");
  EXPECT_EQ(bare->bytesmessagestoretcpserver(), "");
  EXPECT_EQ(bare->bytesmessagestorehttpserver(), "");

  // Field 5 is a signed list element: -1 is widened to 64 bits and takes ten bytes, nine FF and a
  // final 01. The three addresses are fields 2 to 4.
  auto full = WireMessage::decode<wire::getServerListAck>(
      bytes("08 00 12 01 61 1A 01 62 22 01 63 28 FF FF FF FF FF FF FF FF FF 01 32 01 78"));
  ASSERT_TRUE(full.ok());
  EXPECT_EQ(full->bytestcpconserver(), "a");
  EXPECT_EQ(full->bytesmessagestoretcpserver(), "b");
  EXPECT_EQ(full->bytesmessagestorehttpserver(), "c");
  EXPECT_EQ(full->dwobligatefield(0), -1);

  // The address alone is well formed, but without dwresult the reply is refused.
  EXPECT_EQ(WireMessage::decode<wire::getServerListAck>(bytes("12 01 61")).status().message(),
            "UninitializedMessage");
}

TEST(SessionMessagesTest, ServiceEnterRequestWritesIdsEvenAtZeroThenTheKeysInOrder) {
  wire::ServiceEnterReq request;
  request.set_dwuserid(0);
  request.set_ctermtype(wire::value(wire::TerminalType::iPhone));
  for (auto key : {wire::kServiceKeyFriendFile, wire::kServiceKeyBigFile, wire::kServiceKeySmallFile}) {
    request.add_keys(std::string(key));
  }
  // 08 00 is the user id: a field that was set is written even at 0. Each key then gets its own 1A
  // tag and length (10, 7 and 9 bytes), in the order the keys were added.
  EXPECT_EQ(encodedHex(request),
            "08 00 10 02 1A 0A 66 72 69 65 6E 64 66 69 6C 65 1A 07 62 69 67 66 69 6C 65 "
            "1A 09 73 6D 61 6C 6C 66 69 6C 65");
}

TEST(SessionMessagesTest, ServiceEnterReplyNeedsAKeyInEveryEntry) {
  auto empty = WireMessage::decode<wire::ServiceEnterAck>("");
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(empty->servers_size(), 0);

  // The first entry is five bytes long, key "a" plus an empty address field; the second is three
  // bytes and has only its key. An entry without addresses is therefore accepted.
  auto two = WireMessage::decode<wire::ServiceEnterAck>(bytes("0A 05 0A 01 61 12 00 0A 03 0A 01 62"));
  ASSERT_TRUE(two.ok());
  ASSERT_EQ(two->servers_size(), 2);
  EXPECT_EQ(two->servers(1).strkey(), "b");

  // The second entry has no strkey: the whole reply is refused.
  EXPECT_EQ(WireMessage::decode<wire::ServiceEnterAck>(bytes("0A 03 0A 01 61 0A 02 12 00")).status().message(),
            "UninitializedMessage");
}

TEST(SessionMessagesTest, StatusChangeAndQueryAsTheClientSendsThem) {
  wire::changeStatusReq change;
  change.mutable_newstatus()->set_cstatus(wire::value(wire::UserStatus::Online));
  change.set_ddwid64(0);
  change.set_dwappid(wire::value(wire::AppId::Chat));
  // The nested status is two bytes long and holds only field 3, the online state. D1 0F is 81 + 15
  // * 128 = 2001, the chat application's id.
  EXPECT_EQ(encodedHex(change), "0A 02 18 01 10 00 18 D1 0F");

  wire::queryStatusReq query;
  query.set_dwtoappid(wire::value(wire::AppId::Chat));
  EXPECT_EQ(encodedHex(query), "10 D1 0F");
  // The user ids are field 1, so they go before the application id although they were added after
  // it. Each has its own tag, and 300 is AC 02, that is 44 + 2 * 128.
  query.add_dwrelationuserid(5);
  query.add_dwrelationuserid(300);
  EXPECT_EQ(encodedHex(query), "08 05 08 AC 02 10 D1 0F");

  // The missing cstatus sits in the nested message, yet it makes the outer one incomplete:
  // required fields are checked all the way down.
  wire::changeStatusReq withoutStatus;
  withoutStatus.mutable_newstatus()->set_dwuserid(1);
  EXPECT_EQ(WireMessage::encode(withoutStatus).status().message(), "UninitializedMessage");
}

TEST(SessionMessagesTest, StatusReplies) {
  auto failed = WireMessage::decode<wire::changeStatusAck>(bytes("08 07"));
  ASSERT_TRUE(failed.ok());
  EXPECT_EQ(failed->dwresult(), 7u);
  EXPECT_FALSE(WireMessage::decode<wire::changeStatusAck>(bytes("10 00")).ok());

  auto none = WireMessage::decode<wire::queryStatusAck>(bytes("08 00"));
  ASSERT_TRUE(none.ok());
  EXPECT_EQ(none->infos_size(), 0);

  // The second record holds nothing but a cstatus of 0, which still counts as present. That is why
  // the check below asks has_cstatus() and not for the value.
  auto records = WireMessage::decode<wire::queryStatusAck>(bytes("08 00 12 06 08 05 10 02 18 01 12 02 18 00"));
  ASSERT_TRUE(records.ok());
  ASSERT_EQ(records->infos_size(), 2);
  EXPECT_EQ(records->infos(0).dwuserid(), 5u);
  EXPECT_EQ(records->infos(0).ctermtype(), 2u);
  EXPECT_EQ(records->infos(0).cstatus(), 1u);
  EXPECT_TRUE(records->infos(1).has_cstatus());

  // A record without cstatus.
  EXPECT_FALSE(WireMessage::decode<wire::queryStatusAck>(bytes("08 00 12 02 08 05")).ok());
}

TEST(SessionMessagesTest, PushSettingRequests) {
  struct Case {
    const char* what;
    // Each case builds a message of a different type, so the table holds functions that return
    // text. They run in the loop, where encodedHex also decodes the bytes again and compares the
    // messages.
    std::function<std::string()> encode;
    std::string_view expected;
  };
  const Case cases[] = {
      {"device token report without a stored token",
       [] {
         wire::AppleUserReportDeviceTokenReq report;
         report.set_dwappid(wire::value(wire::AppId::Chat));
         report.set_strdevicetoken("");
         report.set_dwsoftver(1);
         report.set_dwcertype(0);
         // This tag is 121212121212, too large for 32 bits, and takes six varint bytes. A field
         // narrower than 64 bits would cut it.
         report.set_ddwid64(wire::value(wire::RequestTag::DeviceTokenReport));
         return encodedHex(report);
       },
       "08 D1 0F 12 00 18 01 20 00 28 FC E0 B8 C6 C3 03"},
      {"unread total 0 is written",
       [] {
         wire::ApnsMsgNoReaderReq unread;
         unread.set_number(0);
         return encodedHex(unread);
       },
       "08 00"},
      {"push status query carries nothing", [] { return encodedHex(wire::SelectMsgSelfReq()); }, ""},
      {"push status of another user",
       [] {
         wire::ApnsMsgReq request;
         request.set_number(1);
         request.set_userid(2);
         request.set_usertype(3);
         request.set_bufreserve("x");
         return encodedHex(request);
       },
       "08 01 10 02 18 03 22 01 78"},
      {"push status query for another user",
       [] {
         wire::SelectApnsStatusReq request;
         // userid is signed, so -1 takes the full ten bytes, while the user type after it takes
         // one.
         request.set_userid(-1);
         request.set_usertype(4);
         return encodedHex(request);
       },
       "08 FF FF FF FF FF FF FF FF FF 01 10 04"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.encode(), c.expected) << c.what;
}

TEST(SessionMessagesTest, PushSettingReplies) {
  auto token = WireMessage::decode<wire::AppleUserReportDeviceTokenAck>(bytes("08 00 10 05"));
  ASSERT_TRUE(token.ok());
  EXPECT_EQ(token->ddwid64(), 5u);

  // The result is signed here: the ten-byte varint must come back as -1, not as a large positive
  // number.
  auto self = WireMessage::decode<wire::ApnsMsgSelfAck>(bytes("08 FF FF FF FF FF FF FF FF FF 01 10 03"));
  ASSERT_TRUE(self.ok());
  EXPECT_EQ(self->cresult(), -1);
  EXPECT_EQ(self->number(), 3);

  auto select = WireMessage::decode<wire::SelectMsgSelfAck>(bytes("08 00"));
  ASSERT_TRUE(select.ok());
  EXPECT_FALSE(select->has_status());

  auto other = WireMessage::decode<wire::ApnsMsgAck>(bytes("08 00 10 09"));
  ASSERT_TRUE(other.ok());
  EXPECT_EQ(other->number(), 9);

  // status is optional in SelectMsgSelfAck but required in SelectApnsStatusAck.
  EXPECT_FALSE(WireMessage::decode<wire::SelectApnsStatusAck>(bytes("08 00 18 01")).ok());
  // Status is field 2 and number field 3, so the two values are told apart by their tags: 10 02 is
  // the status, 18 01 the number.
  auto status = WireMessage::decode<wire::SelectApnsStatusAck>(bytes("08 00 10 02 18 01"));
  ASSERT_TRUE(status.ok());
  EXPECT_EQ(status->status(), 2u);
  EXPECT_EQ(status->number(), 1);
}

}  // namespace
