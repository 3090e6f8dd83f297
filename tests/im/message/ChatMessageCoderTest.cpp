/*
 * Checks the coder between chat models and wire bytes in both directions, then the message types
 * that use its output. Encoding is compared with bodies built field by field through the wire
 * classes, and decoding with a text dump of the original model. Later tests cover content that
 * gives no model, the difference between pushed and stored cards, the save request, the adjustment
 * of pushes and the conversion of create times. Encoding also writes to the model it is given, so
 * the order of encoding and comparing matters.
 */
#include "im/message/ChatMessageCoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <utility>
#include <variant>
#include <vector>

#include "im/message/SVSaveMessage.h"
#include "im/message/SVTranspondMessage.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "proto/ChatContent.h"

namespace {

// Every kind-specific property of a model, as text, so a decoded model can be
// compared with the one that was encoded.
std::string fieldsOf(const SVChatMessaegModel& m) {
  // The shared properties come first and each cast that succeeds appends those of its class. A
  // property missing here is not covered by the round trip comparison, so new model fields have to
  // be added. Streams print six significant digits by default, which is enough for 31.25 and
  // 121.5.
  std::ostringstream out;
  out << m.contextType << '|' << m.title << '|' << m.description << '|' << m.messageResource << '|';
  if (auto* t = dynamic_cast<const SVTextChatMessaegModel*>(&m)) out << t->content;
  if (auto* d = dynamic_cast<const SVMediaChatMessageModel*>(&m))
    out << d->mediaName << ',' << d->mediaSize << ',' << d->mediaDuration << ',' << d->mediaFormat << ','
        << d->mediaURL << ',' << d->thumbMediaURL << ',' << d->high << ',' << d->weight;
  if (auto* a = dynamic_cast<const SVArticlesChatMessageModel*>(&m))
    for (const auto& i : a->articles) out << '[' << i.title << ',' << i.description << ',' << i.pictureURL << ','
                                          << i.contentURL << ']';
  if (auto* l = dynamic_cast<const SVLocationChatMessageModel*>(&m))
    out << l->latitude << ',' << l->longitude << ',' << l->scale << ',' << l->elevation << ',' << l->label << ','
        << l->picUrl;
  if (auto* u = dynamic_cast<const SVMusicInfoChatMessageModel*>(&m))
    out << u->musicTitle << ',' << u->musicDescription << ',' << u->musicURL << ',' << u->hQMusicURL << ','
        << u->thumbPictureURL;
  if (auto* k = dynamic_cast<const SVLinkInfoChatMessageModel*>(&m))
    out << k->linkInfoTitle << ',' << k->linkInofDescription << ',' << k->linkURL << ',' << k->linkResource << ','
        << k->thumbPictureURL;
  if (auto* e = dynamic_cast<const SVEventChatMessageModel*>(&m)) out << e->event << ',' << e->eventKey;
  if (auto* c = dynamic_cast<const SVCardChatMessageModel*>(&m))
    out << c->cardUserID << ',' << c->cardUserName << ',' << c->avatar << ',' << c->cardType;
  if (auto* w = dynamic_cast<const SVWorkNoticeMessageModel*>(&m))
    out << w->strTitle << ',' << w->strDescription << ',' << w->strContentUrl << ',' << w->lPublishTime << ','
        << w->lFinishTime;
  return out.str();
}

// Body is a variant, and the visitor serializes whichever message it holds. Comparing the bytes
// covers every field that is set without code for each message type.
std::string bytesOf(const wire::ChatContent::Body& body) {
  return std::visit([](const auto& message) { return message.SerializeAsString(); }, body);
}

// Returns the concrete type so that the caller can go on to set its own fields. The description is
// a marker: after encoding it has either survived or given way to the preview text of the kind.
template <typename T>
std::shared_ptr<T> titled(std::shared_ptr<T> m) {
  m->title = "t";
  m->description = "own words";
  m->messageResource = "res";
  return m;
}

// Each kind: the body fields it puts on the wire, the description it leaves
// with, and the same model again after decoding (a location without its
// picture address).
using Previews = std::initializer_list<std::pair<int32_t, const char*>>;

TEST(ChatMessageCoderTest, EachKindMapsEveryPropertyToItsBodyFieldAndBack) {
  // The model is held by pointer because encoding changes it and the loop below looks at the
  // change. The body is the expected wire form, and the description is the one expected after
  // encoding, not before.
  struct Case {
    std::shared_ptr<SVChatMessaegModel> model;
    wire::ChatContent::Body body;
    std::string description;
  };
  std::vector<Case> cases;
  {
    auto m = titled(SVTextChatMessaegModel::create());
    m->content = "hello";
    wire::TextInfo b;
    b.set_content("hello");
    cases.push_back({m, b, "own words"});
  }
  // The three media types share one class and one body and differ only in type number and preview
  // text, which replaces "own words".
  for (auto [type, preview] : Previews{{1, "[图片]"}, {2, "[音频]"}, {3, "[视频]"}}) {
    auto m = titled(SVMediaChatMessageModel::create(type));
    m->mediaName = "a.jpg";
    m->mediaSize = 4096;
    m->mediaDuration = 7;
    m->mediaFormat = "jpg";
    m->mediaURL = "h:1|big";
    m->thumbMediaURL = "h:1|small";
    // Neighbouring fields of the same type get different values, here 30 and 40, so that a swapped
    // mapping shows up.
    m->high = 30;
    m->weight = 40;
    wire::MediaInfo b;
    b.set_medianame("a.jpg");
    b.set_mediasize(4096);
    b.set_mediaduration(7);
    b.set_mediaformat("jpg");
    b.set_mediaurl("h:1|big");
    b.set_thumbmediaurl("h:1|small");
    b.set_high(30);
    b.set_weight(40);
    cases.push_back({m, b, preview});
  }
  // Both types use the article list, but 5 keeps the description it was given while 13 has it
  // replaced.
  for (auto [type, preview] : Previews{{5, "own words"}, {13, "[移动广播]"}}) {
    auto m = titled(SVArticlesChatMessageModel::create(type));
    wire::ArticleList b;
    // Three numbered entries make a lost or reordered article visible, since both the bytes and
    // the text dump follow list order.
    for (std::string n : {"1", "2", "3"}) {
      m->articles.push_back({"title" + n, "about" + n, "pic" + n, "url" + n});
      auto* a = b.add_articles();
      a->set_title("title" + n);
      a->set_description("about" + n);
      a->set_picurl("pic" + n);
      a->set_contenturl("url" + n);
    }
    cases.push_back({m, b, preview});
  }
  {
    auto m = titled(SVLocationChatMessageModel::create());
    m->latitude = 31.25;
    m->longitude = 121.5;
    m->scale = 16;
    // A negative value checks that the sign survives the trip.
    m->elevation = -3;
    m->label = "school";
    m->picUrl = "h:1|map";
    wire::Location b;
    b.set_latitude(31.25);
    b.set_longitude(121.5);
    b.set_scale(16);
    b.set_elevation(-3);
    b.set_label("school");
    b.set_picurl("h:1|map");
    cases.push_back({m, b, "[位置信息]"});
  }
  {
    auto m = titled(SVMusicInfoChatMessageModel::create());
    m->musicTitle = "song";
    m->musicDescription = "by";
    m->musicURL = "m";
    m->hQMusicURL = "hq";
    m->thumbPictureURL = "th";
    wire::MusicInfo b;
    b.set_title("song");
    b.set_description("by");
    b.set_musicurl("m");
    b.set_hqmusicurl("hq");
    b.set_thumbpicurl("th");
    cases.push_back({m, b, "[音乐]"});
  }
  {
    auto m = titled(SVLinkInfoChatMessageModel::create());
    m->linkInfoTitle = "page";
    m->linkInofDescription = "about";
    m->linkURL = "u";
    m->linkResource = "r";
    m->thumbPictureURL = "th";
    wire::LinkInfo b;
    b.set_title("page");
    b.set_description("about");
    b.set_linkurl("u");
    b.set_linkresource("r");
    b.set_thumbpicurl("th");
    cases.push_back({m, b, "[链接]"});
  }
  {
    auto m = titled(SVEventChatMessageModel::create());
    m->event = "CLICK";
    m->eventKey = "k";
    wire::Event b;
    b.set_event("CLICK");
    b.set_eventkey("k");
    cases.push_back({m, b, "own words"});
  }
  {
    auto m = titled(SVCardChatMessageModel::create());
    m->cardUserID = 3000000001u;
    m->cardUserName = "Lin";
    m->avatar = "av";
    m->cardType = 2;
    wire::Card b;
    // The wire field is a signed 32-bit integer and 3000000001 is above its maximum of 2147483647.
    // The cast keeps the bits and gives 3000000001 - 4294967296 = -1294967295; decoding has to
    // lead back to the number in the model.
    b.set_userid(static_cast<int32_t>(3000000001u));
    b.set_username("Lin");
    b.set_avatar("av");
    b.set_cardtype(2);
    cases.push_back({m, b, "[名片]"});
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model->contextType);
    auto bytes = ChatMessageCoder::encode(*c.model);
    ASSERT_TRUE(bytes.ok()) << bytes.status().message();
    // Encoding has replaced the description in the model itself by now, so this check cannot move
    // above the encode call.
    EXPECT_EQ(c.model->description, c.description);

    // The bytes are first opened with the wire classes alone. A field mixed up the same way in
    // encoding and decoding would pass a round trip but fails here.
    auto content = wire::ChatContent::decode(*bytes);
    ASSERT_TRUE(content.ok());
    const auto& envelope = content->envelope();
    EXPECT_EQ(envelope.contenttype(), c.model->contextType);
    EXPECT_EQ(envelope.title(), "t");
    EXPECT_EQ(envelope.description(), c.description);
    EXPECT_EQ(envelope.msgresource(), "res");
    EXPECT_FALSE(envelope.has_machineroom());
    EXPECT_EQ(bytesOf(content->body()), bytesOf(c.body));

    auto back = ChatMessageCoder::decode(*bytes);
    ASSERT_TRUE(back.ok());
    const auto& decoded = **back;
    const auto& encoded = *c.model;
    // Applied to references of a polymorphic class, typeid gives the class of the object itself,
    // so this compares the concrete model classes and not their common base.
    EXPECT_EQ(typeid(decoded), typeid(encoded));
    // A decoded location has an empty picUrl although the body carries one. The original is
    // cleared only now, after the body comparison above has checked that the address was sent.
    if (auto* location = dynamic_cast<SVLocationChatMessageModel*>(c.model.get())) location->picUrl.clear();
    EXPECT_EQ(fieldsOf(**back), fieldsOf(*c.model));
  }
}

