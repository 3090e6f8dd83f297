#include "chat/store/SVChatDB.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "chat/store/SVCHChatDbOperation.h"
#include "im/root/SVTcpRootOperation.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/storage/KeyedArchiver.h"
#include "tests/chat/store/ChatStoreTestSupport.h"

namespace {

// The archived content of a text message reading "kept".
std::string keptArchive() {
  auto model = std::make_shared<SVChatMsgTextInfoModel>();
  model->strContent = "kept";
  return rt::KeyedArchiver::archivedData(model);
}

class SVChatDBTest : public ChatStoreFixture {
 protected:
  std::shared_ptr<SessionHistory> conversation(int32_t userId, int32_t type, int32_t unread = 0, int64_t modify = 1) {
    auto row = std::make_shared<SessionHistory>();
    row->userId = userId;
    row->sessionType = type;
    row->unreadMsg = unread;
    row->modifyTime = modify;
    (void)row->toInsertSql();
    return row;
  }
  std::shared_ptr<MessageData> message(int32_t sessionId, const std::string& msgID, int32_t contentType = 0) {
    auto row = std::make_shared<MessageData>();
    row->sessionID = sessionId;
    row->msgID = msgID;
    row->contentType = contentType;
    row->msgContent = "hi " + msgID;
    row->creatTime = 1700000000;
    return row;
  }
};

TEST_F(SVChatDBTest, CreateUserMakesThePerUserFileAndAddsMissingColumns) {
  EXPECT_TRUE(std::filesystem::exists(file()));
  EXPECT_TRUE(tableExists("t_session_history"));
  EXPECT_TRUE(tableExists("t_mediaMessage"));

  // A file of an older version: t_session_history without isHidden.
  {
    SQLiteConnection db(file());
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.executeUpdate("drop table t_session_history"));
    ASSERT_TRUE(db.executeUpdate("create table t_session_history (autoID integer primary key autoincrement,userId "
                                 "integer,sessionType integer,unreadMsg integer,modifyTime long)"));
  }
  ASSERT_TRUE(db_->createUser(kUser));
  EXPECT_EQ(scalar("select count(*) from pragma_table_info('t_session_history') where name='isHidden'"), 1);
}

TEST_F(SVChatDBTest, MessagesAreStoredOncePerMessageIdAndReadBackWithTheirContent) {
  auto session = conversation(7, 0);
  ASSERT_EQ(session->autoID, 1);

  auto first = message(1, "m-1", 6);
  first->chatLocation.strLebel = "Home's \"gate\"";
  first->chatLocation.dLatitude = 31.5;
  EXPECT_EQ(first->addMessageData(), 1);
  EXPECT_EQ(message(1, "m-1")->addMessageData(), 0) << "same message id again";
  EXPECT_EQ(message(1, "")->addMessageData(), 2);
  EXPECT_EQ(message(1, "")->addMessageData(), 3) << "empty ids are never duplicates";
  EXPECT_EQ(message(99, "m-2")->addMessageData(), 0) << "no table for that conversation";

  auto page = db_->queryLastMessageWithAutoID(0, 1, 0);
  ASSERT_TRUE(page);
  ASSERT_EQ(page->size(), 3u);
  auto newest = std::dynamic_pointer_cast<MessageData>(page->back());
  EXPECT_EQ(newest->autoID, 1);
  EXPECT_EQ(newest->isRead, 0);
  EXPECT_EQ(newest->chatLocation.strLebel, "Home's \"gate\"");

  auto one = std::dynamic_pointer_cast<MessageData>(db_->queryMessageDataWithAutoID(1, 1));
  ASSERT_TRUE(one);
  EXPECT_EQ(one->msgID, "m-1");
  one->msgSendStatus = 2;
  EXPECT_TRUE(db_->updateMessage(one));
  EXPECT_EQ(scalar("select msgSendStatus from t_message_data_1 where autoID=1"), 2);
  EXPECT_EQ(db_->queryMessageDataWithAutoID(1, 42), nullptr);
  EXPECT_EQ(db_->getMessageTotalPages(2, 1), 2);
}

