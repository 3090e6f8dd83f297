/*
 * Checks how a relation notice, given as a JSON dictionary, turns into a line of chat text plus
 * the notifications a rename needs, as seen by user "42". The wording depends on the notice code,
 * the group type, whether the acting user has a name and whether the reader is among the targets.
 * One table holds the notices that make a line and another those that make none; the remaining
 * tests cover the ids on the line and its postings. Each call depends on the notice and the
 * reader's id passed in, so the cases need no set-up or order.
 */
#include "im/root/RootSystemLine.h"

#include <gtest/gtest.h>

namespace {

// The reader. As a target this id is written "你" instead of its name; as the acting user it
// suppresses the line.
constexpr const char* kMe = "42";

rt::Json user(const std::string& id, const std::string& name) { return {{"userId", id}, {"userName", name}}; }

// A notice as the relation notice model writes its dictionary.
rt::Json notice(int code, int qunType, rt::Json opt, rt::Json reopt, const std::string& qunName = "Maths") {
  // The code travels as a string but the group id and type as numbers. The time has a fraction on
  // purpose: 1700000000.75 must come out as 1700000000, cut and not rounded.
  return {{"msgType", std::to_string(code)},
          {"msgId", "n-1"},
          {"msgTime", 1700000000.75},
          {"msgDesc", {{"qunId", 70000123}, {"qunType", qunType}, {"qunName", qunName}}},
          {"optUsers", std::move(opt)},
          {"reoptUsers", std::move(reopt)}};
}

const rt::Json kAnn = rt::Json::array({user("7", "Ann")});
// An acting user with an id but an empty name, which selects the rename wording that mentions
// nobody.
const rt::Json kNoName = rt::Json::array({user("7", "")});
const rt::Json kBob = rt::Json::array({user("8", "Bob")});
const rt::Json kMeTarget = rt::Json::array({user(kMe, "Me")});

// The name also becomes the suffix of the generated test, so it must be unique in the table and
// use only letters, digits and underscores.
struct LineCase {
  const char* name;
  rt::Json notice;
  const char* text;
  int lineType;
};

class SystemLineTable : public ::testing::TestWithParam<LineCase> {};

TEST_P(SystemLineTable, MakesTheLineWithItsTextAndGroupType) {
  const auto& c = GetParam();
  auto line = RootSystemLine::lineForNotice(c.notice, kMe);
  ASSERT_TRUE(line.has_value());
  const auto& model = *line->model;
  EXPECT_EQ(model.content, c.text);
  EXPECT_EQ(model.groupType, c.lineType);
  // These two values are the same for every row, whatever the code or group type.
  EXPECT_EQ(model.contextType, -1);
  EXPECT_EQ(model.messageType, 1001);
  EXPECT_EQ(model.messageID(), "n-1");
  EXPECT_EQ(model.createTime(), 1700000000);
}

// Codes 102 and 105 to 108 pass the notice's group type on to the line. Codes 403 to 406 give 4
// whatever the notice says: class_invite carries 7 and still expects 4. A discussion (2) words
// code 105 as an invitation, with several targets joined by "、", while a group (1) words it as a
// join.
INSTANTIATE_TEST_SUITE_P(
    Codes, SystemLineTable,
    ::testing::Values(
        LineCase{"rename_group", notice(102, 1, kAnn, rt::Json::array()), "Ann修改群名字为\"Maths\"", 1},
        LineCase{"rename_group_unnamed", notice(102, 1, kNoName, rt::Json::array()), "群名字修改为\"Maths\"", 1},
        LineCase{"rename_discussion", notice(102, 2, kAnn, rt::Json::array()), "Ann修改讨论组名字为\"Maths\"", 2},
        LineCase{"rename_discussion_unnamed", notice(102, 2, kNoName, rt::Json::array()), "讨论组名字修改为\"Maths\"", 2},
        LineCase{"invite_one", notice(105, 2, kAnn, kBob), "Ann邀请Bob加入讨论组", 2},
        LineCase{"invite_me_and_two", notice(105, 2, kAnn, {user(kMe, "Me"), user("8", "Bob"), user("9", "Cy")}),
                 "Ann邀请你、Bob、Cy加入讨论组", 2},
        LineCase{"join_group", notice(105, 1, kAnn, kBob), "Bob已加入该群", 1},
        LineCase{"join_group_me", notice(105, 1, kAnn, kMeTarget), "Ann同意你加入该群", 1},
        LineCase{"leave_class", notice(106, 4, kAnn, kBob), "Ann已退出该班级", 4},
        LineCase{"leave_group", notice(106, 1, kAnn, kBob), "Ann已退出该群", 1},
        LineCase{"leave_discussion", notice(106, 2, kAnn, kBob), "Ann已退出了该讨论组", 2},
        LineCase{"remove_class", notice(107, 4, kAnn, kBob), "Ann将Bob移出了班", 4},
        LineCase{"remove_discussion", notice(107, 2, kAnn, kBob), "Ann将Bob移出了讨论组", 2},
        LineCase{"remove_group_me", notice(107, 1, kAnn, kMeTarget), "Ann将你移出了群", 1},
        LineCase{"dissolve_class", notice(108, 4, kAnn, kBob), "该班级已被解散", 4},
        LineCase{"dissolve_group", notice(108, 1, kAnn, kBob), "该群已被解散", 1},
        LineCase{"dissolve_discussion", notice(108, 2, kAnn, kBob), "该讨论组已被解散", 2},
        LineCase{"class_join_any_type", notice(403, 1, kAnn, kBob), "Ann同意Bob加入了班", 4},
        LineCase{"class_invite", notice(404, 7, kAnn, kBob), "Ann同意Bob邀请加入了班", 4},
        LineCase{"class_leave", notice(405, 2, kAnn, kBob), "Ann退出了班", 4},
        LineCase{"class_kick", notice(406, 4, kAnn, kBob), "Ann把Bob踢出了班级", 4},
        LineCase{"friend_accepted", notice(502, 0, kAnn, kMeTarget), "Ann同意了你的好友申请，你们现在可以聊天了", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A group line takes its group id from the notice and leaves the sender at 0. Code 502 does the
// reverse: the notice still carries group 70000123, yet the line has group 0 and the acting user's
// "7" as the number 7.
TEST(SystemLine, IdsComeFromTheGroupExceptForAFriendAcceptance) {
  auto group = RootSystemLine::lineForNotice(notice(106, 1, kAnn, kBob), kMe);
  ASSERT_TRUE(group);
  EXPECT_EQ(group->model->groupID, 70000123);
  EXPECT_EQ(group->model->fromUserID, 0);

  auto friendLine = RootSystemLine::lineForNotice(notice(502, 0, kAnn, kMeTarget), kMe);
  ASSERT_TRUE(friendLine);
  EXPECT_EQ(friendLine->model->groupID, 0);
  EXPECT_EQ(friendLine->model->fromUserID, 7);
}

TEST(SystemLine, MakesNoLine) {
  struct NoLine {
    const char* why;
    rt::Json notice;
  };
  // The accepted group types differ by code: type 4 makes a line for 106, 107 and 108 but none for
  // 102 and 105. An act of the reader's own makes none even under code 502, where the group type
  // plays no part.
  const NoLine cases[] = {
      {"own act", notice(106, 1, rt::Json::array({user(kMe, "Me")}), kBob)},
      {"own act, friend code", notice(502, 0, rt::Json::array({user(kMe, "Me")}), kBob)},
      {"unlisted code", notice(101, 1, kAnn, kBob)},
      {"family code", notice(901, 1, kAnn, kBob)},
      {"rename of a class", notice(102, 4, kAnn, kBob)},
      {"join of a class", notice(105, 4, kAnn, kBob)},
      {"leave of an unknown type", notice(106, 7, kAnn, kBob)},
      {"removal of an unknown type", notice(107, 0, kAnn, kBob)},
      {"dissolution of an unknown type", notice(108, 3, kAnn, kBob)},
      {"not a dictionary", rt::Json::array()},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(RootSystemLine::lineForNotice(c.notice, kMe).has_value()) << c.why;
  }
}

// Renaming a group posts one notification. A discussion renamed by somebody without a name posts a
// second one ahead of it, and a notice that renames nothing posts none.
TEST(SystemLine, RenamesPostTheConversationRename) {
  auto group = RootSystemLine::lineForNotice(notice(102, 1, kAnn, rt::Json::array()), kMe);
  ASSERT_TRUE(group);
  ASSERT_EQ(group->postings.size(), 1u);
  // The spelling is part of the contract, since observers are matched by this exact name.
  EXPECT_EQ(group->postings[0].name, "Modify_GroupNmae");
  EXPECT_EQ(group->postings[0].userInfo,
            (rt::Json{{"qunId", 70000123}, {"sessionType", "1"}, {"qunName", "Maths"}}));

  auto unnamed = RootSystemLine::lineForNotice(notice(102, 2, kNoName, rt::Json::array(), "Club"), kMe);
  ASSERT_TRUE(unnamed);
  ASSERT_EQ(unnamed->postings.size(), 2u);
  // Order matters here: the discussion's own posting precedes the general one. It carries the
  // group id as a string, where the general posting carries a number.
  EXPECT_EQ(unnamed->postings[0].name, "changeDiscussName");
  EXPECT_EQ(unnamed->postings[0].userInfo, (rt::Json{{"name", "Club"}, {"qunId", "70000123"}}))
      << "the discussion renamed travels with its name";
  EXPECT_EQ(unnamed->postings[1].name, "Modify_GroupNmae");
  EXPECT_EQ(unnamed->postings[1].userInfo["sessionType"], "2");

  // With the acting user named, the same discussion rename drops back to a single posting.
  auto named = RootSystemLine::lineForNotice(notice(102, 2, kAnn, rt::Json::array()), kMe);
  ASSERT_TRUE(named);
  EXPECT_EQ(named->postings.size(), 1u);

  auto other = RootSystemLine::lineForNotice(notice(106, 1, kAnn, kBob), kMe);
  ASSERT_TRUE(other);
  EXPECT_TRUE(other->postings.empty());
}

}  // namespace