// Pairs any content type with any body bytes, including pairs that encoding does not produce.
wire::KelpaMsgContent envelopeOf(int32_t contentType, std::string data) {
  wire::KelpaMsgContent envelope;
  envelope.set_contenttype(contentType);
  envelope.set_title("t");
  envelope.set_description("d");
  envelope.set_msgresource("r");
  envelope.set_messagedata(std::move(data));
  return envelope;
}

// Received-only and malformed content: what decodes and what gives no model.
TEST(ChatMessageCoderTest, DecodingTakesWorkNoticesAndRefusesWhatHasNoModel) {
  wire::WorkNotice notice;
  notice.set_title("exam");
  notice.set_description("bring pens");
  notice.set_contenturl("u");
  // Both times need more than 32 bits, so a narrowed field would change the dump below.
  notice.set_publishtime(1700000000000);
  notice.set_finishtime(1700000900000);
  auto model = ChatMessageCoder::decode(envelopeOf(14, notice.SerializeAsString()).SerializeAsString());
  ASSERT_TRUE(model.ok());
  ASSERT_NE(dynamic_cast<SVWorkNoticeMessageModel*>(model->get()), nullptr);
  EXPECT_EQ(fieldsOf(**model), "14|t|d|r|exam,bring pens,u,1700000000000,1700000900000");

  // Absent body fields read as their defaults.
  wire::MediaInfo partial;
  partial.set_medianame("v.mp4");
  model = ChatMessageCoder::decode(envelopeOf(3, partial.SerializeAsString()).SerializeAsString());
  ASSERT_TRUE(model.ok());
  // Only the name was set, so the numbers read 0 and the strings are empty. The description stays
  // "d" because decoding takes it from the envelope; the preview text for type 3 is put in when
  // encoding.
  EXPECT_EQ(fieldsOf(**model), "3|t|d|r|v.mp4,0,0,,,,0,0");

  wire::TextInfo text;
  text.set_content("x");
  // The first five entries carry a well-formed text body, so the content type alone is the reason
  // for refusal. The last three fail on the bytes themselves.
  const std::string noModel[] = {
      envelopeOf(4, text.SerializeAsString()).SerializeAsString(),
      envelopeOf(11, text.SerializeAsString()).SerializeAsString(),
      envelopeOf(12, text.SerializeAsString()).SerializeAsString(),
      envelopeOf(15, text.SerializeAsString()).SerializeAsString(),
      envelopeOf(-1, text.SerializeAsString()).SerializeAsString(),
      envelopeOf(0, std::string("\xff\xff\xff", 3)).SerializeAsString(),  // body is not protobuf
      std::string("\x0a\x05hello", 7),                                   // not an envelope
      std::string(),
  };
  for (const auto& bytes : noModel) EXPECT_FALSE(ChatMessageCoder::decode(bytes).ok());
}

