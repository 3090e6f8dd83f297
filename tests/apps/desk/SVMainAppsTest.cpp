/*
 * Checks the per-user table of desk apps against a database file below the documents folder. The
 * fixture signs in user 2001 through a replaceable provider and makes the table; the tests then
 * add, query, delete and replace rows through one store. Results are mostly compared as lists of
 * ids, so the order of the rows counts as well as their content. Changing the signed-in user in
 * the middle of a test switches the file behind the same store.
 */
#include "apps/desk/SVMainApps.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Home.h"

namespace {

// The installed provider reads this at each call, so an assignment takes effect at once; nullopt
// means nobody is signed in.
std::optional<std::string> gDeskUser;

// Built-in rows pass an indicate and get indexNum 1, removable apps leave it empty and get 0. The
// name follows from the id: "p1" becomes "app p1".
People entry(std::string appId, int appFrom, int usable, int status, std::string indicate = "") {
  People p;
  p.appId = std::move(appId);
  p.appName = "app " + p.appId;
  p.AppFrom = appFrom;
  p.usable = usable;
  p.status = status;
  p.indicate = std::move(indicate);
  p.indexNum = p.indicate.empty() ? 0 : 1;
  return p;
}

// These are keys compared letter by letter, the spelling of the last one included, and their order
// is the order the expected lists rely on.
const char* const kBuiltIns[] = {"default_buzhizuoye", "default_yidongguangbo", "default_taolunzu",
                                 "default_gongzhonghao", "defult_tianjiayingyong"};

// Built-in rows are stored with an empty appId, so they are named by their indicate; otherwise the
// five would look alike in a comparison.
std::vector<std::string> idsOf(const SVMainApps::PeopleList& list) {
  std::vector<std::string> ids;
  for (const auto& p : list) ids.push_back(p->indicate.empty() ? p->appId : p->indicate);
  return ids;
}

class SVMainAppsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user has to be known before createTable, because the folder of the database carries the
    // user's id.
    gDeskUser = "2001";
    CurrentUser::installProvider([] { return gDeskUser; });
    store = SVMainApps::DbObject();
    store->createTable();
  }
  // The provider is global and outlives the fixture, so it is put back to nobody; a later test
  // would otherwise inherit this user.
  void TearDown() override { CurrentUser::installProvider([] { return std::nullopt; }); }

  // The five built-in rows, then three removable personal apps and one school app.
  void seedDesk() {
    // These share source 0 with the personal apps, so a query for source 0 returns both kinds,
    // while the deletes and rewrites of personal apps must leave these alone.
    for (const char* indicate : kBuiltIns) store->addPeople(entry("", 0, 1, 0, indicate));
    for (const char* id : {"p1", "p2", "p3"}) store->addPeople(entry(id, 0, 0, 1));
    store->addPeople(entry("s1", 1, 1, 1));
  }

  std::shared_ptr<SVMainApps> store;
};

TEST_F(SVMainAppsTest, NobodySignedInReadsNothingAndWritesNoFile) {
  gDeskUser = std::nullopt;
  store->createTable();
  store->addPeople(entry("a", 0, 0, 1));
  EXPECT_TRUE(store->getAllPeople().empty());
  EXPECT_EQ(store->isAppExistsWithAppId("a"), std::nullopt);
  EXPECT_EQ(SVMainApps::databasePath(), std::nullopt);
  // Only the signed-in user's folder of SetUp exists.
  std::vector<std::string> folders;
  for (const auto& item : std::filesystem::directory_iterator(rt::Home::shared().documents() / "Deskdb"))
    folders.push_back(item.path().filename().string());
  // A folder made for a missing user would show up here as a second name.
  EXPECT_EQ(folders, std::vector<std::string>{"2001"});
}

TEST_F(SVMainAppsTest, WritesBeforeTheTableIsMadeLeaveNoFile) {
  gDeskUser = "3003";
  // User 3003 never had createTable called, so the row is dropped instead of bringing a database
  // into being.
  store->addPeople(entry("a", 0, 0, 1));
  EXPECT_FALSE(std::filesystem::exists(rt::Home::shared().documents() / "Deskdb" / "3003" / "deskDB.sqlite"));
  EXPECT_TRUE(store->getAllPeople().empty());
}