TEST_F(SVChatDBTest, TheFileIsKeptInWalWithTheIndexesTheLookupsNeed) {
  EXPECT_EQ(scalar("select count(*) from pragma_journal_mode where journal_mode='wal'"), 1);
  for (const char* index : {"t_session_history_pair", "t_session_history_recent", "t_mediaMessage_super"}) {
    EXPECT_EQ(scalar(std::string("select count(*) from sqlite_master where type='index' and name='") + index + "'"),
                     1)
        << index;
  }
  conversation(7, 0);
  EXPECT_EQ(scalar("select count(*) from sqlite_master where type='index' and name='t_message_data_1_msgID'"), 1);
  // A message table of an older file gets its index at the next login; its
  // definition stays as it was.
  {
    SQLiteConnection db(file());
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.executeUpdate(MessageData::createTableSqlForSession(5)));
  }
  ASSERT_TRUE(db_->createUser(kUser));
  EXPECT_EQ(scalar("select count(*) from sqlite_master where type='index' and name='t_message_data_5_msgID'"), 1);
  EXPECT_EQ(scalar("select count(*) from pragma_table_info('t_message_data_5')"), 23);
}

TEST_F(SVChatDBTest, AnUpdateOfARowThatIsNotThereReportsFailure) {
  conversation(7, 0);
  auto missing = message(1, "m-1");
  missing->autoID = 12;
  EXPECT_FALSE(db_->updateMessage(missing));
  auto noTable = message(99, "m-1");
  noTable->autoID = 1;
  EXPECT_FALSE(db_->updateMessage(noTable));
}

TEST_F(SVChatDBTest, DeletingConversationsTakesEveryMessageTableOfThem) {
  for (int i = 0; i < 55; ++i) conversation(1000 + i, 0, 0, 100 + i);  // 55 > the recent list's 50
  auto hidden = conversation(2000, 1);
  ASSERT_TRUE(db_->executeUpdata("update t_session_history set isHidden=1 where userId=2000"));
  auto group = conversation(3000, 1);
  EXPECT_EQ(scalar("select count(*) from sqlite_master where type='table' and name like 't_message_data_%'"), 57);

  // By pair: the row and its table.
  EXPECT_TRUE(db_->deleteSessionByUIdAndSessType(3000, 1));
  EXPECT_FALSE(tableExists("t_message_data_" + std::to_string(group->autoID)));
  EXPECT_EQ(scalar("select count(*) from t_session_history where userId=3000"), 0);
  // By row id; 0 changes nothing.
  EXPECT_FALSE(db_->dropMessageAndSessionDataWithSessionId(0));
  EXPECT_TRUE(db_->dropMessageAndSessionDataWithSessionId(1));
  EXPECT_FALSE(tableExists("t_message_data_1"));
  EXPECT_EQ(scalar("select count(*) from t_session_history where autoID=1"), 0);

  // Clearing all chats leaves no message table, hidden or beyond the list.
  EXPECT_TRUE(db_->dropAllMessageHistory());
  EXPECT_EQ(scalar("select count(*) from sqlite_master where type='table' and name like 't_message_data_%'"), 0);
  EXPECT_EQ(scalar("select count(*) from t_session_history"), 0);
  EXPECT_FALSE(tableExists("t_message_data_" + std::to_string(hidden->autoID)));
}

