/*
 * Checks what happens to an outgoing message between the chat page and the network.
 * sendMessageWith first stores the message under the conversation named by its parameters, then
 * builds the model for its content type and hands that to the sender. The fixture puts a recording
 * sender in place, so each test can compare database rows with the models in sent_. Storing comes
 * first because the model carries the row's autoID as its uniqueID, and a message may be stored
 * without being sent.
 */
#include "chat/pipeline/SVCHChatSendMessageHelper.h"

#include <gtest/gtest.h>

#include "chat/pipeline/SVChatModelTransform.h"
#include "tests/chat/store/ChatStoreTestSupport.h"

namespace {

class SendHelperTest : public ChatStoreFixture {
 protected:
  // The base SetUp comes first, since the helper stores its messages in the database that fixture
  // provides.
  void SetUp() override {
    ChatStoreFixture::SetUp();
    helper_.setSender([this](const SVCHChatSendMessageHelper::Model& m) { sent_.push_back(m); });
  }
  // The text is set both as msgContent, which the conversation row shows, and as strContent. User
  // 42 is the sender in these tests.
  static std::shared_ptr<MessageData> outgoing(int32_t contentType, const std::string& text = "hi") {
    auto m = std::make_shared<MessageData>();
    m->contentType = contentType;
    m->msgType = 1001;
    m->userId = 42;
    m->msgContent = text;
    m->creatTime = 1700000100;
    m->chatMsgTextInfo.strContent = text;
    return m;
  }
  // Ids and kind travel as text. The defaults describe a one-to-one chat: kind "0" without a
  // group.
  static rt::Json to(const std::string& user, const std::string& type = "0", const std::string& qun = "0") {
    return {{"toUserId", user}, {"qunType", type}, {"qunId", qun}};
  }
  // Gives null when there is no such conversation, so callers can use it as an existence check.
  std::shared_ptr<SessionHistory> session(int32_t userId, int32_t type) {
    return std::dynamic_pointer_cast<SessionHistory>(db_->getSessionHisByUIdAndSessType(userId, type));
  }

  SVCHChatSendMessageHelper helper_;
  std::vector<SVCHChatSendMessageHelper::Model> sent_;
};

TEST_F(SendHelperTest, ATextIsStoredAsSendingUnderItsConversationThenHandedOver) {
  auto message = outgoing(0, "hello five");
  helper_.sendMessageWith(message, to("5"));
  auto row = session(5, 0);
  ASSERT_TRUE(row);
  // The user's own message moves the conversation's text and time forward but doesn't count as
  // unread.
  EXPECT_EQ(row->unreadMsg, 0);
  EXPECT_EQ(row->msgContent, "hello five");
  EXPECT_EQ(row->modifyTime, 1700000100);
  // Storing writes the new row id back into the caller's message; the model below repeats it as
  // uniqueID.
  EXPECT_EQ(message->autoID, 1);
  // The table's suffix is the row id of the conversation, the first one here. Status 3 means
  // sending.
  EXPECT_EQ(scalar("select msgSendStatus from t_message_data_1 where autoID=1"), 3);

  ASSERT_EQ(sent_.size(), 1u);
  auto text = std::dynamic_pointer_cast<SVTextChatMessaegModel>(sent_[0]);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->content, "hello five");
  EXPECT_EQ(text->toUserID(), 5);
  EXPECT_EQ(text->groupID, 0);
  EXPECT_EQ(text->groupType, 0);
  EXPECT_EQ(text->fromAppID, 2001);
  EXPECT_EQ(text->toAppID, 2001);
  EXPECT_EQ(text->appID, 2001u);
  EXPECT_EQ(text->fromUserID, 42);
  EXPECT_EQ(text->fromTerminalType, 2);
  EXPECT_EQ(text->appPWD, "804172");
  EXPECT_EQ(text->uniqueID, 1u);
  EXPECT_EQ(text->messageType, 1001);
  EXPECT_EQ(text->createTime(), 1700000100);
}

