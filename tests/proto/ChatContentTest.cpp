/*
 * Checks chat messages in both directions: a typed body is wrapped in a KelpaMsgContent envelope
 * and read back from wire bytes. ChatContent::encode serializes the body into the envelope's
 * messageData, and ChatContent::decode uses the content type to pick the message class that parses
 * those bytes again. Expected bytes are written as hex text, so field numbers, presence and order
 * are compared as well as values. The failure cases separate protobuf errors, such as a missing
 * required field or broken bytes, from ChatContent's own errors for a type without a body or with
 * the wrong one.
 */
#include "proto/ChatContent.h"

#include <gtest/gtest.h>

#include "proto/WireMessage.h"
#include "tests/proto/WireBytes.h"

namespace {

using wire::ChatContent;
using wire::ContentType;
using wire::WireMessage;
using wire_test::bytes;
using wire_test::encodedHex;
using wire_test::hex;

TEST(ChatContentTest, TextEnvelopeWritesEveryFieldTheClientSends) {
  wire::TextInfo text;
  text.set_content("hi");
  auto envelope = ChatContent::encode(ContentType::Text, text, "", "hi", "");
  ASSERT_TRUE(envelope.ok()) << envelope.status().toString();
  // Empty strings are still written because they are set: 12 00 is the empty title and 22 00 the
  // empty resource. 1A 02 68 69 is the preview "hi", and 2A 04 wraps the four bytes of the
  // TextInfo, 0A 02 68 69.
  EXPECT_EQ(hex(*envelope), "08 00 12 00 1A 02 68 69 22 00 2A 04 0A 02 68 69");

  auto decoded = ChatContent::decode(*envelope);
  ASSERT_TRUE(decoded.ok()) << decoded.status().toString();
  EXPECT_EQ(decoded->contentType(), ContentType::Text);
  EXPECT_EQ(decoded->envelope().description(), "hi");
  // The title is present although empty, while encode leaves the machine room unset, so presence
  // is tested here and not the value.
  EXPECT_TRUE(decoded->envelope().has_title());
  EXPECT_FALSE(decoded->envelope().has_machineroom());
  ASSERT_NE(decoded->bodyAs<wire::TextInfo>(), nullptr);
  EXPECT_EQ(decoded->bodyAs<wire::TextInfo>()->content(), "hi");
}

TEST(ChatContentTest, EachContentTypeDecodesToItsBody) {
  // The body is a variant over the message classes. One class can serve several content types:
  // MediaInfo stands for image, audio and video, and ArticleList for both articles and mobile
  // broadcasts.
  struct Case {
    ContentType type;
    ChatContent::Body body;
  };
  wire::MediaInfo voice;
  voice.set_mediaurl("h:1|k");
  voice.set_mediaduration(12);
  wire::ArticleList broadcast;
  broadcast.add_articles()->set_title("t");
  broadcast.add_articles()->set_picurl("p");
  wire::Location place;
  place.set_latitude(31.5);
  place.set_scale(15);
  wire::MusicInfo music;
  music.set_hqmusicurl("m");
  wire::LinkInfo link;
  link.set_linkurl("l");
  wire::Event event;
  event.set_eventkey("k");
  wire::Card card;
  card.set_userid(9);
  card.set_cardtype(2);
  wire::WorkNotice notice;
  notice.set_finishtime(1700000000);
  const Case cases[] = {
      {ContentType::Image, voice},        {ContentType::Audio, voice},  {ContentType::Video, voice},
      {ContentType::Articles, broadcast}, {ContentType::Location, place}, {ContentType::Music, music},
      {ContentType::Link, link},          {ContentType::Event, event},  {ContentType::Card, card},
      {ContentType::MobileBroadcast, broadcast}, {ContentType::WorkNotice, notice},
  };
  // Because types share body classes, the variant index alone cannot show that the type survived.
  // The content type is therefore compared separately from the index.
  for (const Case& c : cases) {
    auto envelope = ChatContent::encode(c.type, c.body, "title", "preview", "resource");
    ASSERT_TRUE(envelope.ok()) << wire::value(c.type) << ": " << envelope.status().toString();
    auto decoded = ChatContent::decode(*envelope);
    ASSERT_TRUE(decoded.ok()) << wire::value(c.type) << ": " << decoded.status().toString();
    EXPECT_EQ(decoded->contentType(), c.type);
    EXPECT_EQ(decoded->envelope().title(), "title");
    EXPECT_EQ(decoded->envelope().msgresource(), "resource");
    EXPECT_EQ(decoded->body().index(), c.body.index()) << wire::value(c.type);
    // Protobuf messages have no equality operator, so the bodies are compared through their
    // serialized bytes.
    EXPECT_EQ(std::visit([](const auto& m) { return m.SerializeAsString(); }, decoded->body()),
              std::visit([](const auto& m) { return m.SerializeAsString(); }, c.body))
        << wire::value(c.type);
  }
}

TEST(ChatContentTest, ContentTypesWithoutABodyDecodeAsEnvelopesOnly) {
  // The data is a well-formed TextInfo holding "hi", so a failed decode can only come from the
  // content type.
  for (int32_t type : {4, 11, 12, 15, -1}) {
    wire::KelpaMsgContent envelope;
    envelope.set_contenttype(type);
    envelope.set_messagedata(bytes("0A 02 68 69"));
    const std::string payload = *WireMessage::encode(envelope);

    // The plain envelope decode accepts these types, since contentType is an int32 that holds
    // numbers outside the enum. The refusal comes from ChatContent and carries its domain.
    EXPECT_TRUE(WireMessage::decode<wire::KelpaMsgContent>(payload).ok()) << type;
    auto content = ChatContent::decode(payload);
    ASSERT_FALSE(content.ok()) << type;
    EXPECT_EQ(content.status().domain(), ChatContent::kDomain);
    EXPECT_EQ(content.status().code(), ChatContent::NoBody);
    EXPECT_FALSE(ChatContent::hasBody(type));
  }
  // A negative int32 is sign-extended to 64 bits before it is written, so -1 takes ten bytes after
  // the tag 08. The empty messageData must be set explicitly, because the field is required.
  EXPECT_EQ(hex(*WireMessage::encode([] {
              wire::KelpaMsgContent envelope;
              envelope.set_contenttype(-1);
              envelope.set_messagedata("");
              return envelope;
            }())),
            "08 FF FF FF FF FF FF FF FF FF 01 2A 00");
}

TEST(ChatContentTest, EnvelopeNeedsItsTypeAndDataAndABodyThatIsProtobuf) {
  // Zero bytes are a valid TextInfo, as none of its fields is required. What matters is that
  // messageData itself is present, here as 2A 00.
  auto emptyText = ChatContent::decode(bytes("08 00 2A 00"));
  ASSERT_TRUE(emptyText.ok());
  EXPECT_EQ(emptyText->bodyAs<wire::TextInfo>()->content(), "");

  // The first input lacks messageData and the second lacks contentType; both are well-formed, so
  // the error is about required fields. The third ends after the tag 2A without a length, which
  // makes the bytes themselves unreadable.
  EXPECT_EQ(ChatContent::decode(bytes("08 00")).status().message(), "UninitializedMessage");
  EXPECT_EQ(ChatContent::decode(bytes("2A 00")).status().message(), "UninitializedMessage");
  EXPECT_EQ(ChatContent::decode(bytes("08 00 2A")).status().message(), "InvalidProtocolBuffer");
  // messageData of a text holding a truncated varint.
  EXPECT_EQ(ChatContent::decode(bytes("08 00 2A 02 10 80")).status().message(), "InvalidProtocolBuffer");

  wire::KelpaMsgContent withoutData;
  withoutData.set_contenttype(0);
  EXPECT_EQ(WireMessage::encode(withoutData).status().message(), "UninitializedMessage");
}

TEST(ChatContentTest, EncodingRefusesABodyOfAnotherTypeOrAContentTypeWithoutOne) {
  // An empty TextInfo would serialize to zero bytes, which also parse as MediaInfo, so the
  // mismatch has to be caught from the body's class and not from its bytes.
  auto wrong = ChatContent::encode(ContentType::Image, wire::TextInfo(), "", "", "");
  ASSERT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.status().code(), ChatContent::WrongBody);
  EXPECT_EQ(wrong.status().message(), "content type 1 carries wire.MediaInfo, not wire.TextInfo");

