/*
 * Exercises the store that keeps notices, favourites and shake results in one SQLite file per
 * user. The fixture binds user 1001 first; rows then go in through the store or through their own
 * toInsertSql, and the tests follow them through queries, updates, counts and deletes. Other tests
 * check the change notification across threads, the upgrade of an older file, and what binding
 * with an empty id does. Where a query returns an optional list, no match is expected as nullopt,
 * not as an empty list.
 */
#include "foundation/store/SVOtherDB.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

// The id appears twice in the default layout: 1001 gives database/1001/other_1001.sqlite. It does
// not apply after setDirectory, which drops the folder per user.
std::filesystem::path otherFile(const std::string& userId) {
  return rt::Home::shared().documents() / "database" / userId / ("other_" + userId + ".sqlite");
}

// The sender is pasted into the JSON text unescaped, so it must contain no quote or backslash. The
// title also forms the msgID, so different titles give different ids.
SVNotification notice(int msgType, const std::string& title, const std::string& sender) {
  SVNotification n;
  n.msgID = "m-" + title;
  n.msgType = msgType;
  n.msgTitle = title;
  n.sendUserInfo = R"([{"userName":")" + sender + R"(","userId":1}])";
  return n;
}

class SVOtherDBTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(store_->createUser("1001")); }
  std::shared_ptr<SVOtherDB> store_ = SVOtherDB::shareOtherDB();
};

// Pins the SQL character by character, spaces included, so any edit to these texts has to be made
// here too.
TEST_F(SVOtherDBTest, TablesAndTriggerAreTheExactTexts) {
  EXPECT_EQ(SVNotification::kCreateTableSql,
            std::string("create table if not exists t_notification(autoID integer primary key "
                        "autoincrement,msgID varchar(50),msgType integer,msgTitle "
                        "varchar(500),msgDesc varchar(1000),msgTime varchar(500),sendUserInfo "
                        "varchar(500),receiveUserInfo varchar(1000),isRead integer "
                        "default(0),msgUrl varchar(100),isDeal integer default(5),lastReadTag "
                        "integer default(1) ,reserve varchar(500));"));
  // A new table already has both of these columns; the alter statements matter for a file whose
  // table was created without them.
  EXPECT_EQ(
      SVNotification().accessorySql(),
      (std::vector<std::string>{"alter table t_notification add reserve varchar(500)",
                                "alter table t_notification add lastReadTag integer default(1)"}));
  EXPECT_EQ(Favorite::kCreateTriggerSql,
            std::string("create trigger if not exists default_order after insert on t_favorite for "
                        "each row begin update t_favorite set orderNumber = new.autoID where "
                        "autoID=new.autoID; end "));
  EXPECT_EQ(ShakeInfo().accessorySql(), std::vector<std::string>{});

  // SQLite does not keep a CREATE statement exactly as given, for instance it drops "if not
  // exists", so the expected texts go through storedForm before the comparison.
  auto schema = store_test::schemaOf(otherFile("1001"));
  EXPECT_EQ(schema["t_notification"], store_test::storedForm(SVNotification::kCreateTableSql));
  EXPECT_EQ(schema["t_favorite"], store_test::storedForm(Favorite::kCreateTableSql));
  EXPECT_EQ(schema["t_shake_shake"], store_test::storedForm(ShakeInfo::kCreateTableSql));
  EXPECT_EQ(schema["default_order"], store_test::storedForm(Favorite::kCreateTriggerSql));
}

