/*
 * Checks how the content models inside MessageData become archived bytes and come back, first
 * alone, then through a message and finally through rows of the test database. The contentType
 * decides which model objectToData writes and dataToObject reads; the filled helper sets many
 * models at once, so that picking the wrong one shows. Items of an articles message are stored as
 * records of their own that point to the message by its autoID. Tests that store messages insert a
 * session first.
 */
#include <gtest/gtest.h>

#include "chat/store/MessageData.h"
#include "chat/store/content/SVChatHomeWorkModel.h"
#include "platform/runtime/storage/KeyedArchiver.h"
#include "platform/runtime/storage/KeyedUnarchiver.h"
#include "tests/chat/store/ChatStoreTestSupport.h"

namespace {

class ChatContentModelTest : public ChatStoreFixture {
 protected:
  // Copies the model into a shared object, archives it and reads it back. The cast gives null if
  // the archive yields an object of another class.
  template <typename T>
  static std::shared_ptr<T> roundTrip(const T& model) {
    return std::dynamic_pointer_cast<T>(rt::KeyedUnarchiver::unarchiveObjectWithData(
        rt::KeyedArchiver::archivedData(std::make_shared<T>(model))));
  }
  // A message of the content type with its model filled, as a sender would.
  static std::shared_ptr<MessageData> filled(int32_t contentType) {
    auto m = std::make_shared<MessageData>();
    m->sessionID = 1;
    m->contentType = contentType;
    m->chatMsgTextInfo.strContent = "你好";
    m->chatMsgMediaInfo.strMediaName = "mediaCache/42--1_bigImage";
    // Larger than a 32-bit integer can hold (at most 4,294,967,295 unsigned), so narrowing
    // anywhere on the way would change the value.
    m->chatMsgMediaInfo.lMediaDuration = 5'000'000'000LL;
    m->chatMsgMediaInfo.iMediaSize = 100;
    auto article = std::make_shared<SVArticleModel>();
    article->strTitle = "T";
    article->strPicUrl = "http://p";
    // The second article is left empty to show that an entry without texts still keeps its place
    // in the list.
    m->chatArticles.arrArticlesArray = {article, std::make_shared<SVArticleModel>()};
    // 31.25 has an exact binary form, so it can be compared for equality and written without
    // rounding.
    m->chatLocation.dLatitude = 31.25;
    m->chatLocation.iScale = 15;
    m->chatLocation.mapImage = ui::Image::create(3, 2);
    m->chatMusicInfo.strHQMusicUrl = "http://hq";
    m->chatLinkInfo.strLinkURL = "http://l";
    m->chatEven.strEventKey = "K1";
    m->chatCard.strUserId = "12";
    m->chatCard.groupOrClassType = 4;
    m->chatWork.lFinishTime = 1700000000123LL;
    return m;
  }
};

TEST_F(ChatContentModelTest, EveryModelComesBackEqualFromItsArchive) {
  auto m = filled(0);
  EXPECT_EQ(*roundTrip(m->chatMsgTextInfo), m->chatMsgTextInfo);
  EXPECT_EQ(*roundTrip(m->chatMsgMediaInfo), m->chatMsgMediaInfo);
  EXPECT_EQ(*roundTrip(m->chatArticles), m->chatArticles);
  auto place = roundTrip(m->chatLocation);
  EXPECT_EQ(*place, m->chatLocation);
  ASSERT_TRUE(place->mapImage) << "the map picture travels inside the archive";
  EXPECT_EQ(place->mapImage->pixelWidth(), 3);
  EXPECT_EQ(*roundTrip(m->chatMusicInfo), m->chatMusicInfo);
  EXPECT_EQ(*roundTrip(m->chatLinkInfo), m->chatLinkInfo);
  EXPECT_EQ(*roundTrip(m->chatEven), m->chatEven);
  EXPECT_EQ(*roundTrip(m->chatCard), m->chatCard);
  EXPECT_EQ(*roundTrip(m->chatWork), m->chatWork);
  // filled does not set this model, so it gets its values here.
  SVChatHomeWorkModel legacy;
  legacy.titleNotice = "旧";
  legacy.finishTimeNotice = 2.5;
  EXPECT_EQ(*roundTrip(legacy), legacy);
}

TEST_F(ChatContentModelTest, AnArchiveWithFewerKeysDecodesTheRestAsEmpty) {
  // The keys are written by hand instead of by a model, so the archive holds exactly these two.
  rt::KeyedArchiver coder;
  coder.encodeString("strUserName", "Bob");
  coder.encodeInt("groupOrClassType", 2);
  auto reader = rt::KeyedUnarchiver::forReadingWithData(coder.encodedData().value());
  ASSERT_TRUE(reader.ok());
  SVChatCardModel card;
  // Decoding has to overwrite this with an empty text; merely skipping an absent key would leave
  // "stale" behind.
  card.careGroupId = "stale";
  card.initWithCoder(reader.value());
  EXPECT_EQ(card.strUserName, "Bob");
  EXPECT_EQ(card.groupOrClassType, 2);
  EXPECT_EQ(card.careGroupId, "");
  EXPECT_EQ(card.strUserId, "");
}

TEST_F(ChatContentModelTest, DescriptionsKeepTheirSeparators) {
  SVArticleModel article;
  article.strPicUrl = "p";
  article.strDescription = "d";
  // Empty fields keep their separators: "p", ":", no title, "：", "d", "：", no content address. The
  // first colon is the ASCII one, the other two are full-width.
  EXPECT_EQ(article.description(), "p:：d：");
  SVChatWorkNoticeModel work;
  work.strTitle = "作业";
  EXPECT_EQ(work.description(), "作业：：: 0 0 ");
  SVChatMsgMediaInfoModel media;
  media.strMediaName = "n";
  media.lMediaDuration = 5'000'000'000LL;
  // Eight fields joined by seven colons: an empty format, "n", two empty addresses, three zeros
  // and the duration, which appears in full beyond 32 bits.
  EXPECT_EQ(media.description(), ":n:::0:0:0:5000000000");
}

TEST_F(ChatContentModelTest, EachContentTypeStoresTheArchiveOfItsOwnModel) {
  struct Case {
    int32_t contentType;
    bool hasBlob;
  };
  for (const Case c :
       {Case{0, true}, Case{1, true}, Case{2, true}, Case{3, true}, Case{4, false}, Case{5, true},
        Case{6, true}, Case{7, true}, Case{8, true}, Case{9, true}, Case{10, true}, Case{11, false},
        Case{12, false}, Case{13, true}, Case{14, true}, Case{-1, false}}) {
    SCOPED_TRACE(c.contentType);
    auto m = filled(c.contentType);
    // For a type without a model, objectToData must return nothing, even though the message
    // already carries a blob.
    m->dMsgContentData = "set by hand";
    EXPECT_EQ(m->objectToData().has_value(), c.hasBlob);

    // This message receives only the type and the blob, so whatever it holds after dataToObject
    // came from those bytes.
    auto stored = std::make_shared<MessageData>();
    stored->contentType = c.contentType;
    stored->dMsgContentData = m->objectToData();
    stored->dataToObject();
    // An untouched message, used as the reference for models that must still have their defaults.
    const auto fresh = MessageData();
    switch (c.contentType) {
      case 0:
        EXPECT_EQ(stored->chatMsgTextInfo, m->chatMsgTextInfo);
        break;
      // Types 1, 2 and 3 share the media model, just as 5 and 13 share the articles model.
      case 1:
      case 2:
      case 3:
        EXPECT_EQ(stored->chatMsgMediaInfo, m->chatMsgMediaInfo);
        break;
      case 5:
      case 13:
        EXPECT_EQ(stored->chatArticles, m->chatArticles);
        break;
      case 6:
        EXPECT_EQ(stored->chatLocation, m->chatLocation);
        break;
      case 10:
        EXPECT_EQ(stored->chatCard, m->chatCard);
        break;
      case 14:
        EXPECT_EQ(stored->chatWork, m->chatWork);
        break;
      // Types 7, 8 and 9 land here along with those that have no blob; for them only the presence
      // of the blob and the untouched text and card models are checked.
      default:
        break;
    }
    // Only the model of the content type is filled.
    if (c.contentType != 0) {
      EXPECT_EQ(stored->chatMsgTextInfo, fresh.chatMsgTextInfo);
    }
    if (c.contentType != 10) {
      EXPECT_EQ(stored->chatCard, fresh.chatCard);
    }
  }
}

// Stored rows are read back by later versions: the blob of each content
// model keeps these exact bytes (texts escaped, a byte that is not UTF-8
// replaced, numbers as written, nested objects in their order).
TEST_F(ChatContentModelTest, TheBlobOfEachContentModelKeepsItsExactBytes) {
  auto m = filled(0);
  m->chatMsgTextInfo.strContent = "你好 \"q\"\n\x01\xff";
  m->chatLocation.mapImage = nullptr;  // the picture's bytes are the image codec's
  m->chatLocation.dLongitude = 121.1;
  // The common start of every blob, cut off just before the class name, with which each expected
  // text goes on. The four closing braces at the end of those texts close the fields, the root
  // object, "$top" and the whole document.
  const std::string head = R"({"$archiver":"rt.KeyedArchiver","$version":1,"$top":{"root":{"$class":)";
  struct Case {
    int32_t contentType;
    std::string fields;
  };
  for (const Case& c : {
           Case{0, R"("SVChatMsgTextInfoModel","$fields":{"strContent":"你好 \"q\"\n\u0001)"
                   "\xef\xbf\xbd" R"("}}}})"},
           Case{2, R"("SVChatMsgMediaInfoModel","$fields":{"strMediaFromat":"","strMediaName":)"
                   R"("mediaCache/42--1_bigImage","strMediaUrl":"","strThumbMediaUrl":"","iMediaSize":100,)"
                   R"("iHigh":0,"iWeight":0,"lMediaDuration":5000000000}}}})"},
           Case{5, R"("SVChatArticlesModel","$fields":{"arrArticlesArray":[{"$class":"SVArticleModel",)"
                   R"("$fields":{"strPicUrl":"http://p","strTitle":"T","strDescription":"","strContentUrl":""}},)"
                   R"({"$class":"SVArticleModel","$fields":{"strPicUrl":"","strTitle":"","strDescription":"",)"
                   R"("strContentUrl":""}}]}}}})"},
           Case{6, R"("SVChatLocationModel","$fields":{"strLebel":"","dLatitude":31.25,"dLongitude":121.1,)"
                   R"("iElevation":0,"iScale":15,"strMapImagePath":""}}}})"},
           Case{10, R"("SVChatCardModel","$fields":{"strUserName":"","strUserId":"12","strAvatar":"",)"
                    R"("careGroupId":"","groupOrClassType":4}}}})"},
           Case{14, R"("SVChatWorkNoticeModel","$fields":{"strTitle":"","strDescription":"",)"
                    R"("strContentUrl":"","lPublishTime":0,"lFinishTime":1700000000123}}}})"},
       }) {
    SCOPED_TRACE(c.contentType);
    // The same message serves all cases; changing the type alone must switch the model that is
    // written.
    m->contentType = c.contentType;
    // A missing blob becomes an empty text and fails as an ordinary mismatch, with no exception
    // from an empty optional.
    EXPECT_EQ(m->objectToData().value_or(""), head + c.fields);
  }
}

