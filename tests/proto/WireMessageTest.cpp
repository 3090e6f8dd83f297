/*
 * Pins down the byte format that encoding and decoding share, using small messages whose bytes can
 * be read by eye. Encoding fails when a required field is missing; decoding first parses and then
 * makes the same completeness check, so malformed bytes and incomplete messages fail with
 * different texts. Fields the message does not declare survive a decode and are written back. Most
 * expectations go through encodedHex, which also decodes its own output and compares it with the
 * source message.
 */
#include "proto/WireMessage.h"

#include <gtest/gtest.h>

#include <functional>

#include "proto/Login.pb.h"
#include "proto/SessionCheck.pb.h"
#include "tests/proto/WireBytes.h"

namespace {

using wire::WireMessage;
using wire_test::bytes;
using wire_test::encodedHex;

// Sets ddwid64 to 0 on purpose: the table below encodes this request once as it is and once with
// that field cleared, and the two outputs differ only in the final 28 00.
wire::refreshTokenReq refreshRequest() {
  wire::refreshTokenReq request;
  request.set_strgranttype("password");
  request.set_dwclientid(100018);
  request.set_strclientsecret("k");
  request.set_strrefreshtoken("r");
  request.set_ddwid64(0);
  return request;
}

TEST(WireMessageTest, WritesPresentFieldsInNumberOrderAsVarintsOfTheirType) {
  struct Case {
    const char* what;
    std::function<std::string()> encode;
    std::string_view expected;
  };
  // A varint holds seven bits per byte. A negative int32 is widened to 64 bits, which needs ten
  // bytes (nine times seven, plus one bit); the largest uint32 needs five, the last holding the
  // remaining four bits, 0F.
  const Case cases[] = {
      {"uint32 result 0 is present and written",
       [] {
         wire::sessionCheckAck ack;
         ack.set_dwresult(0);
         return encodedHex(ack);
       },
       "08 00"},
      {"negative int32 takes ten bytes",
       [] {
         wire::loginAck ack;
         ack.set_dwresult(-1);
         return encodedHex(ack);
       },
       "08 FF FF FF FF FF FF FF FF FF 01"},
      {"largest uint32 takes five bytes",
       [] {
         wire::sessionCheckAck ack;
         ack.set_dwresult(4294967295u);
         return encodedHex(ack);
       },
       "08 FF FF FF FF 0F"},
      {"repeated fields one tag per element, never packed",
       [] {
         wire::sessionCheckAck ack;
         ack.set_dwresult(3);
         ack.add_dwobligatefield(1);
         ack.add_dwobligatefield(2);
         ack.add_strobligatefield("abc");
         return encodedHex(ack);
       },
       "08 03 10 01 10 02 1A 03 61 62 63"},
      {"a field set to its default is written",
       [] { return encodedHex(refreshRequest()); },
       "0A 08 70 61 73 73 77 6F 72 64 10 B2 8D 06 1A 01 6B 22 01 72 28 00"},
      {"a cleared field is not",
       [] {
         auto request = refreshRequest();
         request.clear_ddwid64();
         return encodedHex(request);
       },
       "0A 08 70 61 73 73 77 6F 72 64 10 B2 8D 06 1A 01 6B 22 01 72"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.encode(), c.expected) << c.what;
}

TEST(WireMessageTest, AnIncompleteMessageNeitherEncodesNorPassesTheCheck) {
  wire::sessionCheckAck ack;
  // Only a list element is set, so the required dwresult is what is missing. Setting it to 0
  // further down is enough to complete the message, since presence counts and not the value.
  ack.add_strobligatefield("x");
  auto result = WireMessage::encode(ack);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.status().domain(), WireMessage::kDomain);
  EXPECT_EQ(result.status().code(), WireMessage::Uninitialized);
  EXPECT_EQ(result.status().message(), "UninitializedMessage");
  EXPECT_EQ(WireMessage::checkComplete(ack).message(), "UninitializedMessage");

  ack.set_dwresult(0);
  EXPECT_TRUE(WireMessage::checkComplete(ack).ok());
}

TEST(WireMessageTest, RefusesBytesWithoutARequiredFieldOrThatAreNotProtobuf) {
  struct Case {
    const char* what;
    std::string_view input;
    std::string_view failure;
  };
  // The first three inputs parse to the end and fail only for want of dwresult; the rest break the
  // parse itself. The long varint has ten continuation bytes and an eleventh byte. D3 01 is 211 =
  // 26 * 8 + 3, which opens a group with number 26.
  const Case cases[] = {
      {"empty input lacks dwresult", "", "UninitializedMessage"},
      {"field 1 with the length-delimited wire type is set aside", "0A 00", "UninitializedMessage"},
      {"only reserved list elements", "10 05 1A 00", "UninitializedMessage"},
      {"varint cut short", "08", "InvalidProtocolBuffer"},
      {"varint longer than ten bytes", "08 80 80 80 80 80 80 80 80 80 80 01", "InvalidProtocolBuffer"},
      {"length beyond the input", "08 00 1A 05 61", "InvalidProtocolBuffer"},
      {"zero tag", "08 00 00", "InvalidProtocolBuffer"},
      {"field number 0", "02 00", "InvalidProtocolBuffer"},
      {"start-group never closed", "08 00 D3 01", "InvalidProtocolBuffer"},
  };
  for (const Case& c : cases) {
    auto result = WireMessage::decode<wire::sessionCheckAck>(bytes(c.input));
    ASSERT_FALSE(result.ok()) << c.what;
    EXPECT_EQ(result.status().message(), c.failure) << c.what;
  }
}

TEST(WireMessageTest, DecodesTheLastOccurrenceOfASingularField) {
  auto ack = WireMessage::decode<wire::sessionCheckAck>(bytes("08 01 08 02"));
  ASSERT_TRUE(ack.ok());
  EXPECT_EQ(ack->dwresult(), 2u);
}

TEST(WireMessageTest, KeepsUnrecognisedFieldsAndWritesThemAfterTheDeclaredOnes) {
  struct Case {
    const char* what;
    std::string_view input;
    std::string_view reencoded;
  };
  // D0 01 is 208 = 26 * 8 + 0, so number 26 as a varint. Declared fields are written first
  // whatever their place in the input, and the others follow in the order they came. Number 1 can
  // appear in both parts: 0D is field 1 as four fixed bytes, which is not dwresult's wire type.
  const Case cases[] = {
      {"undeclared number 26", "08 00 D0 01 05", "08 00 D0 01 05"},
      {"undeclared field before the declared one", "D0 01 05 08 00", "08 00 D0 01 05"},
      {"declared number with another wire type", "08 07 0A 01 41", "08 07 0A 01 41"},
      {"a whole group", "08 00 D3 01 08 01 D4 01", "08 00 D3 01 08 01 D4 01"},
      {"fixed-width fields", "0D 01 02 03 04 08 09 11 01 02 03 04 05 06 07 08",
       "08 09 0D 01 02 03 04 11 01 02 03 04 05 06 07 08"},
  };
  for (const Case& c : cases) {
    auto ack = WireMessage::decode<wire::sessionCheckAck>(bytes(c.input));
    ASSERT_TRUE(ack.ok()) << c.what << ": " << ack.status().toString();
    EXPECT_FALSE(ack->GetReflection()->GetUnknownFields(*ack).empty()) << c.what;
    EXPECT_EQ(encodedHex(*ack), c.reencoded) << c.what;
  }

  auto ack = WireMessage::decode<wire::sessionCheckAck>(bytes("08 00 D0 01 05"));
  const auto& unknown = ack->GetReflection()->GetUnknownFields(*ack);
  ASSERT_EQ(unknown.field_count(), 1);
  EXPECT_EQ(unknown.field(0).number(), 26);
  EXPECT_EQ(unknown.field(0).varint(), 5u);
}

TEST(WireMessageTest, AnEndGroupTagEndsTheMessage) {
  // 0C is an end-group tag for field 1 with no group open. Reading stops there without an error,
  // so the 08 09 behind it does not replace the 5.
  auto ack = WireMessage::decode<wire::sessionCheckAck>(bytes("08 05 0C 08 09"));
  ASSERT_TRUE(ack.ok()) << ack.status().toString();
  EXPECT_EQ(ack->dwresult(), 5u);

  // Here the stop comes before anything was read, so the bytes parse but dwresult is missing.
  EXPECT_EQ(WireMessage::decode<wire::sessionCheckAck>(bytes("0C 08 09")).status().message(),
            "UninitializedMessage");
}

TEST(WireMessageTest, DecodingReplacesWhatTheMessageHeld) {
  wire::loginAck ack;
  ack.set_straccesstoken("old");
  // The token is gone afterwards because decodeInto clears the message instead of merging into it.
  // The input below announces one byte of text and ends, so it must fail.
  ASSERT_TRUE(WireMessage::decodeInto(bytes("08 00"), ack).ok());
  EXPECT_FALSE(ack.has_straccesstoken());

  EXPECT_FALSE(WireMessage::decodeInto(bytes("12 01"), ack).ok());
}

}  // namespace
