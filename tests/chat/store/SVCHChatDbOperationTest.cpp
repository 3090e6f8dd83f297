#include "chat/store/SVCHChatDbOperation.h"

#include <gtest/gtest.h>

#include "im/root/SVTcpRootOperation.h"
#include "tests/chat/store/ChatStoreTestSupport.h"

namespace {

class PipelineTest : public ChatStoreFixture {
 protected:
  std::shared_ptr<SessionHistory> session(int32_t userId, int32_t type) {
    return std::dynamic_pointer_cast<SessionHistory>(db_->getSessionHisByUIdAndSessType(userId, type));
  }
  std::shared_ptr<SVCHChatDbOperation> pipeline_ = SVCHChatDbOperation::sharedOperation();
};

TEST(PipelineKinds, ConversationKindFromGroupTypeAndMessageType) {
  struct Case {
    int32_t groupType, messageType;
    std::optional<int32_t> kind;
  };
  const Case cases[] = {{0, 1001, 0}, {0, 1005, 7}, {0, 1004, 6}, {1, 1001, 1}, {2, 1001, 2},
                        {3, 1001, std::nullopt}, {4, 1001, 4}, {8, 1009, 8}, {9, 1008, 9}, {5, 1005, 9}};
  for (const auto& c : cases) {
    auto m = SVTextChatMessaegModel::create();
    m->groupType = c.groupType;
    m->messageType = c.messageType;
    EXPECT_EQ(SVCHChatDbOperation::getMessageTypeWith(*m), c.kind) << c.groupType << "/" << c.messageType;
  }
}

TEST_F(PipelineTest, ALiveMessageIsStoredCountedAndAnnouncedOnce) {
  ChatPostings posts({SVCHChatDbOperation::kNewMessageNotification});
  pipeline_->insertNewMessagesWithArray(text("m-1", 7, "hello"));
  ASSERT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kNewMessageNotification));
  auto heard = posts.heard(SVCHChatDbOperation::kNewMessageNotification)[0];
  EXPECT_EQ(heard.userInfo, (rt::Json{{"para", {{"type", "0"}, {"groupId", "7"}}}}));
  auto stored = std::dynamic_pointer_cast<MessageData>(heard.object);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->msgContent, "hello");
  EXPECT_EQ(stored->msgSendStatus, 1);

  auto row = session(7, 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->unreadMsg, 1);
  EXPECT_EQ(row->msgContent, "hello");
  EXPECT_EQ(row->modifyTime, 1700000000);

  // The same message again: no row and no announcement; the conversation takes
  // its preview and gets its count back.
  pipeline_->insertNewMessagesWithArray(text("m-1", 7, "hello again"));
  ASSERT_TRUE(eventually([&] {
    auto r = session(7, 0);
    return r && r->msgContent == "hello again" && r->unreadMsg == 1;
  }));
  // An information line is stored without counting; a hidden kind is dropped.
  auto info = text("s-1", 7, "Ann已退出该群");
  info->contextType = -1;
  pipeline_->insertNewMessagesWithArray(info);
  ASSERT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kNewMessageNotification, 2));
  auto hidden = text("x-1", 7, "no");
  hidden->contextType = 4;
  pipeline_->insertNewMessagesWithArray(hidden);
  pipeline_->insertNewMessagesWithArray(text("m-2", 7, "next"));
  ASSERT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kNewMessageNotification, 3));
  rt::RunLoop::main().drain();

  EXPECT_EQ(posts.heard(SVCHChatDbOperation::kNewMessageNotification).size(), 3u);
  EXPECT_EQ(scalar("select count(*) from t_message_data_1"), 3);
  EXPECT_EQ(scalar("select count(*) from t_message_data_1 where msgID='x-1'"), 0);
  EXPECT_EQ(session(7, 0)->unreadMsg, 2);
}

TEST_F(PipelineTest, OwnMessagesFromAnotherTerminalGoToTheRecipientsConversation) {
  ChatPostings posts({SVCHChatDbOperation::kNewMessageNotification});
  auto mine = text("m-9", 42, "from my pad");
  mine->setToUserID(77);
  pipeline_->insertNewMessagesWithArray(mine);
  auto broadcast = text("b-1", 5, "notice");
  broadcast->groupType = 8;
  pipeline_->insertNewMessagesWithArray(broadcast);
  ASSERT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kNewMessageNotification, 2));
  EXPECT_TRUE(session(77, 0));
  auto row = session(8, 8);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->userName, "移动广播");
}

