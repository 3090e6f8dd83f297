#include "relations/manager/RelationReads.h"

#include <gtest/gtest.h>

#include <string>

#include "foundation/store/SVNotificationDB.h"
#include "relations/list/SVListDB.h"
#include "relations/model/RelationValues.h"
#include "relations/notice/SVNotificationModel.h"
#include "tests/support/ScreenTest.h"

namespace {

using relations::RelationReads;

class RelationReadsTest : public screen_test::ScreenTest {};

// The reads give what the relation store holds, and its change version moves
// with a write and with nothing else (the chat's cached names rely on it).
TEST_F(RelationReadsTest, ReadsFollowTheStoreAndTheVersionMovesOnlyWithAWrite) {
  const auto before = RelationReads::changeVersion();
  ASSERT_TRUE(before);
  EXPECT_FALSE(RelationReads::group("4003"));
  EXPECT_EQ(RelationReads::changeVersion(), before) << "a read is no change";

  ASSERT_TRUE(SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(
      SVModelGroupInfo::createWithDictionary({{"groupId", "4003"}, {"groupName", "足球群"}})));
  EXPECT_NE(RelationReads::changeVersion(), before);
  auto group = RelationReads::group("4003");
  ASSERT_TRUE(group);
  EXPECT_EQ(relations::textOf(group->groupName), "足球群");
  auto groups = RelationReads::groups();
  ASSERT_TRUE(groups);
  EXPECT_EQ(groups->count(), 1u);
}

// The class list's notice row counts the stored notices of its kinds, read
// or not, and nothing of other kinds.
TEST_F(RelationReadsTest, NoticesAreCountedOverTheAskedKinds) {
  struct Notice {
    const char* id;
    int type;
    bool read;
  };
  for (const Notice& n : {Notice{"a", 103, false}, Notice{"b", 103, true}, Notice{"c", 104, false},
                          Notice{"d", 501, false}}) {
    auto notice = SVNotificationModel::createWithDictionary({{"msgId", n.id},
                                                             {"msgType", n.type},
                                                             {"msgDesc", rt::Json::object()},
                                                             {"optUsers", rt::Json::array()},
                                                             {"msgTime", 100},
                                                             {"isRead", n.read},
                                                             {"isHandle", false}});
    ASSERT_TRUE(SVNotificationDB::shareNotificationDB()->insertNotificationWithNotification(notice));
  }
  EXPECT_EQ(RelationReads::noticeCount({103, 104}), 3);
  EXPECT_EQ(RelationReads::noticeCount({501}), 1);
  EXPECT_EQ(RelationReads::noticeCount({}), 0);
}

}  // namespace