// Every field comes back as stored, also texts that would break a statement
// pasted together from them.
TEST_F(SVMainAppsTest, AnEntryComesBackWithEveryFieldWhateverItsText) {
  People p;
  p.appName = "O'Brien \"quoted\" 应用";
  p.normalImage = "main_app.png";
  p.pushImage = "";
  p.AppFrom = 0;
  p.usable = 0;
  p.indicate = "";
  p.indexNum = 0;
  p.appId = "x'); DELETE FROM SVUserData; --";
  p.icon = "http://icons/a.png?a=1&b='2'";
  p.type = "Web";
  p.url = "http://apps/x?q=%27";
  p.intro = "line\nbreak; -- not a comment";
  p.status = 1;
  // Stored first, so it is index 0 in the list below; it must survive both the storing and the
  // deletion of the odd row.
  store->addPeople(entry("keep", 1, 1, 1));
  store->addPeople(p);

  const auto all = store->getAllPeople();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(*all[1], p);
  auto found = store->isAppExistsWithAppId(p.appId);
  ASSERT_TRUE(found);
  EXPECT_EQ(*found->front(), p);
  store->deletePersonApp(p);
  EXPECT_EQ(idsOf(store->getAllPeople()), std::vector<std::string>{"keep"});
}

TEST_F(SVMainAppsTest, QueriesSelectBySourceUsableAndId) {
  seedDesk();
  EXPECT_EQ(idsOf(store->getPeopleDataFromDb(1)), std::vector<std::string>{"s1"});
  // Five built-in rows plus p1, p2 and p3.
  EXPECT_EQ(store->getPeopleDataFromDb(0).size(), 8u);
  EXPECT_EQ(idsOf(*store->isAppExistWithUsable(0, 0)), (std::vector<std::string>{"p1", "p2", "p3"}));
  // Usable comes first and the source second: this asks for school apps with usable 0, and s1 has
  // 1. Read the other way round, it would describe the built-in rows.
  EXPECT_EQ(store->isAppExistWithUsable(0, 1), std::nullopt);
  EXPECT_EQ(store->isappExistOfappId("s1", 0), std::nullopt);
  EXPECT_EQ(idsOf(*store->isappExistOfappId("s1", 1)), std::vector<std::string>{"s1"});
  EXPECT_EQ(store->isAppExistsWithAppId("none"), std::nullopt);
}

TEST_F(SVMainAppsTest, NumericLookingIdsCompareAsText) {
  store->addPeople(entry("123", 0, 0, 1));
  // Compared as numbers both ids would be 123, and the lookup would return two rows.
  store->addPeople(entry("0123", 0, 0, 1));
  EXPECT_EQ(idsOf(*store->isAppExistsWithAppId("123")), std::vector<std::string>{"123"});
}