  // For a type without a body, NoBody is reported whichever body is passed, not WrongBody.
  auto none = ChatContent::encode(static_cast<ContentType>(11), wire::TextInfo(), "", "", "");
  ASSERT_FALSE(none.ok());
  EXPECT_EQ(none.status().code(), ChatContent::NoBody);
}

TEST(ChatContentTest, BodyEncodings) {
  wire::Location place;
  place.set_elevation(-1);
  // 20 is the tag of field 4 as a varint (4 * 8 + 0); the ten bytes after it are -1 widened to 64
  // bits.
  EXPECT_EQ(encodedHex(place), "20 FF FF FF FF FF FF FF FF FF 01");

  wire::Articles article;
  article.set_publishtime("2015");
  // The publish time is text: 2A is field 5 with a length, followed by the four ASCII digits.
  EXPECT_EQ(encodedHex(article), "2A 04 32 30 31 35");

  wire::ArticleList none;
  EXPECT_EQ(encodedHex(none), "");
  auto envelope = ChatContent::encode(ContentType::MobileBroadcast, none, "", "", "");
  ASSERT_TRUE(envelope.ok());
  // An empty list encodes to nothing, yet the envelope still ends in 2A 00, since messageData must
  // be present. 0D is content type 13.
  EXPECT_EQ(hex(*envelope), "08 0D 12 00 1A 00 22 00 2A 00");
  auto decoded = ChatContent::decode(*envelope);
  ASSERT_TRUE(decoded.ok());
  EXPECT_EQ(decoded->bodyAs<wire::ArticleList>()->articles_size(), 0);
}