TEST_F(ChatContentModelTest, AStoredRowOfATypeWithoutModelHasNoBlob) {
  auto session = std::make_shared<SessionHistory>();
  session->userId = 7;
  (void)session->toInsertSql();
  // The same four types that the table of content types above lists as having no blob.
  for (int32_t type : {4, 11, 12, -1}) {
    auto m = filled(type);
    m->dMsgContentData = "x";
    ASSERT_GT(m->addMessageData(), 0);
    // filled uses sessionID 1, the number at the end of the table name. The count is 1 only if the
    // row exists and its blob column is null, so the "x" set by hand must not reach the database.
    EXPECT_EQ(scalar("select count(*) from t_message_data_1 where autoID=" +
                     std::to_string(m->autoID) + " and msgContentData is null"),
              1)
        << type;
  }
}

TEST_F(ChatContentModelTest, CopyIsTheRowAndMutableCopyIsIndependent) {
  auto m = filled(5);
  m->iFromAppId = 3;
  m->Infodic = {{"name", "x"}};
  auto item = std::make_shared<SVMediaMessage>();
  item->title = "t";
  m->subMessage = std::vector{item};

  // copy gives access to the same message: a text written through it shows up in m.
  auto same = m->copy();
  same->msgContent = "through the copy";
  EXPECT_EQ(m->msgContent, "through the copy");

  // mutableCopy builds new articles and items with equal contents, so the checks below compare
  // values with values and pointers with pointers.
  auto deep = m->mutableCopy();
  EXPECT_EQ(deep->msgContent, "through the copy");
  EXPECT_EQ(deep->chatArticles, m->chatArticles);
  EXPECT_NE(deep->chatArticles.arrArticlesArray[0], m->chatArticles.arrArticlesArray[0])
      << "articles are new objects";
  ASSERT_TRUE(deep->subMessage);
  ASSERT_EQ(deep->subMessage->size(), 1u);
  EXPECT_EQ(*deep->subMessage->front(), *item);
  EXPECT_NE(deep->subMessage->front(), item);
  // iFromAppId and Infodic are not carried over: 3 falls back to 0 and the dictionary comes out
  // empty.
  EXPECT_EQ(deep->iFromAppId, 0);
  EXPECT_TRUE(deep->Infodic.empty());
  // The change must stay in the copy; articles shared between both messages would turn the
  // original "T" into "changed" as well.
  deep->chatArticles.arrArticlesArray[0]->strTitle = "changed";
  EXPECT_EQ(m->chatArticles.arrArticlesArray[0]->strTitle, "T");
}