TEST_F(SVMainAppsTest, DeletesRemoveWhatTheySay) {
  struct Case {
    const char* name;
    std::function<void(SVMainApps&)> act;
    std::vector<std::string> left;
  };
  const std::vector<std::string> builtIns(std::begin(kBuiltIns), std::end(kBuiltIns));
  auto with = [&](std::vector<std::string> more) {
    auto all = builtIns;
    all.insert(all.end(), more.begin(), more.end());
    return all;
  };
  // deleteRecordFromDatabase goes by indicate when the entry has one, so default_taolunzu
  // disappears although it is stored with source 0 and source 1 is passed. Without an indicate
  // both id and source must match, so s1 stays when source 0 is passed.
  const Case cases[] = {
      {"all personal apps", [](SVMainApps& s) { s.deleteAllPersonApp(); }, with({"s1"})},
      {"all school apps", [](SVMainApps& s) { s.deleteAllSchoolApp(); }, with({"p1", "p2", "p3"})},
      {"one personal app", [](SVMainApps& s) { s.deletePersonApp(entry("p2", 0, 0, 1)); }, with({"p1", "p3", "s1"})},
      {"a built-in entry by indicate, whatever the source",
       [](SVMainApps& s) { s.deleteRecordFromDatabase(entry("", 0, 1, 0, "default_taolunzu"), 1); },
       {"default_buzhizuoye", "default_yidongguangbo", "default_gongzhonghao", "defult_tianjiayingyong", "p1", "p2",
        "p3", "s1"}},
      {"an app by id and source", [](SVMainApps& s) { s.deleteRecordFromDatabase(entry("s1", 1, 1, 1), 1); },
       with({"p1", "p2", "p3"})},
      {"an app by id in another source", [](SVMainApps& s) { s.deleteRecordFromDatabase(entry("s1", 1, 1, 1), 0); },
       with({"p1", "p2", "p3", "s1"})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new file, so rows removed by one case are not missing in the next.
    // The table has to be made again before seeding, since writes without it are dropped.
    std::filesystem::remove(*SVMainApps::databasePath());
    store->createTable();
    seedDesk();
    c.act(*store);
    EXPECT_EQ(idsOf(store->getAllPeople()), c.left);
  }
}

TEST_F(SVMainAppsTest, AnAppStoredTwiceIsFoundTwiceAndRemovedOnce) {
  store->addPeople(entry("dup", 0, 0, 1));
  store->addPeople(entry("other", 0, 0, 1));
  store->addPeople(entry("dup", 0, 0, 1));
  auto found = store->isappExistOfappId("dup", 0);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->size(), 2u);
  // The id is not unique in the table, and one delete takes both copies.
  store->deletePersonApp(entry("dup", 0, 0, 1));
  EXPECT_EQ(idsOf(store->getAllPeople()), std::vector<std::string>{"other"});
}

// A refresh keeps the built-in rows first and puts the fresh list after them
// in reply order; the other source is untouched.
TEST_F(SVMainAppsTest, AListRewriteReplacesOnlyItsOwnRows) {
  seedDesk();
  store->replaceApps(People::kPersonal, {std::make_shared<People>(entry("n2", 0, 0, 1)),
                                         std::make_shared<People>(entry("n1", 0, 0, 1))});
  auto personal = idsOf(store->getPeopleDataFromDb(0));
  // The first five rows are the built-in ones; n2 stays ahead of n1, so the list is not sorted by
  // id.
  EXPECT_EQ(std::vector<std::string>(personal.begin() + 5, personal.end()), (std::vector<std::string>{"n2", "n1"}));
  EXPECT_EQ(std::vector<std::string>(personal.begin(), personal.begin() + 5),
            std::vector<std::string>(std::begin(kBuiltIns), std::end(kBuiltIns)));
  EXPECT_EQ(idsOf(store->getPeopleDataFromDb(1)), std::vector<std::string>{"s1"});

  store->replaceApps(People::kSchool, {});
  EXPECT_TRUE(store->getPeopleDataFromDb(1).empty());
  // Five built-in rows plus n2 and n1; emptying the school list took none of them.
  EXPECT_EQ(store->getPeopleDataFromDb(0).size(), 7u);
}

TEST_F(SVMainAppsTest, EachUserReadsTheirOwnFile) {
  store->addPeople(entry("first", 0, 0, 1));
  gDeskUser = "2002";
  // User 2002 has no database yet, and reading gives an empty list, not the rows of 2001.
  EXPECT_TRUE(store->getAllPeople().empty());
  store->createTable();
  store->addPeople(entry("second", 0, 0, 1));
  EXPECT_EQ(idsOf(store->getAllPeople()), std::vector<std::string>{"second"});
  gDeskUser = "2001";
  EXPECT_EQ(idsOf(store->getAllPeople()), std::vector<std::string>{"first"});
  EXPECT_TRUE(std::filesystem::exists(rt::Home::shared().documents() / "Deskdb" / "2002" / "deskDB.sqlite"));
}

}  // namespace
