/*
 * Checks both directions of the public-account XML without any network: models are turned into
 * documents and compared as whole strings, and reply bodies are parsed and the outcome inspected.
 * A reply ends in one of three ways: a model, a successful result that holds null, or an error in
 * the PublicAccountXml domain. Documents with media links also depend on the shared
 * PublicAccountEndpoints settings, which must be configured before such a document is built.
 */
#include "im/module/message/PublicAccountXml.h"

#include <gtest/gtest.h>

#include <vector>

#include "im/module/message/PublicAccountEndpoints.h"
#include "tests/support/HostileXml.h"

namespace {

// Documents are compared byte for byte, so the newline after the declaration and the one in kTail
// belong to the expected form.
const std::string kHead = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<xml>";
const std::string kTail = "</xml>\n";

// The five elements every document starts with, for account 300 and sender 42.
std::string common(const std::string& random) {
  // Random carries the model's uniqueID in decimal, while MsgId stays 0. CreateTime is the 1000.75
  // set by addressed(), without its fraction.
  return "<ToUserName>300</ToUserName><FromUserName>42</FromUserName><CreateTime>1000</CreateTime>"
         "<MsgId>0</MsgId><Random>" +
         random + "</Random>";
}

// Returns the concrete type it was given, so the caller can go on to set the fields of that kind
// without a cast.
template <typename M>
std::shared_ptr<M> addressed(std::shared_ptr<M> model) {
  model->setToUserID(300);
  model->fromUserID = 42;
  model->setCreateTime(1000.75);
  model->uniqueID = 7;
  model->messageType = 1004;
  return model;
}

TEST(PublicAccountXmlTest, DocumentsListTheElementsOfTheirKindInOrder) {
  // The file links below use the last port, 8086. This has to come before the documents are built,
  // since the links take their host and port from here.
  PublicAccountEndpoints::configure({"files.example", 8087, 8071, 8086});
  const std::string file = "http://files.example:8086/needdelfiles/2001/kelpa/";
  struct Case {
    std::string name;
    std::shared_ptr<SVChatMessaegModel> model;
    std::string elements;
  };
  auto textModel = addressed(SVTextChatMessaegModel::create());
  // In text, < and & must be escaped while double quotes stay as they are: a<b & "c" becomes
  // a&lt;b &amp; "c".
  textModel->content = "a<b & \"c\"";
  auto picture = addressed(SVMediaChatMessageModel::create(1));
  // The file key is all that follows the first bar, so "host:1|abc|f.jpg" gives "abc|f.jpg" with
  // its second bar kept.
  picture->mediaURL = "host:1|abc|f.jpg";
  auto voice = addressed(SVMediaChatMessageModel::create(2));
  // Without a bar there is no key, and the link ends at the directory.
  voice->mediaURL = "no-bar";
  voice->mediaDuration = 12;
  auto video = addressed(SVMediaChatMessageModel::create(3));
  video->mediaURL = "h:2|v.zip";
  video->mediaDuration = 30;
  auto location = addressed(SVLocationChatMessageModel::create());
  // Coordinates are written with six decimals, so 39.9 becomes 39.900000.
  location->latitude = 39.9;
  location->longitude = -116.3;
  location->scale = 15;
  location->label = "学校";
  auto link = addressed(SVLinkInfoChatMessageModel::create());
  link->linkInfoTitle = "T";
  link->linkInofDescription = "D";
  link->linkURL = "http://x/?a=1&b=2";
  auto event = addressed(SVEventChatMessageModel::create());
  event->eventKey = "K1";
  auto card = addressed(SVCardChatMessageModel::create());
  card->cardUserID = 99;
  card->cardUserName = "Li";
  card->avatar = "av";
  card->cardType = 3;
  auto wide = addressed(SVTextChatMessaegModel::create());
  // The largest unsigned 64-bit value; printed as a signed number it would come out as -1.
  wide->uniqueID = 0xFFFFFFFFFFFFFFFFULL;
  const std::string wideID = "18446744073709551615";

  // Text documents carry Random twice, once among the common elements and once at the end.
  // Articles and music models give the common elements alone, without a MsgType.
  const Case cases[] = {
      {"text", textModel,
       common("7") + "<MsgType>text</MsgType><Content>a&lt;b &amp; \"c\"</Content><Random>7</Random>"},
      {"picture", picture,
       common("7") + "<MsgType>image</MsgType><PicUrl>" + file + "abc|f.jpg</PicUrl><MediaId>" + file +
           "abc|f.jpg</MediaId>"},
      {"voice without a key", voice,
       common("7") + "<MsgType>voice</MsgType><Format>mp3</Format><MediaId>" + file +
           "</MediaId><Duration>12</Duration>"},
      {"video", video,
       common("7") + "<MsgType>video</MsgType><ThumbMediaId>" + file + "v.zip</ThumbMediaId><MediaId>" + file +
           "v.zip</MediaId><Duration>30</Duration>"},
      {"location", location,
       common("7") + "<MsgType>location</MsgType><Location_X>39.900000</Location_X>"
                     "<Location_Y>-116.300000</Location_Y><Scale>15</Scale><Label>学校</Label>"},
      {"link", link,
       common("7") + "<MsgType>link</MsgType><Title>T</Title><Description>D</Description>"
                     "<Url>http://x/?a=1&amp;b=2</Url>"},
      {"event", event, common("7") + "<MsgType>event</MsgType><Event>CLICK</Event><EventKey>K1</EventKey>"},
      {"card", card,
       common("7") + "<MsgType>card</MsgType><UserId>99</UserId><UserName>Li</UserName><Avatar>av</Avatar>"
                     "<CardType>3</CardType>"},
      {"articles", addressed(SVArticlesChatMessageModel::create(5)), common("7")},
      {"music", addressed(SVMusicInfoChatMessageModel::create()), common("7")},
      {"a 64-bit id", wide,
       common(wideID) + "<MsgType>text</MsgType><Content></Content><Random>" + wideID + "</Random>"},
  };
  for (const auto& c : cases) {
    auto document = PublicAccountXml::document(*c.model);
    ASSERT_TRUE(document.ok()) << c.name;
    EXPECT_EQ(*document, kHead + c.elements + kTail) << c.name;
  }
}

TEST(PublicAccountXmlTest, CreateTimeKeepsTheWholeSeconds) {
  struct Case {
    double seconds;
    std::string text;
  };
  // The fraction is cut off towards zero, not rounded or floored: 1718000000.999999 stays at
  // 1718000000, and -3.5 gives -3 where flooring would give -4.
  const Case cases[] = {{1000.75, "1000"}, {0, "0"}, {1718000000.999999, "1718000000"}, {-3.5, "-3"}};
  for (const auto& c : cases) {
    auto model = addressed(SVArticlesChatMessageModel::create(5));
    model->setCreateTime(c.seconds);
    const std::string document = *PublicAccountXml::document(*model);
    EXPECT_NE(document.find("<CreateTime>" + c.text + "</CreateTime>"), std::string::npos) << c.seconds;
  }
}

TEST(PublicAccountXmlTest, RepliesBecomeIncomingModels) {
  // The CDATA wrapper must vanish while its "<b>" survives as plain characters and is not read as
  // an element.
  const std::string text =
      "<xml><ToUserName>42</ToUserName><FromUserName>300</FromUserName><CreateTime>1718000000</CreateTime>"
      "<MsgType>text</MsgType><Content><![CDATA[你好 <b>]]></Content></xml>";
  auto reply = PublicAccountXml::reply(text);
  ASSERT_TRUE(reply.ok());
  auto textModel = std::dynamic_pointer_cast<SVTextChatMessaegModel>(*reply);
  ASSERT_TRUE(textModel);
  EXPECT_EQ(textModel->content, "你好 <b>");
  EXPECT_EQ(textModel->fromUserID, 300);
  EXPECT_EQ(textModel->toUserID(), 42);
  EXPECT_EQ(textModel->createTime(), 1718000000);
  // Zero in both group fields marks the reply as belonging to no group.
  EXPECT_EQ(textModel->groupID, 0);
  EXPECT_EQ(textModel->groupType, 0);

  // This body has indentation between its elements, a sender with trailing letters ("300abc" reads
  // as 300) and a second item without Description and PicUrl, which must come out as empty strings
  // and not take over the first item's values.
  const std::string news =
      "<?xml version=\"1.0\"?>\n<xml>\n  <FromUserName>300abc</FromUserName>\n  <MsgType>news</MsgType>\n"
      "  <Articles>\n    <item><Title>A</Title><Description>a</Description><PicUrl>pa</PicUrl><Url>ua</Url></item>\n"
      "    <item><Title>B</Title><Url>ub</Url></item>\n  </Articles>\n</xml>\n";
  auto articles = std::dynamic_pointer_cast<SVArticlesChatMessageModel>(*PublicAccountXml::reply(news));
  ASSERT_TRUE(articles);
  EXPECT_EQ(articles->contextType, 5);
  EXPECT_EQ(articles->fromUserID, 300);
  EXPECT_EQ(articles->articles,
            (std::vector<SVArticle>{{"A", "a", "pa", "ua"}, {"B", "", "", "ub"}}));

  // Of two MediaId elements the last one wins, and it fills both URLs. The second MsgType must not
  // change the kind: a voice reply would give no model, as the next test shows.
  const std::string image =
      "<xml><MsgType>image</MsgType><Image><MediaId>m1</MediaId><MediaId>m2</MediaId></Image>"
      "<MsgType>voice</MsgType></xml>";
  auto media = std::dynamic_pointer_cast<SVMediaChatMessageModel>(*PublicAccountXml::reply(image));
  ASSERT_TRUE(media);
  EXPECT_EQ(media->contextType, 1);
  EXPECT_EQ(media->mediaURL, "m2");
  EXPECT_EQ(media->thumbMediaURL, "m2");
}

TEST(PublicAccountXmlTest, UnusableRepliesGiveNoModel) {
  struct Case {
    std::string body;
    bool error;
  };
  // Well-formed XML of an unsupported or missing type is not an error; it gives a null model. The
  // last body is built with its length, 5 + 1 + 6 = 12, because a plain C string would end at the
  // zero byte.
  const Case cases[] = {
      {"<xml><MsgType>voice</MsgType><Content>x</Content></xml>", false},
      {"<xml><Content>x</Content></xml>", false},
      {"<xml><MsgType>text</MsgType><Content>broken", true},
      {"not xml at all", true},
      {"", true},
      {std::string("<xml>\0</xml>", 12), true},
  };
  for (const auto& c : cases) {
    auto reply = PublicAccountXml::reply(c.body);
    EXPECT_EQ(!reply.ok(), c.error) << c.body;
    if (reply.ok()) {
      // A caller therefore has to check for null as well as for ok().
      EXPECT_EQ(*reply, nullptr) << c.body;
    } else {
      EXPECT_EQ(reply.status().domain(), PublicAccountXml::kDomain);
      EXPECT_NE(reply.status().message().find("not an XML document"), std::string::npos);
    }
  }
}

TEST(PublicAccountXmlTest, EntityBombsAreRefusedNotExpanded) {
  using testing_support::wideEntityDocument;
  const std::string before = "<FromUserName>300</FromUserName><MsgType>text</MsgType>";
  struct Case {
    const char* name;
    std::string body;
    PublicAccountXml::Code code;
  };
  // One 30 KB entity is used in forty titles. Each title has 30720 bytes, well below the 262144
  // allowed for one element, but together they reach 1228800, so the limit has to hold across the
  // articles too.
  std::string articles = "<!DOCTYPE xml [<!ENTITY a \"" + std::string(30 * 1024, 'x') +
                         "\">]><xml><MsgType>news</MsgType><Articles>";
  for (int i = 0; i < 40; ++i) articles += "<item><Title>&a;</Title></item>";
  articles += "</Articles></xml>";
  // Wide entities are refused for the size of the text they would produce, whereas nested ones are
  // reported as not being XML; the codes keep the two apart.
  const std::vector<Case> cases = {
      {"80 KB", wideEntityDocument(80 * 1024, "xml", "Content", before), PublicAccountXml::kTooLarge},
      {"200 KB", wideEntityDocument(200 * 1024, "xml", "Content", before), PublicAccountXml::kTooLarge},
      {"spread over articles", articles, PublicAccountXml::kTooLarge},
      {"nested", testing_support::nestedEntityDocument("xml", "Content"), PublicAccountXml::kNotXml},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = PublicAccountXml::reply(c.body);
    ASSERT_FALSE(reply.ok());
    EXPECT_EQ(reply.status().domain(), PublicAccountXml::kDomain);
    EXPECT_EQ(reply.status().code(), c.code) << reply.status().toString();
  }
  // The message names the element and the limit in bytes, so changing either changes this text.
  auto refused = PublicAccountXml::reply(wideEntityDocument(80 * 1024, "xml", "Content", before));
  EXPECT_EQ(refused.status().message(), "the reply is refused: the text of <Content> exceeds 262144 bytes");

  // A small entity is still read as its text.
  auto small = PublicAccountXml::reply(
      "<!DOCTYPE xml [<!ENTITY s \"莱帕\">]><xml><MsgType>text</MsgType><Content>&s;&s;</Content></xml>");
  ASSERT_TRUE(small.ok());
  auto text = std::dynamic_pointer_cast<SVTextChatMessaegModel>(*small);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->content, "莱帕莱帕");
}

TEST(PublicAccountXmlTest, NumbersAreTheLeadingDecimalDigits) {
  struct Case {
    std::string text;
    int64_t value;
  };
  // Leading spaces and one sign are accepted, and reading stops at the first character that is not
  // a digit: "  -45x" gives -45 and "12.9" gives 12. Text without digits gives 0, so the result
  // cannot tell it from a real zero.
  const Case cases[] = {{"123", 123}, {"  -45x", -45}, {"+7", 7}, {"abc", 0}, {"", 0}, {"12.9", 12}};
  for (const auto& c : cases) EXPECT_EQ(PublicAccountXml::leadingInteger(c.text), c.value) << c.text;
}

}  // namespace