TEST_F(SendHelperTest, TheSendSidesKindNamesTheConversation) {
  helper_.sendMessageWith(outgoing(0), to("70000001", "1", "70000001"));
  EXPECT_TRUE(session(70000001, 1));
  EXPECT_EQ(sent_.back()->groupID, 70000001);
  // Kinds 3 and 5 are filed as one-to-one conversations of type 0, while kind 1 keeps its own type
  // and fills groupID.
  helper_.sendMessageWith(outgoing(0), to("6", "3"));
  helper_.sendMessageWith(outgoing(0), to("7", "5"));
  EXPECT_TRUE(session(6, 0));
  EXPECT_TRUE(session(7, 0));
  // No parameters, or a kind the send side never gives: nothing at all.
  helper_.sendMessageWith(outgoing(0), rt::Json::object());
  helper_.sendMessageWith(outgoing(0), to("8", "12"));
  EXPECT_FALSE(session(8, 12));
  // Still the three sends from above; the two refused calls added nothing.
  EXPECT_EQ(sent_.size(), 3u);
}

TEST_F(SendHelperTest, KindsWithoutASendRoadOrAddresseeAreStoredAndNotSent) {
  struct Case {
    int32_t contentType;
    rt::Json parameters;
  };
  // Types 7 and 5 have an addressee but are not sent. The other four rows lack one: "0" counts as
  // nobody, and so does a missing toUserId.
  const Case cases[] = {{7, to("5")}, {5, to("5")}, {6, to("0")}, {9, to("0")}, {8, to("0")},
                        {0, {{"qunType", "0"}}}};
  for (const auto& c : cases) helper_.sendMessageWith(outgoing(c.contentType), c.parameters);
  EXPECT_TRUE(sent_.empty());
  EXPECT_EQ(scalar("select count(*) from t_message_data_1 where msgSendStatus=3"), 2);  // to 5
  // Types 6, 9 and 8 plus the text without toUserId share conversation 0, which came second and so
  // has table 2. With the two rows for user 5, no message is lost.
  EXPECT_EQ(scalar("select count(*) from t_message_data_2 where msgSendStatus=3"), 4);  // to 0
}

TEST_F(SendHelperTest, MediaCarryTheirFileLinksTheirOwnTypeCardsTheirPerson) {
  auto picture = outgoing(1);
  picture->chatMsgMediaInfo.strMediaName = "mediaCache/42--x_bigImage";
  picture->chatMsgMediaInfo.iMediaSize = 100;
  helper_.sendMessageWith(picture, to("5"));
  auto link = outgoing(8);
  link->msgType = 1004;
  link->chatLinkInfo.strTitle = "T";
  link->chatLinkInfo.strLinkURL = "http://l";
  helper_.sendMessageWith(link, to("5"));
  auto card = outgoing(10);
  card->chatCard.strUserId = "12";
  card->chatCard.strUserName = "Bob";
  card->chatCard.groupOrClassType = 1;
  helper_.sendMessageWith(card, to("5"));
  ASSERT_EQ(sent_.size(), 3u);

  auto media = std::dynamic_pointer_cast<SVMediaChatMessageModel>(sent_[0]);
  ASSERT_TRUE(media);
  EXPECT_EQ(media->contextType, 1);
  EXPECT_EQ(media->mediaName, "mediaCache/42--x_bigImage");
  // The file's path goes out as both name and local path, while URL and token stay empty in the
  // model handed over.
  EXPECT_EQ(media->localPath, "mediaCache/42--x_bigImage");
  EXPECT_EQ(media->mediaSize, 100u);
  EXPECT_TRUE(media->mediaURL.empty());
  EXPECT_TRUE(media->token.empty());

  auto linkModel = std::dynamic_pointer_cast<SVLinkInfoChatMessageModel>(sent_[1]);
  ASSERT_TRUE(linkModel);
  // The link was given msgType 1004 and a creation time, but its model says 1001 and 0: neither
  // value is taken over from the message.
  EXPECT_EQ(linkModel->messageType, 1001);
  EXPECT_EQ(linkModel->createTime(), 0);
  EXPECT_EQ(linkModel->linkURL, "http://l");

  auto cardModel = std::dynamic_pointer_cast<SVCardChatMessageModel>(sent_[2]);
  ASSERT_TRUE(cardModel);
  // The card's user id is text in the message and a number in the model.
  EXPECT_EQ(cardModel->cardUserID, 12u);
  EXPECT_EQ(cardModel->cardUserName, "Bob");
  EXPECT_EQ(cardModel->cardType, 1);
}

}  // namespace
