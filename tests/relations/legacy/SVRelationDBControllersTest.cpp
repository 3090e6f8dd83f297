/*
 * Runs the older member and group controllers against a database made for user 77, together with
 * the lookup objects that the foundation layer builds through factories. Rows are written through
 * a controller and read back through its lookup, so both have to work on the same tables. The
 * detail table reached by chainTable() is tested separately for empty input, repeated rows and
 * clearing.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "foundation/schema/SVDBFindManager.h"
#include "foundation/schema/RelationDBLookups.h"
#include "foundation/session/CurrentUser.h"
#include "platform/runtime/app/Home.h"
#include "relations/RelationsRegistry.h"
#include "relations/legacy/SVGroupInfoDBController.h"
#include "relations/legacy/SVMenberDBController.h"

namespace db_controllers_test {

class SVRelationDBControllersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the user id that the provider on the next line returns.
    std::filesystem::create_directories(rt::Home::shared().documents() / "77.db");
    CurrentUser::installProvider([] { return std::optional<std::string>("77"); });
    registerRelationsClasses();
    members = SVSQLiteConntroller::make<SVMenberDBController>();
    groups = SVSQLiteConntroller::make<SVGroupInfoDBController>();
    ASSERT_TRUE(members && groups) << "the schema database is made at first use";
  }
  std::shared_ptr<SVMenberDBController> members;
  std::shared_ptr<SVGroupInfoDBController> groups;
};

TEST_F(SVRelationDBControllersTest, TheSchemaLookupsAnswerFromTheRelationControllers) {
  // Type 1 makes 5 a friend, while 6 with type 4 is merely a member of class 9. Hence
  // selectUserFriend finds 5 and not 6, the member query for "9" returns both, and the friend list
  // further down holds one row.
  ASSERT_TRUE(members->insertWithFriendInfoTableModel({{"userId", "5"}, {"classId", "9"}, {"type", "1"}, {"userName", "李雷"}}));
  ASSERT_TRUE(members->insertWithFriendInfoTableModel({{"userId", "6"}, {"classId", "9"}, {"type", "4"}}));
  // The first insert also left a row in the chain table, reduced to the user and class ids.
  EXPECT_EQ(members->chainTable()->selectTheChainTable(), (rt::Json{{"userID", "5"}, {"classId", "9"}}));

  auto lookup = RelationDBLookups::makeMenberController();
  ASSERT_TRUE(lookup);
  EXPECT_TRUE(lookup->selectUserFriend("5"));
  EXPECT_FALSE(lookup->selectUserFriend("6"));
  EXPECT_EQ(lookup->doDBSelectGroupMember("9")->size(), 2u);
  // The member table keeps its texts percent-escaped.
  EXPECT_EQ((*lookup->doDBSelectIDMumberInfo("5"))["userName"], "%E6%9D%8E%E9%9B%B7");
  EXPECT_EQ(members->selectFriendInfo()->size(), 1u);

  ASSERT_TRUE(groups->insertWithGroupInfoTableModel({{"classId", "9"}, {"className", "O'Brien's \"class\""}}));
  auto groupLookup = RelationDBLookups::makeGroupInfoController();
  ASSERT_TRUE(groupLookup);
  EXPECT_EQ((*groupLookup->doDBSelectGroupInfo("9"))["className"], "O'Brien's \"class\"");
  EXPECT_FALSE(groupLookup->doDBSelectGroupInfo("10"));
  EXPECT_EQ(groupLookup->selectGroupInfo()->size(), 1u);
  EXPECT_TRUE(groups->deleteGroupInfoTable());
  EXPECT_EQ(groups->selectGroupInfo()->size(), 0u);
}

TEST_F(SVRelationDBControllersTest, TheGroupDetailTableStoresBoundValuesAndEmptiesInOneGo) {
  auto chain = groups->chainTable();
  EXPECT_FALSE(chain->insertTheChainTable(rt::Json::object()));
  EXPECT_FALSE(chain->selectTheChainTable());
  // The quote would end an SQL literal and let the rest run as a statement if the text were pasted
  // in. Bound as a value, it is stored and read back unchanged.
  ASSERT_TRUE(chain->insertTheChainTable({{"userID", "1'); DROP TABLE KPGroup_Detail;--"}, {"classId", "9"}}));
  // The same row again is accepted, so the table does not insist on unique pairs.
  ASSERT_TRUE(chain->insertTheChainTable({{"userID", "1'); DROP TABLE KPGroup_Detail;--"}, {"classId", "9"}}));
  ASSERT_TRUE(chain->insertTheChainTable({{"userID", "2"}, {"classId", "9"}}));
  // Of the three inserts, the select answers with the row of the first, not with user 2.
  EXPECT_EQ((*chain->selectTheChainTable())["userID"], "1'); DROP TABLE KPGroup_Detail;--");
  EXPECT_TRUE(chain->deleteTheChainTable());
  EXPECT_FALSE(chain->selectTheChainTable());
}

}  // namespace db_controllers_test