TEST_F(SVChatDBTest, ABatchOfReceivedMessagesIsOneTransactionWithOneWritePerConversation) {
  auto incoming = [](int32_t kind, int32_t counterpart, const std::string& id, int32_t type, const std::string& text,
                     int64_t time) {
    auto row = std::make_shared<MessageData>();
    row->msgID = id;
    row->contentType = type;
    row->msgContent = text;
    row->creatTime = time;
    return SVChatDB::Incoming{row, kind, counterpart, std::nullopt};
  };
  std::vector<SVChatDB::Incoming> batch = {
      incoming(0, 7, "a", 0, "one", 10), incoming(0, 7, "b", -1, "info", 11), incoming(1, 500, "c", 0, "g", 12),
      incoming(0, 7, "a", 0, "again", 13)};
  auto result = db_->storeIncoming(batch);
  ASSERT_TRUE(result.committed);
  EXPECT_EQ(result.stored, (std::vector<bool>{true, true, true, false}));
  ASSERT_EQ(result.sessions.size(), 2u);
  auto friendRow = std::dynamic_pointer_cast<SessionHistory>(db_->getSessionHisByUIdAndSessType(7, 0));
  ASSERT_TRUE(friendRow);
  // The row shows its last new message; the duplicate moves nothing, the
  // information line adds no count.
  EXPECT_EQ(friendRow->unreadMsg, 1);
  EXPECT_EQ(friendRow->msgContent, "info");
  EXPECT_EQ(friendRow->modifyTime, 11);
  EXPECT_EQ(scalar("select msgSendStatus from t_message_data_1 where msgID='b'"), 1);
  EXPECT_EQ(batch[2].message->sessionID, 2);

  // A hidden conversation is shown again by its next message.
  ASSERT_TRUE(db_->executeUpdata("update t_session_history set isHidden=1 where userId=500"));
  ASSERT_TRUE(db_->storeIncoming({incoming(1, 500, "d", 0, "back", 14)}).committed);
  EXPECT_EQ(scalar("select isHidden from t_session_history where userId=500"), 0);
  EXPECT_EQ(db_->unreadTotal(), 3);

  // Old messages delivered again later (a server that serves its waiting
  // messages once more) leave the rows as they were, a newer preview
  // included, and no conversation is reported changed.
  ASSERT_TRUE(db_->storeIncoming({incoming(0, 7, "e", 0, "newest", 20)}).committed);
  ASSERT_TRUE(db_->executeUpdata("update t_session_history set isHidden=1 where userId=500"));
  auto again = db_->storeIncoming({incoming(0, 7, "a", 0, "one", 30), incoming(1, 500, "c", 0, "g", 31)});
  ASSERT_TRUE(again.committed);
  EXPECT_EQ(again.stored, (std::vector<bool>{false, false}));
  EXPECT_TRUE(again.sessions.empty());
  friendRow = std::dynamic_pointer_cast<SessionHistory>(db_->getSessionHisByUIdAndSessType(7, 0));
  ASSERT_TRUE(friendRow);
  EXPECT_EQ(friendRow->msgContent, "newest");
  EXPECT_EQ(friendRow->modifyTime, 20);
  EXPECT_EQ(friendRow->unreadMsg, 2);
  EXPECT_EQ(scalar("select isHidden from t_session_history where userId=500"), 1);
}