TEST_F(SVOtherDBTest, NoticesKeepTheirStateAndCountsFollowIt) {
  EXPECT_EQ(store_->getLastUnreadCount(), 0);
  EXPECT_EQ(store_->getLastNotificationMsgTitle(), std::nullopt);
  // In the fresh table these rows get autoID 1, 2 and 3 with the kinds 3, 5 and 3, which the
  // numbers below depend on.
  ASSERT_TRUE(store_->insertIntoDatabase(notice(3, "加好友", "小明")));
  ASSERT_TRUE(store_->insertIntoDatabase(notice(5, "入群", "小红")));
  ASSERT_TRUE(store_->insertIntoDatabase(notice(3, "再加", "小刚")));

  auto first = store_->getRecoredWithAutoID(1);
  ASSERT_NE(first, nullptr);
  // The notice set none of these three, and the values match the column defaults 0, 5 and 1.
  EXPECT_EQ(first->isRead, 0);
  EXPECT_EQ(first->isDeal, 5);
  EXPECT_EQ(first->lastReadTag, 1);

  auto kind3 = store_->getRecordeFromDatabaseWithType(3);
  ASSERT_TRUE(kind3.has_value());
  ASSERT_EQ(kind3->size(), 2u);
  // The newest row comes first: autoID 3 precedes autoID 1. The query over several kinds keeps the
  // same order.
  EXPECT_EQ((*kind3)[0]->msgTitle, "再加");
  EXPECT_EQ(store_->getRecordeFromDatabaseWithType(9), std::nullopt);
  auto oneKind = store_->getRecordeFromDatabaseWithTypeArr({5});
  ASSERT_EQ(oneKind.size(), 1u);
  auto bothKinds = store_->getRecordeFromDatabaseWithTypeArr({3, 5});
  ASSERT_EQ(bothKinds.size(), 3u);
  EXPECT_EQ(bothKinds[0]->autoID, 3);

  EXPECT_EQ(store_->getDatabaseRecordCount(), 3);
  EXPECT_EQ(store_->getLastUnReadCountWithType(3), 2);
  EXPECT_EQ(store_->getUnreadRecordCountWithTypes({3, 5}), 3);
  // An empty list of kinds counts nothing rather than everything.
  EXPECT_EQ(store_->getUnreadRecordCountWithTypes({}), 0);
  // The text joins the sender's name and the title of the latest row with a space.
  EXPECT_EQ(store_->getLastNotificationMsgTitle(), "小刚 再加");

  ASSERT_TRUE(store_->stampDatabaseRecordIsDealWith(2, 1));
  EXPECT_EQ(store_->getDealWithStateWithAutoID(2), 1);
  // A missing row answers 0, which differs from the column default 5 for a row not yet dealt with.
  EXPECT_EQ(store_->getDealWithStateWithAutoID(99), 0);
  auto second = store_->getRecoredWithAutoID(2);
  second->isRead = 1;
  second->msgTitle = "已读";
  // The changed copy has to be written back before the counts see it; the unread count then falls
  // from 3 to 2.
  ASSERT_TRUE(store_->updataDatabase(*second));
  EXPECT_EQ(store_->getUnreadRecordCountWithTypes({3, 5}), 2);
  EXPECT_EQ(store_->getRecoredWithAutoID(2)->msgTitle, "已读");

  // One stamp covers both rows of kind 3, so their count drops from 2 to 0 without updating either
  // row by itself.
  ASSERT_TRUE(store_->stampLastReadTagWithType(3));
  EXPECT_EQ(store_->getLastUnReadCountWithType(3), 0);
  EXPECT_EQ(store_->getLastUnreadCount(), 0);
  // The row is dereferenced at once, which needs a table that is not empty: on an empty one the
  // call returns null, as checked at the end.
  ASSERT_TRUE(store_->deleteRecordFromDatabase(*store_->getLastRecordOfDatabase()));
  EXPECT_EQ(store_->getDatabaseRecordCount(), 2);
  ASSERT_TRUE(store_->deleteAllNotification());
  EXPECT_EQ(store_->getLastRecordOfDatabase(), nullptr);
}

TEST_F(SVOtherDBTest, StampsAnnounceTheChangeOnTheMainThread) {
  // Atomic because the main thread increments it while the worker reads it.
  std::atomic<int> heard{0};
  // Only the address is used, as the key that ties addObserver to removeObserver.
  int observer = 0;
  rt::NotificationCenter::defaultCenter().addObserver(
      &observer, SVOtherDB::kLastReadChangeNotification, nullptr, [&](const rt::Notification&) {
        EXPECT_TRUE(rt::isMainThread());
        ++heard;
      });
  EXPECT_TRUE(store_->stampLastReadTag());
  // On the main thread the delivery has already happened when the stamp returns.
  EXPECT_EQ(heard, 1);

  // From another thread the stamp returns only after the main thread delivered it.
  std::atomic<bool> returned{false};
  std::thread worker([&] {
    store_->stampLastReadTagWithType(4);
    EXPECT_EQ(heard, 2);
    returned = true;
  });
  // The main loop must run here: the worker waits inside its stamp for delivery on this thread, so
  // joining first would block both. The wait is limited to 5 seconds.
  EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return returned.load(); },
                                           std::chrono::milliseconds(5000)));
  worker.join();

  // An unbound store still announces.
  store_->releaseUser();
  EXPECT_FALSE(store_->stampLastReadTag());
  EXPECT_EQ(heard, 3);
  // The block captures a local by reference, so it must be removed before the test returns.
  rt::NotificationCenter::defaultCenter().removeObserver(&observer);
}

