/*
 * Exercises the store that keeps the signed-in user's profile in one SQLite file per user id. A
 * bind through createUserInfoDatabase has to come before an insert is accepted, while a read
 * depends on the session's current user as well as on the bound file. The tests reach the store
 * through its shared instance and set the session user separately, so binding and sign-in are two
 * steps that must agree. Together they follow a profile from model to row and back, then through
 * refusal, deletion, release and a change of user.
 */
#include "foundation/store/SVUserDB.h"

#include <gtest/gtest.h>

#include "platform/runtime/app/Home.h"
#include "tests/foundation/StoreTestSupport.h"

namespace {

// Compared character for character with the statement the model builds, so a changed space, quote
// or column order already fails the test.
constexpr const char* kUserTableFromTheWireFormat =
    "CREATE TABLE IF NOT EXISTS 't_user' ('userId' varchar(10) NOT NULL primary key,'realName' "
    "varchar(20),'sex' varchar(2),'userRole' varchar(2),'birthday' varchar(20),'language' "
    "varchar(20),'phone' varchar(20),'mobile' varchar(20),'email' varchar(20),'qq' "
    "varchar(20),'connAddress' varchar(20),'birthdayType' varchar(20),'homeTown' "
    "varchar(50),'avatar' varchar(200),'nowAddress' varchar(50),'classInfo' "
    "varchar(20),'bloodType' varchar(2),'schoolInfo' varchar(50),'homePage' "
    "varchar(50),'constellation' varchar(100),'myselfIntroduce' varchar(200),'next_time' "
    "double,'shakeAlarm' bool default 1,'soundAlarm' bool default 1,'groupMsg' bool default 1);";

// soundAlarm is not set here, unlike the other two flags, which lets the round trip tell a written
// false from the column's default of 1.
std::shared_ptr<SVModelUserInfo> profile(const std::string& userId, const std::string& name) {
  auto model = SVModelUserInfo::createWithDictionary(
      {{"userId", userId}, {"realName", name}, {"mobile", "13800000000"}, {"sex", "1"}});
  model->next_time = 1234.5;
  model->shakeAlarm = true;
  model->groupMsg = true;
  return model;
}

std::filesystem::path userFile(const std::string& userId) {
  return rt::Home::shared().documents() / "database" / userId / ("user_" + userId + ".sqlite");
}

TEST(SVUserDBTest, BindCreatesTheFileWithTheExactTable) {
  auto store = SVUserDB::sharedInstance();
  ASSERT_TRUE(store->createUserInfoDatabase("1001"));
  EXPECT_EQ(store->databasePath(), userFile("1001"));
  EXPECT_EQ(*SVModelUserInfo().getSqlWithQueryType(0), kUserTableFromTheWireFormat);
  // SQLite keeps the CREATE statement without its IF NOT EXISTS, so the expected text goes through
  // storedForm before the two are compared.
  EXPECT_EQ(store_test::schemaOf(userFile("1001"))["t_user"],
            store_test::storedForm(kUserTableFromTheWireFormat));
}

TEST(SVUserDBTest, ProfileRowRoundTripsForTheSignedInUser) {
  auto store = SVUserDB::sharedInstance();
  ASSERT_TRUE(store->createUserInfoDatabase("1001"));
  // Bound but signed out, the read gives null; with 1001 signed in it is still null, because the
  // new table holds no row.
  store_test::signIn(std::nullopt);
  EXPECT_EQ(store->getUserInfo(), nullptr);
  store_test::signIn("1001");
  EXPECT_EQ(store->getUserInfo(), nullptr);

  ASSERT_TRUE(store->insertUserInfo(profile("1001", "韩梅梅")));
  auto stored = store->getUserInfo();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->realName, rt::Json("韩梅梅"));
  EXPECT_EQ(stored->mobile, rt::Json("13800000000"));
  EXPECT_EQ(stored->next_time, 1234.5);
  EXPECT_TRUE(stored->shakeAlarm);
  // The column defaults to 1, so reading false shows that the insert wrote the flag itself.
  EXPECT_FALSE(stored->soundAlarm);
  EXPECT_TRUE(stored->groupMsg);
  // t_user has no column for these reply fields, so a model filled from a row leaves them unset.
  for (const SVField* envelope : {&stored->errcode, &stored->msg, &stored->ret, &stored->data}) {
    EXPECT_EQ(*envelope, std::nullopt);
  }

  // A second bind keeps the row; a replace without realName clears it.
  ASSERT_TRUE(store->createUserInfoDatabase("1001"));
  auto withoutName = profile("1001", "x");
  withoutName->realName.reset();
  ASSERT_TRUE(store->insertUserInfo(withoutName));
  EXPECT_EQ(store->getUserInfo()->realName, std::nullopt);
}

TEST(SVUserDBTest, ProfileCarryingEnvelopeValuesIsRefusedAndTheRowStays) {
  auto store = SVUserDB::sharedInstance();
  store_test::signIn("1001");
  ASSERT_TRUE(store->createUserInfoDatabase("1001"));
  ASSERT_TRUE(store->insertUserInfo(profile("1001", "first")));
  auto envelope = profile("1001", "second");
  // Even the value 0 makes the insert fail: what counts is that the field is set, not what it
  // says.
  envelope->errcode = rt::Json(0);
  EXPECT_FALSE(store->insertUserInfo(envelope));
  EXPECT_EQ(store->getUserInfo()->realName, rt::Json("first"));
  EXPECT_TRUE(store->deleteUserInfoTable());
  EXPECT_EQ(store->getUserInfo(), nullptr);
}

TEST(SVUserDBTest, EmptyIdIsRefusedAndKeepsThePreviousBinding) {
  auto store = SVUserDB::sharedInstance();
  // Relies on the shared store being unbound when the test starts.
  EXPECT_FALSE(store->insertUserInfo(profile("1", "unbound")));
  ASSERT_TRUE(store->createUserInfoDatabase("1001"));
  EXPECT_FALSE(store->createUserInfoDatabase(""));
  EXPECT_EQ(store->databasePath(), userFile("1001"));
  EXPECT_TRUE(store->insertUserInfo(profile("1001", "still bound")));
}

// Logout releases the store; the next user's login binds it to his own file,
// so nothing of one user lands in the other's file.
TEST(SVUserDBTest, LogoutReleasesAndTheNextLoginUsesItsOwnFile) {
  auto store = SVUserDB::sharedInstance();
  store_test::signIn("1001");
  ASSERT_TRUE(store->createUserInfoDatabase("1001"));
  ASSERT_TRUE(store->insertUserInfo(profile("1001", "first user")));

  store->releaseUser();
  store_test::signIn(std::nullopt);
  // Refused although the id matches the file just released: the binding decides, not the profile's
  // userId.
  EXPECT_FALSE(store->insertUserInfo(profile("1001", "after logout")));
  EXPECT_EQ(store->getUserInfo(), nullptr);

  store_test::signIn("2002");
  ASSERT_TRUE(store->createUserInfoDatabase("2002"));
  EXPECT_EQ(store->getUserInfo(), nullptr);
  ASSERT_TRUE(store->insertUserInfo(profile("2002", "second user")));
  // Reads the first user's file through its own connection, since the store is now bound to 2002.
  SQLiteConnection first(userFile("1001"));
  ASSERT_TRUE(first.open());
  auto rows = first.executeQuery("select userId, realName from t_user");
  ASSERT_TRUE(rows && rows->next());
  EXPECT_EQ(rows->stringForColumn("realName"), "first user");
  // A second row here would mean that 2002's profile went into 1001's file.
  EXPECT_FALSE(rows->next());
}

}  // namespace