// A card keeps its card type only when it comes as a push.
TEST(ChatMessageCoderTest, OnlyPushedCardsKeepTheirCardType) {
  auto card = SVCardChatMessageModel::create();
  card->cardUserID = 12;
  card->cardType = 3;
  // The same bytes go through both routes below, so any difference in the result comes from the
  // route and not from the content.
  const std::string bytes = *ChatMessageCoder::encode(*card);

  SVTranspondMessage push;
  push.fromUserID = 5;
  push.fromTerminalType = 2;
  // Values differ between fields wherever a mix-up could be missed, such as sender 5 and acceptor
  // 6, because the checks below compare them one by one.
  push.acceptors = {6};
  push.groupID = 70000001;
  push.groupType = 4;
  push.fromAppID = 2001;
  push.toAppID = 2001;
  push.messageType = 1001;
  push.version = 1;
  push.messageID = "m0";
  push.createTime = 1000;
  push.messageContent = bytes;
  auto pushed = ChatMessageCoder::fromPushMessage(push);
  ASSERT_TRUE(pushed.ok());
  // The coder returns the base class. The cast gives null for any other kind, which the assertion
  // catches before the fields are read.
  auto pushedCard = std::dynamic_pointer_cast<SVCardChatMessageModel>(*pushed);
  ASSERT_TRUE(pushedCard);
  EXPECT_EQ(pushedCard->cardType, 3);
  // Sender, acceptors, group, message id and time come from the push around the content, as the
  // encoded bytes were made from a card on which none of these were set.
  EXPECT_EQ(pushedCard->fromUserID, 5);
  EXPECT_EQ(pushedCard->acceptors, std::vector<uint32_t>{6});
  EXPECT_EQ(pushedCard->groupID, 70000001);
  EXPECT_EQ(pushedCard->groupType, 4);
  EXPECT_EQ(pushedCard->messageID(), "m0");
  EXPECT_EQ(pushedCard->createTime(), 1000);

  wire::messageContent stored;
  stored.set_strmessageid("m1");
  stored.set_dwmessagetype(1001);
  stored.set_createtime(1000);
  stored.set_bytemsgcontent(bytes);
  auto fetched = ChatMessageCoder::fromStoredMessage(stored);
  ASSERT_TRUE(fetched.ok());
  auto fetchedCard = std::dynamic_pointer_cast<SVCardChatMessageModel>(*fetched);
  ASSERT_TRUE(fetchedCard);
  EXPECT_EQ(fetchedCard->cardUserID, 12u);
  // The bytes hold card type 3, and plain decoding keeps a card type, as the round trip test
  // shows. It is the stored route that gives 0, while the user id beside it survives.
  EXPECT_EQ(fetchedCard->cardType, 0);
  EXPECT_EQ(fetchedCard->contextType, 10);
  EXPECT_EQ(fetchedCard->messageID(), "m1");
}