TEST(ChatContentTest, ABodyKeepsAFieldItDoesNotDeclareAndWritesItLast) {
  // TextInfo with an undeclared field 9 before its content.
  auto decoded = ChatContent::decode(bytes("08 00 2A 06 48 05 0A 02 68 69"));
  ASSERT_TRUE(decoded.ok());
  const wire::TextInfo* text = decoded->bodyAs<wire::TextInfo>();
  EXPECT_EQ(text->content(), "hi");
  // The undeclared field arrives first as 48 05 (field 9, value 5). It is kept as an unknown field
  // and written after the declared ones, so re-encoding changes the byte order but loses nothing.
  EXPECT_EQ(encodedHex(*text), "0A 02 68 69 48 05");
}

TEST(ChatContentTest, TesskoNeedsItsThreeFieldsAndTitledButtons) {
  wire::Tessko tessko;
  tessko.set_userid(1);
  tessko.set_type(2);
  // Calling the mutable accessor is enough to mark the embedded message as present. It satisfies
  // the required field and appears as 2A 00.
  tessko.mutable_mediainfo();
  EXPECT_TRUE(WireMessage::encode(tessko).ok());
  EXPECT_EQ(encodedHex(tessko), "08 01 20 02 2A 00");

  // The button list may be empty, but a button in it must have a title. One incomplete button
  // makes the whole message fail to encode.
  tessko.add_butt();
  EXPECT_EQ(WireMessage::encode(tessko).status().message(), "UninitializedMessage");
  tessko.mutable_butt(0)->set_title("go");
  tessko.mutable_butt(0)->mutable_event()->set_event("click");
  EXPECT_TRUE(WireMessage::encode(tessko).ok());
}

}  // namespace
