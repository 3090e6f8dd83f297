#include "chat/store/SVCHChatDbOperation.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

#include "chat/store/ChatRelationNames.h"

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

// A received file's stored name comes from the peer's reference; a path that
// would leave the media folder names no file.
TEST_F(PipelineTest, ReceivedMediaNamesStayInsideTheUsersMediaFolder) {
  struct Case {
    std::string reference, name;
  };
  const Case cases[] = {{"10.0.0.1:8080|a/b/c.jpg", "mediaCache/42/a/b/c.jpg"},
                        {"http://host/p/q.jpg", "mediaCache/42/q.jpg_bigImage"},
                        {"10.0.0.1:8080|../../Library/secret", ""},
                        {"10.0.0.1:8080|a/../../x", ""},
                        {"10.0.0.1:8080|/etc/passwd", ""},
                        {"http://host/p/..", ""},
                        {"10.0.0.1:8080|", ""},
                        {"no-port|key", ""}};
  for (const auto& c : cases) {
    auto picture = SVMediaChatMessageModel::create(1);
    picture->mediaURL = c.reference;
    auto row = SVCHChatDbOperation::convertModelWith(*picture);
    EXPECT_EQ(row->chatMsgMediaInfo.strMediaName, c.name) << c.reference;
    EXPECT_EQ(row->msgContent, "[图片]");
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

  // The same message again, delivered later: no row, no announcement, and the
  // conversation keeps its preview, time and count.
  auto again = text("m-1", 7, "hello again", 1800000000);
  std::atomic<bool> handled{false};
  pipeline_->storeReceived(again, [&](bool) { handled = true; });
  ASSERT_TRUE(eventually([&] { return handled.load(); }));
  row = session(7, 0);
  ASSERT_TRUE(row);
  EXPECT_EQ(row->msgContent, "hello");
  EXPECT_EQ(row->modifyTime, 1700000000);
  EXPECT_EQ(row->unreadMsg, 1);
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

TEST_F(PipelineTest, OfflinePagesAreStoredOldestFirstAsTheyArrive) {
  ChatPostings posts({SVCHChatDbOperation::kLoadChatDataNotification, SVCHChatDbOperation::kNewMessageNotification});
  std::vector<bool> kept;
  std::mutex keptMutex;
  auto record = [&](bool k) {
    std::lock_guard lock(keptMutex);
    kept.push_back(k);
  };
  pipeline_->storeOfflinePage({text("o-3", 7, "third", 300), text("o-2", 7, "second", 200)}, 1, false, record);
  ASSERT_TRUE(eventually([&] {
    std::lock_guard lock(keptMutex);
    return kept.size() == 1;
  }));
  // On disk before the page is reported kept, without waiting for the last reply.
  EXPECT_EQ(scalar("select autoID from t_message_data_1 where msgID='o-2'"), 1);
  EXPECT_EQ(scalar("select autoID from t_message_data_1 where msgID='o-3'"), 2);
  pipeline_->storeOfflinePage({text("o-4", 7, "fourth", 400), text("o-2", 7, "second", 200)}, 0, false, record);
  ASSERT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kLoadChatDataNotification));
  EXPECT_TRUE(posts.heard(SVCHChatDbOperation::kNewMessageNotification).empty());
  EXPECT_EQ(kept, (std::vector<bool>{true, true}));
  EXPECT_EQ(scalar("select count(*) from t_message_data_1"), 3);
  // The repeated o-2 was counted once; the preview is the last message handed over.
  EXPECT_EQ(session(7, 0)->unreadMsg, 3);
  EXPECT_EQ(session(7, 0)->msgContent, "fourth");

  // The group query's last reply hands over even an empty gathering; the
  // personal one does not.
  pipeline_->peosonMessageArray({}, 0);
  pipeline_->classMessageArray({}, 0);
  ASSERT_TRUE(posts.pumpUntil(SVCHChatDbOperation::kLoadChatDataNotification, 2));
  rt::RunLoop::main().drain();
  EXPECT_EQ(posts.heard(SVCHChatDbOperation::kLoadChatDataNotification).size(), 2u);
}

