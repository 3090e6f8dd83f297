/*
 * Exercises the message and location-history store against real SQLite files, with the signed-in
 * user supplied by an installed provider. Messages are written through insertlocationMessage and
 * read back through the listing calls, whose entries carry the ids that later updates and
 * deletions need. The store looks up the current user as it works, so one manager object moves to
 * another account's data when the provider changes. Listing calls tell two cases apart: an empty
 * list means a user without entries, no value means that the read could not be made, as with
 * nobody signed in.
 */
#include "location/store/SVPlacesManager.h"

#include <gtest/gtest.h>

#include "foundation/session/CurrentUser.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "platform/runtime/app/Home.h"

namespace {

// The default latitude has a fraction on purpose: the column is declared integer, and the tests
// check that the value is not rounded there.
SVLocationMessageModel message(std::int64_t userId, std::string time, int type, double latitude = 22.632969) {
  SVLocationMessageModel m;
  m.userId = userId;
  m.time = std::move(time);
  m.type = type;
  m.latitude = latitude;
  m.longitude = 114.03754;
  m.phone = "13800000000";
  return m;
}

class SVPlacesManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { signIn("42"); }
  static void signIn(std::string id) {
    // The id is captured by value because the provider is called long after signIn has returned.
    CurrentUser::installProvider([id] { return std::optional<std::string>(id); });
  }
  // The schema text SQLite kept for a table.
  std::string ddlOf(const std::string& table) {
    // This is a second connection to the current user's file, so the table must have been created
    // by the store beforehand; a missing table gives an empty string.
    auto db = SQLiteConnection::connectionWithPath(store.getLocationSavePath());
    EXPECT_TRUE(db->open());
    auto rows = db->executeQuery("select sql from sqlite_master where name=?", {table});
    return rows && rows->next() ? rows->stringForColumn("sql").value_or("") : "";
  }
  SVPlacesManager store;
};

TEST_F(SVPlacesManagerTest, TablesAreMadeWithTheirExactSchemaInTheUsersOwnFile) {
  EXPECT_EQ(store.getLocationSavePath(), rt::Home::shared().documents() / "User42" / "chirldrenPosition" / "cp.db");
  ASSERT_TRUE(store.creatMessageTable());
  ASSERT_TRUE(store.creatCPPTable(7));
  // SQLite keeps the column list as it was written, so even a changed space or letter case in the
  // store's statement fails this comparison.
  EXPECT_EQ(ddlOf("push_message"),
            "CREATE TABLE push_message(autoId integer primary key autoincrement,userId integer,time integer,"
            "actionType integer,latitude integer,longitude integer,distance integer,isRead Boolean,phone varchar(30))");
  EXPECT_EQ(ddlOf("CP_Path_7"),
            "CREATE TABLE CP_Path_7(autoId integer primary key autoincrement,userId integer,time integer,"
            "latitude integer,longitude integer,address varchar(100),addressType integer)");
}

TEST_F(SVPlacesManagerTest, MessagesListUnreadFirstAndKeepTheirValues) {
  // No table has been created explicitly here; a first read must still give an empty list instead
  // of no value.
  auto all = store.getMessageAll();
  ASSERT_TRUE(all);
  EXPECT_TRUE(all->empty());
  EXPECT_FALSE(store.hasUnreadMessage());
  ASSERT_TRUE(store.insertlocationMessage(message(7, "1700000000", 2)));
  ASSERT_TRUE(store.insertlocationMessage(message(8, "not a number", 3)));
  all = store.getMessageAll();
  ASSERT_EQ(all->size(), 2u);
  const auto& first = (*all)[0];
  EXPECT_EQ(first.userId, 7);
  EXPECT_EQ(first.time, "1700000000");
  EXPECT_EQ(first.type, 2);
  // SQLite's integer affinity converts a real number only when nothing is lost, so 22.632969 stays
  // a real.
  EXPECT_DOUBLE_EQ(first.latitude, 22.632969) << "a fraction survives the integer column";
  EXPECT_DOUBLE_EQ(first.longitude, 114.03754);
  EXPECT_EQ(first.phone, "13800000000");
  EXPECT_FALSE(first.beScaned);
  EXPECT_EQ((*all)[1].time, "0") << "a time that is no number is kept as 0";

  // The reference first points into the list held by all, so it must not be used after the next
  // line replaces that list.
  ASSERT_TRUE(store.updateMessage(first.messageId, true));
  all = store.getMessageAll();
  EXPECT_EQ((*all)[0].userId, 8) << "unread first";
  EXPECT_TRUE((*all)[1].beScaned);
  EXPECT_EQ(store.getMessageByRead(true)->size(), 1u);
  EXPECT_TRUE(store.hasUnreadMessage());
  ASSERT_TRUE(store.insertlocationMessage(message(9, "3", 1)));
  // Message 7 has by far the greatest time, 1700000000, yet is left out of the two because it is
  // already read.
  auto screen = store.getMessageFirst(2);
  ASSERT_EQ(screen->size(), 2u);
  EXPECT_EQ((*screen)[0].userId, 9) << "unread, newest first";
  EXPECT_EQ((*screen)[1].userId, 8);
  ASSERT_TRUE(store.updateMessage((*screen)[0].messageId, true));
  ASSERT_TRUE(store.updateMessage((*screen)[1].messageId, true));
  EXPECT_FALSE(store.hasUnreadMessage());
}