TEST_F(SVChatDBTest, AReceivedBatchKeepsEveryValueAndAFailedInsertKeepsNothingOfIt) {
  auto incoming = [](int32_t counterpart, const std::string& id, const std::string& text) {
    auto row = std::make_shared<MessageData>();
    row->msgID = id;
    row->userId = counterpart;
    row->userName = "O'Brien";
    row->msgType = 1001;
    row->msgContent = text;
    row->creatTime = 5'000'000'000LL;
    row->machineRoom = "r1";
    row->chatMsgTextInfo.strContent = text;
    row->dMsgContentData = row->objectToData();
    return SVChatDB::Incoming{row, 0, counterpart, std::nullopt};
  };
  // A conversation row whose table is missing gets it (with its index).
  ASSERT_TRUE(db_->executeUpdata("insert into t_session_history(userId,sessionType,unreadMsg) values(7,0,0)"));
  ASSERT_FALSE(tableExists("t_message_data_1"));
  auto first = incoming(7, "a", "你好");
  ASSERT_TRUE(db_->storeIncoming({first}).committed);
  EXPECT_EQ(scalar("select count(*) from sqlite_master where name='t_message_data_1_msgID'"), 1);
  EXPECT_EQ(scalar("select count(*) from t_message_data_1 where msgID='a' and sessionID=1 and userId=7 and "
                   "userName='O''Brien' and msgType=1001 and contentType=0 and msgContent='你好' and mediaUrl='' and "
                   "creatTime=5000000000 and msgSendStatus=1 and msgRect is null and machineRoom='r1' and "
                   "isRead=0 and fromappid=0"),
            1);
  auto stored = std::dynamic_pointer_cast<MessageData>(db_->queryMessageDataWithAutoID(1, first.message->autoID));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->dMsgContentData, first.message->dMsgContentData);

  // A refused insert rolls back the whole batch; the next batch stores.
  {
    SQLiteConnection raw(file());
    ASSERT_TRUE(raw.open());
    ASSERT_TRUE(raw.executeUpdate(
        "CREATE TRIGGER chat_test_fail BEFORE INSERT ON t_message_data_1 WHEN NEW.msgID = 'bad' "
        "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
  }
  std::vector<SVChatDB::Incoming> refused = {incoming(7, "b", "kept?"), incoming(7, "bad", "no"),
                                             incoming(8, "c", "new conversation")};
  auto result = db_->storeIncoming(refused);
  EXPECT_FALSE(result.committed);
  EXPECT_EQ(result.stored, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(refused[0].message->autoID, 0);
  EXPECT_EQ(scalar("select count(*) from t_message_data_1"), 1);
  EXPECT_FALSE(db_->getSessionHisByUIdAndSessType(8, 0));
  EXPECT_EQ(std::dynamic_pointer_cast<SessionHistory>(db_->getSessionHisByUIdAndSessType(7, 0))->unreadMsg, 1);

  ASSERT_TRUE(db_->storeIncoming({incoming(7, "b", "kept"), incoming(7, "a", "again")}).committed);
  EXPECT_EQ(scalar("select count(*) from t_message_data_1"), 2);
  EXPECT_EQ(std::dynamic_pointer_cast<SessionHistory>(db_->getSessionHisByUIdAndSessType(7, 0))->unreadMsg, 2);
}

// A batch makes its new conversations' tables before it stores any message;
// the tables and indexes it makes are those a conversation made on its own
// gets, and a batch over more conversations than it keeps statements for
// stores every message once.
TEST_F(SVChatDBTest, ABatchOfManyNewConversationsMakesTheTablesOneConversationGets) {
  auto single = conversation(1, 0);
  ASSERT_EQ(single->autoID, 1);
  constexpr int kConversations = 300;
  auto batchOf = [](const std::string& prefix) {
    std::vector<SVChatDB::Incoming> batch;
    for (int i = 0; i < kConversations; ++i) {
      auto row = std::make_shared<MessageData>();
      row->msgID = prefix + std::to_string(i);
      row->msgContent = "first";
      row->creatTime = 1700000000 + i;
      batch.push_back({row, 0, 1000 + i, std::nullopt});
    }
    return batch;
  };
  // The batch raises the store's page cache while it makes the tables and
  // gives it back after.
  auto cacheSize = [&] {
    int64_t size = 0;
    db_->executeQuery("PRAGMA cache_size", [&](bool hasRow, const SQLiteResultSet* row) {
      if (hasRow) size = row->longLongIntForColumn("cache_size");
    });
    return size;
  };
  const int64_t cacheBefore = cacheSize();
  ASSERT_NE(cacheBefore, 0);
  auto result = db_->storeIncoming(batchOf("m"));
  ASSERT_TRUE(result.committed);
  EXPECT_EQ(result.stored, std::vector<bool>(kConversations, true));
  EXPECT_EQ(scalar("select count(*) from t_session_history"), kConversations + 1);
  EXPECT_EQ(cacheSize(), cacheBefore);

  // Each table's and index's definition, its number replaced, is the single one's.
  SQLiteConnection raw(file());
  ASSERT_TRUE(raw.open());
  auto definitions = [&](int id) {
    const std::string table = "t_message_data_" + std::to_string(id);
    std::vector<std::string> out;
    auto rows = raw.executeQuery("select type, name, tbl_name, sql from sqlite_master where tbl_name = ? order by name",
                                 {table});
    while (rows && rows->next()) {
      std::string line;
      for (const char* column : {"type", "name", "tbl_name", "sql"}) {
        std::string value = rows->stringForColumn(column).value_or("");
        for (auto at = value.find(table); at != std::string::npos; at = value.find(table, at + 1)) {
          value.replace(at, table.size(), "t_message_data_N");
        }
        line += value + "|";
      }
      out.push_back(line);
    }
    return out;
  };
  const auto expected = definitions(1);
  ASSERT_EQ(expected.size(), 2u);
  for (int id : {2, 150, kConversations + 1}) EXPECT_EQ(definitions(id), expected) << id;
  raw.close();

  // Again over every conversation: the first ids are duplicates, the new ones stored.
  auto again = batchOf("m");
  auto more = batchOf("n");
  again.insert(again.end(), more.begin(), more.end());
  result = db_->storeIncoming(again);
  ASSERT_TRUE(result.committed);
  EXPECT_EQ(std::count(result.stored.begin(), result.stored.end(), true), kConversations);
  EXPECT_EQ(scalar("select count(*) from t_message_data_2"), 2);
  EXPECT_EQ(scalar("select count(*) from t_message_data_" + std::to_string(kConversations + 1)), 2);
}

TEST_F(SVChatDBTest, ConversationTogglesChangeEveryRowOfTheirPair) {
  auto row = conversation(7, 0, 5, 100);
  conversation(8, 0, 2, 100);
  auto column = [&](const std::string& name) {
    return scalar("select " + name + " from t_session_history where userId=7 and sessionType=0");
  };
  // Hiding a pinned conversation with unread messages also unpins it and clears the count.
  ASSERT_TRUE(db_->executeUpdata("update t_session_history set institutionId=1 where userId=7"));
  row->institutionId = 1;
  EXPECT_TRUE(row->hiddenInView());
  EXPECT_EQ(column("isHidden"), 1);
  EXPECT_EQ(column("unreadMsg"), 0);
  EXPECT_EQ(column("institutionId"), 0);
  // Pinning a hidden conversation shows it again in the same statement.
  EXPECT_TRUE(row->setOrCancelTopSession());
  EXPECT_EQ(column("institutionId"), 1);
  EXPECT_EQ(column("isHidden"), 0);
  EXPECT_TRUE(row->setOrCancelTopSession());
  EXPECT_EQ(column("institutionId"), 0);
  // Read / unread: to read leaves the stored time.
  ASSERT_TRUE(db_->executeUpdata("update t_session_history set modifyTime=100, unreadMsg=5 where userId=7"));
  row->unreadMsg = 5;
  EXPECT_TRUE(row->readOrUnReadSeesion());
  EXPECT_EQ(column("unreadMsg"), 0);
  EXPECT_EQ(column("modifyTime"), 100);
  EXPECT_TRUE(row->readOrUnReadSeesion());
  EXPECT_EQ(column("unreadMsg"), 1);
  EXPECT_GT(column("modifyTime"), 100);
  // A name with quotes stays a value.
  row->userName = "O'Brien\"); drop table t_session_history; --";
  row->avatar = "http://a/b.png";
  EXPECT_TRUE(row->updateUNameAndAvatar());
  auto stored = std::dynamic_pointer_cast<SessionHistory>(db_->getSessionHisByUIdAndSessType(7, 0));
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->userName, row->userName);
  EXPECT_TRUE(row->clearSessionHistory());
  EXPECT_EQ(scalar("select count(*) from t_session_history where userId=7 and msgContent is null"), 1);
  EXPECT_EQ(scalar("select unreadMsg from t_session_history where userId=8"), 2) << "another pair is untouched";
}

// A conversation begun before the relation lists arrived (no name, or its
// peer's id) takes a relation's name; a named one keeps its own.
TEST_F(SVChatDBTest, AnUnnamedConversationTakesARelationsNameAndANamedOneKeepsItsOwn) {
  conversation(7, 0);
  auto byId = conversation(8, 0);
  byId->userName = "8";
  byId->avatar = "http://a/own.png";
  ASSERT_TRUE(byId->updateUNameAndAvatar());
  auto named = conversation(9, 0);
  named->userName = "林老师";
  ASSERT_TRUE(named->updateUNameAndAvatar());
  const struct {
    int userId;
    const char* offered;
    bool changed;
    const char* name;
    const char* avatar;
  } cases[] = {
      {7, "", false, "", ""},  // no name to give
      {7, "王小明", true, "王小明", "http://a/offered.png"},
      {8, "王妈妈", true, "王妈妈", "http://a/own.png"},  // its own avatar stays
      {9, "teacher", false, "林老师", ""},
      {10, "nobody", false, nullptr, nullptr},  // no such conversation
  };
  // The recent list, perhaps shown before the name came, hears of each renaming.
  int announced = 0;
  const int observer = 0;
  rt::NotificationCenter::defaultCenter().addObserver(&observer, SessionHistory::kChangeNotification, nullptr,
                                                      [&](const rt::Notification&) { ++announced; });
  rt::RunLoop::main().drain();
  for (const auto& c : cases) {
    announced = 0;
    EXPECT_EQ(db_->nameUnnamedSession(c.userId, 0, c.offered, "http://a/offered.png"), c.changed) << c.userId;
    rt::RunLoop::main().drain();
    EXPECT_EQ(announced, c.changed ? 1 : 0) << c.userId;
    auto stored = std::dynamic_pointer_cast<SessionHistory>(db_->getSessionHisByUIdAndSessType(c.userId, 0));
    if (!c.name) {
      EXPECT_FALSE(stored);
      continue;
    }
    ASSERT_TRUE(stored) << c.userId;
    EXPECT_EQ(stored->userName, c.name) << c.userId;
    EXPECT_EQ(stored->avatar, c.avatar) << c.userId;
  }
  rt::NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(SVChatDBTest, RecentListIsCappedWhileTheUnreadTotalCountsEveryConversation) {
  for (int i = 0; i < 55; ++i) conversation(1000 + i, 0, 1, 100 + i);
  conversation(2000, 0, 9, 999);  // hidden below
  conversation(3000, 7, 4, 999);  // subscription
  ASSERT_TRUE(db_->executeUpdata("update t_session_history set isHidden=1 where userId=2000"));

  auto recent = db_->getSessionHisByUIdAndSessType();
  ASSERT_TRUE(recent);
  EXPECT_EQ(recent->size(), 50u);
  EXPECT_EQ(std::dynamic_pointer_cast<SessionHistory>(recent->front())->userId, 3000);
  EXPECT_EQ(db_->getAllVisibleSessionHistory().size(), 56u);
  EXPECT_EQ(SVTcpRootOperation::unreadTotal(), 55);
}

TEST_F(SVChatDBTest, ClassConversationsBelowTheThresholdAreHidden) {
  conversation(69999999, 4);
  conversation(70000000, 4);
  conversation(5, 1);
  EXPECT_TRUE(SVSqliteMgr::sharedInstance()->chatStore()->deleteClassSessionByType(4));
  EXPECT_EQ(scalar("select isHidden from t_session_history where userId=69999999"), 1);
  EXPECT_EQ(scalar("select isHidden from t_session_history where userId=70000000"), 0);
  EXPECT_EQ(scalar("select isHidden from t_session_history where userId=5"), 0);
}

class MigrationTest : public SVChatDBTest {
 protected:
  // The older layout: kind-1 conversations 7 and 9 and a kind-2 one, all
  // messages in the one table t_message_data.
  void writeOlderFile(const std::vector<std::pair<int, std::string>>& messages) {
    SQLiteConnection db(file());
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.executeUpdate(MessageData::kOldTableSql));
    for (int id : {7, 9, 11}) {
      ASSERT_TRUE(db.executeUpdate("insert into t_session_history(autoID,userId,sessionType,modifyTime) values(?,?,?,?)",
                                   {id, 100 + id, id == 11 ? 2 : 1, id}));
    }
    for (const auto& [session, msgID] : messages) {
      ASSERT_TRUE(db.executeUpdate(
          "insert into t_message_data(msgID,sessionID,contentType,msgContent,msgContentData) values(?,?,0,?,?)",
          {msgID, session, "text " + msgID, keptArchive()}));
    }
  }
};

TEST_F(MigrationTest, MovesTheOlderSingleTableToOneTablePerConversation) {
  writeOlderFile({{7, "a"}, {7, "b"}, {7, "c"}, {9, "d"}, {9, "e"}, {11, "f"}});
  auto store = SVSqliteMgr::sharedInstance()->chatStore();
  ASSERT_TRUE(store->shouldBeginDataMerge());

  std::vector<bool> completions;
  store->startLowerVersionDataMergeCompleteBlock([&](bool copied) {
    completions.push_back(copied);
    if (copied) store->dropLowerVersionDatabase();
  });
  EXPECT_EQ(completions, std::vector<bool>{true});
  EXPECT_FALSE(store->shouldBeginDataMerge());
  EXPECT_EQ(scalar("select count(*) from t_session_history"), 2);
  EXPECT_EQ(scalar("select count(*) from t_session_history where sessionType=0"), 2);
  EXPECT_EQ(scalar("select userId from t_session_history where autoID=1"), 107);
  EXPECT_EQ(scalar("select count(*) from t_message_data_1 where sessionID=1"), 3);
  EXPECT_EQ(scalar("select count(*) from t_message_data_2 where sessionID=2"), 2);
  auto copied = std::dynamic_pointer_cast<MessageData>(db_->queryMessageDataWithAutoID(1, 1));
  ASSERT_TRUE(copied);
  copied->dataToObject();
  EXPECT_EQ(copied->chatMsgTextInfo.strContent, "kept") << "the old blob is carried over";
}

TEST_F(MigrationTest, RepeatedMessageIdsAreCopiedOnceAndAnEmptyCopyRunsOnlyOnce) {
  writeOlderFile({{7, "a"}, {7, "a"}});
  auto store = SVSqliteMgr::sharedInstance()->chatStore();
  bool flag = false;
  store->startLowerVersionDataMergeCompleteBlock([&](bool copied) { flag = copied; });
  EXPECT_TRUE(flag);
  EXPECT_EQ(scalar("select count(*) from t_message_data_1"), 1);

  // An older table with nothing to copy is dropped by the migration itself.
  {
    SQLiteConnection db(file());
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.executeUpdate("drop table t_message_data"));
    ASSERT_TRUE(db.executeUpdate(MessageData::kOldTableSql));
  }
  ASSERT_TRUE(store->shouldBeginDataMerge());
  int calls = 0;
  store->startLowerVersionDataMergeCompleteBlock([&](bool copied) {
    ++calls;
    flag = copied;
  });
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(flag);
  EXPECT_FALSE(store->shouldBeginDataMerge());
}

TEST(SVChatDBUnbound, AnswersFailureValuesBeforeAnyUser) {
  auto db = SVChatDB::shareChatDB();
  EXPECT_FALSE(db->shouldBeginDataMerge());
  EXPECT_FALSE(db->deleteClassSessionByType(4));
  EXPECT_EQ(db->getSessionHisByUIdUserTypeToSeddionId(1, 0), 0);
  EXPECT_FALSE(db->getSessionHisByUIdAndSessType().has_value());
  // Without the chat area installed the facade's stand-in answers failure too.
  EXPECT_FALSE(SVSqliteMgr::sharedInstance()->chatStore()->shouldBeginDataMerge());
}

}  // namespace