TEST_F(SVOtherDBTest, FavouritesKeepTheirInsertionOrderNumbersAndAnyPath) {
  for (const char* path : {"/Documents/fav/a.jpg", "/Documents/fav/it's.jpg"}) {
    Favorite favorite;
    favorite.contentType = 1;
    favorite.filePath = path;
    favorite.fileName = "f";
    // This call also performs the insert: both rows are found below without any insert call on the
    // store.
    EXPECT_TRUE(favorite.toInsertSql().has_value());
    EXPECT_GT(favorite.creatTime, 0);
  }
  auto pictures = store_->querFavoriteByType(1);
  ASSERT_TRUE(pictures.has_value());
  ASSERT_EQ(pictures->size(), 2u);
  // The trigger copies autoID into orderNumber after the insert, giving 1 and 1, then 2 and 2.
  EXPECT_EQ((*pictures)[0]->orderNumber, (*pictures)[0]->autoID);
  EXPECT_EQ((*pictures)[1]->orderNumber, (*pictures)[1]->autoID);
  EXPECT_EQ(store_->querFavoriteByType(3), std::nullopt);

  // A path with a quote is found like any other (it used to break the lookup).
  auto quoted = store_->getFavoriteByFilePath("/Documents/fav/it's.jpg");
  ASSERT_TRUE(quoted.has_value());
  EXPECT_EQ((*quoted)[0]->autoID, 2);
  // The quotes are compared as part of a path, so the text matches no row.
  EXPECT_EQ(store_->getFavoriteByFilePath("' or '1'='1"), std::nullopt);

  store_->deleteFavoriteId(1);
  auto left = store_->querFavoriteByType(1);
  ASSERT_EQ(left->size(), 1u);
  // Deleting the first row does not renumber the rest: the second keeps order number 2.
  EXPECT_EQ((*left)[0]->orderNumber, 2);

  auto renamed = (*left)[0];
  renamed->fileName = "renamed";
  renamed->orderNumber = 10;
  store_->updateFavorite(renamed);
  EXPECT_EQ((*store_->getFavoriteByFilePath("/Documents/fav/it's.jpg"))[0]->fileName, "renamed");
  store_->clearFavorite();
  EXPECT_EQ(store_->querFavoriteByType(1), std::nullopt);
}

TEST_F(SVOtherDBTest, ShakeListInsertsQueriesAndDeletes) {
  for (int id : {7, 8}) {
    ShakeInfo found;
    found.userID = id;
    found.userName = "u" + std::to_string(id);
    found.classId = 30;
    ASSERT_TRUE(found.toInsertSql().has_value());
  }
  auto list = store_->queryShakeInfo();
  ASSERT_TRUE(list.has_value());
  ASSERT_EQ(list->size(), 2u);
  // Here the earlier insert comes first, whereas the notices are listed newest first.
  EXPECT_EQ((*list)[1]->userName, "u8");
  EXPECT_EQ((*list)[1]->classId, 30);
  store_->deleteShakeInfoByUserID(7);
  EXPECT_EQ(store_->queryShakeInfo()->size(), 1u);
  store_->clearShakeInfo();
  EXPECT_EQ(store_->queryShakeInfo(), std::nullopt);
}

TEST(SVOtherDBBindTest, OlderFileGetsTheNewColumnsWithTheirDefaults) {
  auto folder = rt::Home::shared().documents() / "database" / "1001";
  std::filesystem::create_directories(folder);
  {
    // The enclosing block ends this connection's life before the store opens the same file.
    SQLiteConnection old(otherFile("1001"));
    ASSERT_TRUE(old.open());
    // This table lacks lastReadTag and reserve, which accessorySql can add, but also msgDesc and
    // isDeal, which it does not, so reading the row has to cope with absent columns.
    ASSERT_TRUE(old.executeUpdate(
        "create table t_notification(autoID integer primary key autoincrement,msgID "
        "varchar(50),msgType integer,msgTitle varchar(500),isRead integer default(0))"));
    ASSERT_TRUE(old.executeUpdate("insert into t_notification(msgID, msgType) values('old', 3)"));
  }
  auto store = SVOtherDB::shareOtherDB();
  ASSERT_TRUE(store->createUser("1001"));
  auto old = store->getRecoredWithAutoID(1);
  ASSERT_NE(old, nullptr);
  // SQLite gives existing rows the default of an added column, so the old row gets 1 and counts as
  // unread below. The reserve column has no default and reads as unset.
  EXPECT_EQ(old->lastReadTag, 1);
  EXPECT_EQ(old->reserve, std::nullopt);
  EXPECT_EQ(store->getLastUnReadCountWithType(3), 1);
}

TEST(SVOtherDBBindTest, EmptyIdKeepsThePreviousConnectionAndStillCreatesTables) {
  auto store = SVOtherDB::shareOtherDB();
  // With no earlier connection to fall back on, an empty id fails.
  EXPECT_FALSE(store->createUser(""));
  EXPECT_EQ(store->getDatabaseRecordCount(), 0);

  ASSERT_TRUE(store->createUser("1001"));
  // With the file gone, finding t_favorite afterwards proves that the call with the empty id
  // created the tables again at the old path. The user id still becomes empty, so it no longer
  // names the file in use.
  std::filesystem::remove(otherFile("1001"));
  EXPECT_TRUE(store->createUser(""));
  EXPECT_TRUE(store_test::schemaOf(otherFile("1001")).count("t_favorite"));
  EXPECT_EQ(store->userID(), "");

  // A set directory is used directly: the file is elsewhere/other_2002.sqlite, with no folder for
  // the user in between.
  store->setDirectory(rt::Home::shared().documents() / "elsewhere");
  ASSERT_TRUE(store->createUser("2002"));
  EXPECT_TRUE(
      std::filesystem::exists(rt::Home::shared().documents() / "elsewhere" / "other_2002.sqlite"));
}

}  // namespace