TEST_F(SVPlacesManagerTest, DeletesByIdAndByTimeWithBothLimitsIncluded) {
  // 99 and 201 lie just outside the limits and stay, while 100, 150 and 200 go.
  for (const char* time : {"99", "100", "150", "200", "201"}) ASSERT_TRUE(store.insertlocationMessage(message(7, time, 1)));
  ASSERT_TRUE(store.clearMessageBetweenTime(100, 200));
  auto left = store.getMessageAll();
  ASSERT_EQ(left->size(), 2u);
  EXPECT_EQ((*left)[0].time, "99");
  EXPECT_EQ((*left)[1].time, "201");
  ASSERT_TRUE(store.clearMessage((*left)[0].messageId));
  EXPECT_EQ(store.getMessageAll()->size(), 1u);
}

TEST_F(SVPlacesManagerTest, EachUserHasOwnMessagesAndNobodyHasNone) {
  ASSERT_TRUE(store.insertlocationMessage(message(7, "1", 1)));
  // The same store object is kept across the change of user, so a path or connection held over
  // from user 42 would show up here.
  signIn("43");
  EXPECT_TRUE(store.getMessageAll()->empty()) << "another account sees nothing of the first one's";
  ASSERT_TRUE(store.insertlocationMessage(message(9, "2", 2)));
  signIn("42");
  ASSERT_EQ(store.getMessageAll()->size(), 1u);
  EXPECT_EQ(store.getMessageAll()->front().userId, 7);
  // A provider that returns no id stands for being signed out; the insert then fails and the list
  // has no value, unlike the empty list of user 43.
  CurrentUser::installProvider([] { return std::optional<std::string>(); });
  EXPECT_FALSE(store.insertlocationMessage(message(7, "3", 1)));
  EXPECT_FALSE(store.getMessageAll());
}

TEST_F(SVPlacesManagerTest, MessagesPastTheBoundDropTheOldest) {
  // With a bound of 3, the inserts of 4 and 5 push out 1 and 2, and each insert still reports
  // success.
  SVPlacesManager bounded(3);
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(bounded.insertlocationMessage(message(7, std::to_string(i), 1)));
  auto kept = bounded.getMessageAll();
  ASSERT_EQ(kept->size(), 3u);
  std::vector<std::string> times;
  for (const auto& m : *kept) times.push_back(m.time);
  // Sorting keeps the check independent of list order; as text it works because the times are
  // single digits.
  std::sort(times.begin(), times.end());
  EXPECT_EQ(times, (std::vector<std::string>{"3", "4", "5"}));
}

TEST_F(SVPlacesManagerTest, HistoryIsReadByPeriodAndEmptiedByRecordZero) {
  for (double time : {100.0, 200.0, 300.0}) {
    SVLocationModel at;
    at.userId = 7;
    at.time = time;
    at.laction = {22.632969, 114.03754};
    at.address = "莲花路";
    at.type = 1;
    ASSERT_TRUE(store.insertLocation(at));
  }
  // The start and end both count, so the entries at 100 and 200 are found and the one at 300 is
  // not.
  auto period = store.getUserFootMarkByUserId(7, 100, 200);
  ASSERT_EQ(period->size(), 2u);
  EXPECT_EQ((*period)[0].address, "莲花路");
  // The expected value needs the cast, because 22.632969 rounded to a float no longer equals the
  // double.
  EXPECT_EQ((*period)[0].laction.latitude, static_cast<float>(22.632969)) << "kept at single precision";
  EXPECT_EQ((*period)[1].type, 1);
  EXPECT_TRUE(store.getUserFootMarkByUserId(8, 0, 1000)->empty());
  // Autoincrement ids start at 1, so 0 names no row and can serve as the request to delete the
  // user's whole history.
  ASSERT_TRUE(store.deleteUserLocationByUserId(7, 0));
  EXPECT_TRUE(store.getUserFootMarkByUserId(7, 0, 1000)->empty());
}

}  // namespace