TEST(ChatMessageCoderTest, WorkNoticesAndBareModelsHaveNoSendForm) {
  EXPECT_FALSE(ChatMessageCoder::encode(*SVWorkNoticeMessageModel::create()).ok());
  // The bare model has a content type number but none of the subclasses that supply a body, so the
  // number alone is not enough to encode.
  EXPECT_FALSE(ChatMessageCoder::encode(*SVChatMessaegModel::create(0)).ok());
}

TEST(SVMessageModelTest, ToUserIDStandsForASingleAcceptor) {
  auto m = SVTextChatMessaegModel::create();
  EXPECT_EQ(m->messageType, 1001);
  EXPECT_EQ(m->invalidateTime, 604800);
  EXPECT_EQ(m->createTime(), 0);
  m->acceptors = {1, 2, 3};
  // Setting a single receiver replaces the whole list of three and does not add to it.
  m->setToUserID(5);
  EXPECT_EQ(m->acceptors, std::vector<uint32_t>{5});
  m->acceptors = {1, 2};
  // With two acceptors there is no single receiver, and the getter gives 0 instead of picking the
  // first.
  EXPECT_EQ(m->toUserID(), 0);
}

TEST(SVSaveMessageTest, TheSaveRequestCarriesTheEnvelopeAndThePushText) {
  // The user name in the push text comes from this record in the shared defaults, so it has to be
  // stored before the save message is built. It stays there after the test.
  rt::UserDefaults::standard().setObject(SVSaveMessage::kUserRecordKey, {{"username", "Lin"}});
  auto picture = SVMediaChatMessageModel::create(1);
  picture->acceptors = {4, 5};
  picture->uniqueID = 77;
  picture->SendToSelf = 0;
  auto save = SVSaveMessage::fromChatModel(*picture);
  ASSERT_TRUE(save.ok());
  const auto req = save->toRequest();
  // The text is the user name, a colon, a line break and the preview text of type 1. No
  // description was set on the picture.
  EXPECT_EQ(req.strapnsstring(), "Lin:\r\n[图片]");
  EXPECT_EQ(req.dwacceptors_size(), 2);
  EXPECT_EQ(req.dwinvalidtime(), 604800u);
  // The request field has the opposite sense of the model's: SendToSelf is 0 and the field is
  // expected to be 1.
  EXPECT_EQ(req.cneedsend2myself(), 1u);
  EXPECT_EQ(req.ddwid64(), 77u);
  EXPECT_FALSE(req.has_strmessageid());

  picture->groupID = 8;  // a group message carries no acceptors
  // The model still lists 4 and 5 here; it is the group id that empties the list in the request.
  EXPECT_EQ(SVSaveMessage::fromChatModel(*picture)->toRequest().dwacceptors_size(), 0);
}