TEST_F(ChatContentModelTest, BroadcastItemsAreStoredWithTheirMessageAndPagedBack) {
  auto session = std::make_shared<SessionHistory>();
  session->userId = 7;
  (void)session->toInsertSql();
  (void)filled(0)->addMessageData();  // row 1, so items must take the real autoID

  auto m = filled(5);
  std::vector<std::shared_ptr<SVMediaMessage>> items;
  for (int i = 0; i < 2; ++i) {
    auto item = std::make_shared<SVMediaMessage>();
    // Distinct titles make a swapped order visible when the records are compared by position.
    item->title = "item " + std::to_string(i);
    item->time = 5'000'000'000'123LL;
    // This is 2^32 + 1, which would come back as 1 if it were cut to 32 bits.
    item->mediaDuration = 4'294'967'297LL;
    // The apostrophe would end an SQL text literal early if it were written unescaped.
    item->userName = "O'Brien";
    items.push_back(item);
  }
  m->subMessage = items;
  ASSERT_EQ(m->addMessageData(), 2);

  auto read = db_->getRecordFromDatabaseWithSuperAutoID(2);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    // Starts from the caller's own item, so the check of superAutoID also shows that storing wrote
    // the message's id into it. The item's own autoID is taken from the record read, as it is not
    // what is being tested here.
    auto expected = *items[i];
    expected.autoID = read->at(i)->autoID;
    EXPECT_EQ(expected.superAutoID, 2);
    EXPECT_EQ(*read->at(i), expected);
  }

  // The newest message comes first: row 2 is at the front of the page and the text message, row 1,
  // at the back.
  auto page = db_->queryLastMessageWithAutoID(0, 1, 0);
  ASSERT_TRUE(page);
  auto articles = std::dynamic_pointer_cast<MessageData>(page->front());
  ASSERT_EQ(articles->autoID, 2);
  ASSERT_TRUE(articles->subMessage);
  EXPECT_EQ(articles->subMessage->size(), 2u);
  EXPECT_EQ(articles->chatArticles, m->chatArticles);
  auto text = std::dynamic_pointer_cast<MessageData>(page->back());
  EXPECT_FALSE(text->subMessage) << "only articles messages carry items";

  // Unlike the page query above, this lookup returns neither the items nor decoded articles.
  auto plain = std::dynamic_pointer_cast<MessageData>(db_->queryMessageDataWithAutoID(1, 2));
  ASSERT_TRUE(plain);
  EXPECT_FALSE(plain->subMessage);
  EXPECT_TRUE(plain->chatArticles.arrArticlesArray.empty()) << "not decoded";
}

TEST_F(ChatContentModelTest, AMediaMessageItemRoundTripsThroughTheArchiver) {
  SVMediaMessage item;
  item.msgID = "m";
  item.time = 5'000'000'000'000LL;
  item.fileSize = 9;
  rt::KeyedArchiver coder;
  // Writes the fields straight into the archive without a root object around them, so they must be
  // read back with initWithCoder and not with unarchiveObjectWithData as in roundTrip.
  item.encodeWithCoder(coder);
  auto reader = rt::KeyedUnarchiver::forReadingWithData(coder.encodedData().value());
  ASSERT_TRUE(reader.ok());
  SVMediaMessage back;
  back.initWithCoder(reader.value());
  EXPECT_EQ(back, item);
}

}  // namespace