// Relation names are looked up once per sender and conversation in a store
// step; names that cannot tell their version are looked up again at the next
// step, names that can are kept until it moves. Either way a rename reaches
// the messages stored after it.
struct CountingNames : ChatRelationNames {
  std::atomic<int> senders{0}, conversations{0};
  std::mutex mutex;  // guards name and stamp
  std::string name = "Ann";
  std::optional<int> stamp;  // nothing: no version
  void rename(std::string to, std::optional<int> newStamp) {
    std::lock_guard lock(mutex);
    name = std::move(to);
    stamp = newStamp;
  }
  std::string current() {
    std::lock_guard lock(mutex);
    return name;
  }
  std::string senderName(int32_t, int32_t from, int32_t) override {
    ++senders;
    return current() + "-" + std::to_string(from);
  }
  std::optional<Party> conversation(int32_t, int32_t id) override {
    ++conversations;
    return Party{current() + "@" + std::to_string(id), ""};
  }
  std::optional<std::string> version() override {
    std::lock_guard lock(mutex);
    if (!stamp) return std::nullopt;
    return std::to_string(*stamp);
  }
};

TEST_F(PipelineTest, RelationNamesAreLookedUpOncePerStepAndKeptOnlyWhileTheirVersionHolds) {
  for (const bool versioned : {false, true}) {
    SCOPED_TRACE(versioned ? "with a version" : "without a version");
    auto names = std::make_shared<CountingNames>();
    names->rename("Ann", versioned ? std::optional<int>(1) : std::nullopt);
    ChatRelationNames::install(names);
    const int32_t first = versioned ? 17 : 7;  // three senders of their own per round
    const std::string prefix = versioned ? "v-" : "n-";
    std::atomic<int> kept{0};
    auto store = [&](std::vector<std::shared_ptr<SVChatMessaegModel>> page) {
      const int before = kept;
      pipeline_->storeOfflinePage(page, 1, false, [&](bool ok) { kept += ok ? 1 : 0; });
      return eventually([&] { return kept == before + 1; });
    };
    std::vector<std::shared_ptr<SVChatMessaegModel>> page;
    for (int i = 0; i < 30; ++i) page.push_back(text(prefix + std::to_string(i), first + i % 3, "hello", 100 + i));
    ASSERT_TRUE(store(page));
    EXPECT_EQ(names->senders, 3);
    EXPECT_EQ(names->conversations, 3);
    auto middle = session(first + 1, 0);
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->userName, "Ann@" + std::to_string(first + 1));
    auto named = [&](const std::string& who) {
      return scalar("select count(*) from t_message_data_" + std::to_string(middle->autoID) + " where userName='" +
                    who + "-" + std::to_string(first + 1) + "'");
    };
    EXPECT_EQ(named("Ann"), 10);

    // A later step from the same sender.
    ASSERT_TRUE(store({text(prefix + "30", first + 1, "again", 200)}));
    EXPECT_EQ(names->senders, versioned ? 3 : 4);
    EXPECT_EQ(named("Ann"), 11);

    names->rename("Bea", versioned ? std::optional<int>(2) : std::nullopt);
    ASSERT_TRUE(store({text(prefix + "31", first + 1, "renamed", 300)}));
    EXPECT_EQ(names->senders, versioned ? 4 : 5);
    EXPECT_EQ(named("Bea"), 1);
  }
  ChatRelationNames::install(nullptr);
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