TEST(SVTranspondMessageTest, PushesAreAdjustedOrDroppedByKind) {
  struct Case {
    uint32_t type, groupId, groupType;
    bool kept;
    int32_t expectedGroupType;
    uint32_t expectedGroupId;
  };
  // With type 1001 and group type 4, group id 5 is dropped but 70000000 passes. Types 1009 and
  // 1008 keep the same low id and have their group type changed to 8 and 9. Type 1004 loses both
  // group values, 12 and 6 becoming 0 and 0, and group type 1 goes through unchanged.
  const Case cases[] = {{1001, 5, 4, false, 0, 0},        {1001, 70000000, 4, true, 4, 70000000},
                        {1009, 5, 4, true, 8, 5},         {1008, 5, 4, true, 9, 5},
                        {1004, 12, 6, true, 0, 0},        {1001, 3, 1, true, 1, 3}};
  for (const auto& c : cases) {
    wire::pushMessageReq push;
    push.set_dwmessagetype(c.type);
    push.set_dwgroupid(c.groupId);
    push.set_dwgrouptype(c.groupType);
    push.set_dwcreatetime(1000);
    auto m = SVTranspondMessage::fromPush(push);
    ASSERT_EQ(m.has_value(), c.kept) << c.type << "/" << c.groupId;
    // A dropped push has no fields to compare, so the expected zeros in its row are only
    // placeholders.
    if (!m) continue;
    EXPECT_EQ(m->groupType, c.expectedGroupType);
    EXPECT_EQ(m->groupID, c.expectedGroupId);
    EXPECT_EQ(m->createTime, 1000);
  }
}

// Stores keep whole seconds; a peer's time past 64 bits (a notice's JSON
// number) reads as 0 rather than as an undefined conversion.
TEST(ChatMessageCoderTest, AWholeCreateTimeStaysWithin64Bits) {
  struct Case {
    double sent;
    int64_t kept;
  };
  // Fractions are cut towards zero, so -5.5 gives -5 and not -6. The value 9223372036854775808.0
  // is 2 to the power 63, one more than the largest signed 64-bit integer, and gives 0, while
  // 9.2e18 still fits. NaN has no whole value and gives 0 as well.
  const Case cases[] = {{1700000000.9, 1700000000}, {-5.5, -5}, {1e300, 0}, {-1e19, 0}, {9223372036854775808.0, 0},
                        {std::nan(""), 0}, {9.2e18, 9200000000000000000LL}};
  for (const auto& c : cases) {
    auto m = SVTextChatMessaegModel::create();
    m->setCreateTime(c.sent);
    EXPECT_EQ(m->wholeCreateTime(), c.kept) << c.sent;
  }
}

}  // namespace