TEST_F(PipelineTest, OfflineBatchesAreStoredOldestFirstWhenTheLastReplyArrives) {
  ChatPostings posts({SVCHChatDbOperation::kLoadChatDataNotification, SVCHChatDbOperation::kNewMessageNotification});
  pipeline_->peosonMessageArray({text("o-2", 7, "second", 200), text("o-3", 7, "third", 300)}, 1);
  pipeline_->peosonMessageArray({text("o-1", 7, "first", 100)}, 0);
  ASSERT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kLoadChatDataNotification));
  EXPECT_TRUE(posts.heard(SVCHChatDbOperation::kNewMessageNotification).empty());
  EXPECT_EQ(scalar("select count(*) from t_message_data_1"), 3);
  EXPECT_EQ(scalar("select autoID from t_message_data_1 where msgID='o-1'"), 1);
  EXPECT_EQ(session(7, 0)->msgContent, "third");

  // The group query's last reply hands over even an empty gathering; the
  // personal one does not.
  pipeline_->peosonMessageArray({}, 0);
  pipeline_->classMessageArray({}, 0);
  ASSERT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kLoadChatDataNotification, 2));
  rt::RunLoop::main().drain();
  EXPECT_EQ(posts.heard(SVCHChatDbOperation::kLoadChatDataNotification).size(), 2u);
}

// The root operation writes a send result into the stored row through the
// installed chat store.
TEST_F(PipelineTest, MessagesBeforeTheStoreIsBoundWaitForIt) {
  // The IM side of a login can deliver messages before the profile reply binds
  // the stores: they wait, then land in the signed-in user's store.
  db_->releaseUser();
  ChatPostings posts({SVCHChatDbOperation::kNewMessageNotification, SVCHChatDbOperation::kLoadChatDataNotification});
  pipeline_->insertNewMessagesWithArray(text("early-live", 7, "pushed early"));
  pipeline_->peosonMessageArray({text("early-offline", 8, "fetched early")}, 0);
  ASSERT_TRUE(eventually([&] { return pipeline_->waitingCount() == 2; }));
  EXPECT_TRUE(posts.heard(SVCHChatDbOperation::kNewMessageNotification).empty());

  ASSERT_TRUE(db_->createUser(kUser));
  ASSERT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kNewMessageNotification));
  ASSERT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kLoadChatDataNotification));
  ASSERT_TRUE(eventually([&] { return session(7, 0) && session(8, 0); }));
  EXPECT_EQ(session(7, 0)->msgContent, "pushed early");
  EXPECT_EQ(session(8, 0)->msgContent, "fetched early");

  // Letting the user go drops what still waits: nothing reaches the next user.
  db_->releaseUser();
  pipeline_->insertNewMessagesWithArray(text("late", 9, "for nobody"));
  ASSERT_TRUE(eventually([&] { return pipeline_->waitingCount() == 1; }));
  db_->releaseUser();
  EXPECT_EQ(pipeline_->waitingCount(), 0u);
  ASSERT_TRUE(db_->createUser(kUser));
  EXPECT_FALSE(session(9, 0));
}

TEST_F(PipelineTest, SendResultsReachTheStoredRow) {
  auto conversation = std::make_shared<SessionHistory>();
  conversation->userId = 8001;
  (void)conversation->toInsertSql();
  auto row = std::make_shared<MessageData>();
  row->sessionID = conversation->autoID;
  row->contentType = 10;
  row->msgSendStatus = 3;
  ASSERT_EQ(row->addMessageData(), 1);

  auto card = SVCardChatMessageModel::create();
  card->setToUserID(8001);
  card->uniqueID = 1;
  card->setMessageID("srv-5");
  card->setCreateTime(1700000500.5);
  card->cardUserID = 12;
  card->cardUserName = "Bob";
  ChatPostings posts({"changeSendSuccessedStatus"});
  SVTcpRootOperation::sharedRootOperation()->sendChatMessageSuccessed(card);
  ASSERT_TRUE(posts.pumpUntil("changeSendSuccessedStatus"));

  auto posted = std::dynamic_pointer_cast<MessageData>(posts.heard("changeSendSuccessedStatus")[0].object);
  ASSERT_TRUE(posted);
  auto stored = std::dynamic_pointer_cast<MessageData>(db_->queryMessageDataWithAutoID(1, 1));
  stored->dataToObject();
  EXPECT_EQ(stored->msgID, "srv-5");
  EXPECT_EQ(stored->msgSendStatus, 1);
  EXPECT_EQ(stored->creatTime, 1700000500);
  EXPECT_EQ(stored->chatCard["strUserId"], "12");
  EXPECT_EQ(stored->chatCard["strUserName"], "Bob");
}

}  // namespace