// The root operation writes a send result into the stored row through the
// installed chat store: the id, the status and the time, never the content.
TEST_F(PipelineTest, SendResultsChangeOnlyTheIdStatusAndTimeOfTheStoredRow) {
  auto conversation = std::make_shared<SessionHistory>();
  conversation->userId = 8001;
  (void)conversation->toInsertSql();
  auto row = std::make_shared<MessageData>();
  row->sessionID = conversation->autoID;
  row->contentType = 2;
  row->msgSendStatus = 3;
  row->creatTime = 1700000000;
  row->chatMsgMediaInfo.strMediaName = "mediaCache/42--2026-12-12-10-00-00";
  row->chatMsgMediaInfo.lMediaDuration = 7;
  ASSERT_EQ(row->addMessageData(), 1);

  // The IM model of a failed upload carries no file name.
  auto voice = SVMediaChatMessageModel::create(2);
  voice->setToUserID(8001);
  voice->uniqueID = 1;
  ChatPostings posts({"changeSendSuccessedStatus", "changeSendfailStatus"});
  SVTcpRootOperation::sharedRootOperation()->sendChatMessageFailed(voice, 3);
  ASSERT_TRUE(posts.pumpUntil("changeSendfailStatus"));
  auto stored = std::dynamic_pointer_cast<MessageData>(db_->queryMessageDataWithAutoID(1, 1));
  stored->dataToObject();
  EXPECT_EQ(stored->msgSendStatus, 2);
  EXPECT_EQ(stored->creatTime, 1700000000);
  EXPECT_EQ(stored->chatMsgMediaInfo.strMediaName, "mediaCache/42--2026-12-12-10-00-00");

  voice->setMessageID("srv-5");
  voice->setCreateTime(1700000500.5);
  SVTcpRootOperation::sharedRootOperation()->sendChatMessageSuccessed(voice);
  ASSERT_TRUE(posts.pumpUntil("changeSendSuccessedStatus"));
  auto posted = std::dynamic_pointer_cast<MessageData>(posts.heard("changeSendSuccessedStatus")[0].object);
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->msgID, "srv-5");
  EXPECT_EQ(posted->msgSendStatus, 1);
  EXPECT_EQ(posted->creatTime, 1700000500);
  EXPECT_EQ(posted->chatMsgMediaInfo.strMediaName, "mediaCache/42--2026-12-12-10-00-00");
  EXPECT_EQ(posted->chatMsgMediaInfo.lMediaDuration, 7);

  // A result for a row that is not there posts without a row.
  voice->uniqueID = 9;
  SVTcpRootOperation::sharedRootOperation()->sendChatMessageSuccessed(voice);
  ASSERT_TRUE(posts.pumpUntil("changeSendSuccessedStatus", 2));
  EXPECT_EQ(posts.heard("changeSendSuccessedStatus")[1].object, nullptr);
}

// A write that fails is tried again and then reported: nothing of the
// hand-over is stored, and a later one is stored normally.
TEST_F(PipelineTest, AFailedWriteIsReportedNotKeptAndStoresNothingOfItsBatch) {
  pipeline_->insertNewMessagesWithArray(text("ok-1", 7, "first"));
  ASSERT_TRUE(eventually([&] { return scalar("select count(*) from t_message_data_1") == 1; }));
  {
    SQLiteConnection raw(file());
    ASSERT_TRUE(raw.open());
    ASSERT_TRUE(raw.executeUpdate(
        "CREATE TRIGGER chat_test_fail BEFORE UPDATE ON t_session_history WHEN NEW.msgContent = 'boom' "
        "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
  }
  struct Outcome {
    std::mutex mutex;
    std::vector<std::string> heard;
  };
  auto outcome = std::make_shared<Outcome>();
  auto report = [outcome](std::string name) {
    return [outcome, name](bool kept) {
      std::lock_guard lock(outcome->mutex);
      outcome->heard.push_back(name + (kept ? ":kept" : ":refused"));
    };
  };
  pipeline_->storeOfflinePage({text("p-1", 8, "page"), text("p-2", 7, "boom")}, 3, false, report("page"));
  ASSERT_TRUE(pipeline_->waitUntilIdle(std::chrono::seconds(5)));
  pipeline_->storeReceived(text("ok-2", 7, "second"), report("live"));
  ASSERT_TRUE(pipeline_->waitUntilIdle(std::chrono::seconds(5)));
  {
    std::lock_guard lock(outcome->mutex);
    EXPECT_EQ(outcome->heard, (std::vector<std::string>{"page:refused", "live:kept"}));
  }
  EXPECT_FALSE(session(8, 0));  // the whole page was rolled back
  EXPECT_EQ(scalar("select count(*) from t_message_data_1"), 2);
  EXPECT_EQ(scalar("select count(*) from t_message_data_1 where msgID='p-2'"), 0);
  EXPECT_EQ(session(7, 0)->unreadMsg, 2);
}

}  // namespace
