// The contact request table against the stand-in: every operation reaches its
// path with its method, keys and numbers, and comes back as its answer class
// with the user info the table names.

#include <gtest/gtest.h>

#include "platform/runtime/values/JsonValue.h"
#include "relations/RelationsRegistry.h"
#include "relations/contact/SVURAddFriendDataController.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "relations/search/SVURGroupCreateParam.h"
#include "relations/search/SVURGroupSearchParam.h"
#include "relations/search/SVURUserInfoModel.h"
#include "request/core/SVRequestConnection.h"
#include "tests/request/RequestTestSupport.h"
#include "tools/backend/http/routes/RelationRoutes.h"
#include "tools/backend/http/routes/RelationSearchRoutes.h"

namespace contact_table_test {

using request_test::Answer;
using C = SVURContactDatasController;

// Gives each test a signed-in user, a second account related to it, and searchable classes and
// groups. The order in SetUp matters: the session and both accounts must exist before the demo
// relations can link them. The two route objects are kept so that tests can add records and read
// the server's state directly.
class SVURContactTableTest : public request_test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    registerRelationsClasses();
    signIn();
    relations = backend::RelationRoutes::install(*server);
    search = backend::RelationSearchRoutes::install(*server);
    backend::BackendUser seed;
    seed.realName = "韩梅梅";
    seed.password = "secret9";
    // The stored record, not the seed, is kept, because its user id is what the relations and the
    // expected parameters are built from.
    other = server->data().addUser(seed);
    relations->addDemoRelations(user, other);
    search->addClass({{"classId", 8101}, {"className", "三年级二班"}, {"schoolId", 301}});
    // The space, the '&' and the '/' in this name are there for the free text test, where an
    // unescaped query would break on them. The record serves the search: group information for the
    // same id 9101 comes back under another name.
    search->addGroup({{"groupId", 9101}, {"groupName", "英语 & 数学/物理"}, {"schoolId", 301}});
    controller = C::create();
    // The delegate already exists here because its member initialiser runs before SetUp. The
    // controller holds it weakly, so the fixture must keep it.
    controller->setDelegate(std::weak_ptr<SVRequestControllerDelegate>(delegate));
  }

  // Runs `send`, waits for its answers, and gives the first.
  Answer answerOf(const std::function<void(C&)>& send, std::size_t expected = 1) {
    // Starting from an empty list lets `expected` be an absolute count, and it makes the first
    // answer the one that belongs to this send.
    delegate->answers.clear();
    send(*controller);
    // Waiting for at least the expected number means a surplus answer cannot hang the wait; the
    // exact comparison after the drain reports it instead.
    EXPECT_TRUE(pumpUntil([&] { return delegate->answers.size() >= expected; }));
    rt::RunLoop::main().drain();
    EXPECT_EQ(delegate->answers.size(), expected);
    // Returns a copy, so the answer outlives the next call, which clears the list. After a timeout
    // with nothing recorded it gives a blank answer rather than reading the front of an empty
    // list.
    return delegate->answers.empty() ? Answer{} : delegate->answers.front();
  }

  std::shared_ptr<backend::RelationRoutes> relations;
  std::shared_ptr<backend::RelationSearchRoutes> search;
  backend::BackendUser other;
  std::shared_ptr<C> controller;
  std::shared_ptr<request_test::RecordingRequestDelegate> delegate =
      std::make_shared<request_test::RecordingRequestDelegate>();
};

// Builds a check that passes when the result can be read as a T. It is used for replies where the
// class matters and the content does not.
template <typename T>
std::function<void(const Answer&)> is() {
  return [](const Answer& a) { EXPECT_TRUE(a.result.objectAs<T>()) << a.result.object().get(); };
}

template <typename T>
std::function<void(const Answer&)> listOf(std::size_t count) {
  // The count is captured by value because the check runs long after this function has returned.
  // The assertion leaves the lambda alone, so a result of the wrong class skips the count but the
  // table goes on.
  return [count](const Answer& a) {
    auto list = a.result.objectAs<T>();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->count(), count);
  };
}

TEST_F(SVURContactTableTest, EveryTypeReachesItsPathWithItsKeysAndComesBackAsItsAnswer) {
  // Ids are kept as text because the logged parameters are compared as text; the numeric form
  // below is for the operations that take a number.
  const std::string me = std::to_string(user.userId);
  const std::string peer = std::to_string(other.userId);
  const std::int64_t peerId = other.userId;
  auto reply = [](const Answer& a) { EXPECT_EQ(a.result.dictionary()["ret"], 0); };
  using Sent = std::vector<std::pair<const char*, std::string>>;
  // One row is one operation: the call to make, the request it must cause and the answer it must
  // bring. Some types have two rows to show an optional value both ways: type 24 leaves userId out
  // for 0 and sends it for 5, and type 34 leaves it out for null.
  struct Case {
    int type;
    const char* method;
    const char* path;
    std::function<void(C&)> send;
    // These keys are looked up one by one, so an extra key that is not listed here goes unnoticed
    // unless the row names it as absent.
    Sent sent;                        // what the stand-in received
    // Mostly optional values that were null. It also separates types that share a path: 9 and 10
    // both read the class list, but only 10 sends modifyTime, and 19 and 20 differ in the same
    // way.
    std::vector<const char*> absent;  // keys that must not be sent
    // Usually the caller's own value. Some operations hand back one of their arguments instead: 49
    // and 51 the discussion id, 52 the new name, and 38 the removed user's id, although the caller
    // passed "ignored". Those that hand nothing back give null.
    rt::Json userInfo;                // what comes back
    std::function<void(const Answer&)> check;
  };
  // Held by a shared pointer so that the row's lambda can keep it until it runs. The group type
  // goes in as the number 4 and is expected on the wire as the text "4".
  auto groupParam = std::make_shared<SVURGroupCreateParam>();
  groupParam->initWithDictionary({{"groupName", "周末读书会"}, {"groupType", 4}});
  // The rows run from top to bottom against one server, and each sees what earlier rows changed.
  // Type 5 stands first because 3 and 4 look for the number it binds. The group is read under its
  // old name by 21 before 26 renames it, and the friend lists are counted before 38 deletes the
  // friend. Put a row that changes relations after the rows that count them.
  const std::vector<Case> cases{
      {5, "POST", "/v2/user/saveusermobile", [](C& c) { c.bindMobileWithMobilePhone("13800138000", "m"); },
       {{"mobile", "13800138000"}}, {}, "m", reply},
      {3, "POST", "/v2/user/search/mobile", [](C& c) { c.verifyIsBindMobile("u3"); }, {}, {}, "u3",
       [](const Answer& a) { EXPECT_EQ(a.result.dictionary()["data"]["mobile"], "13800138000"); }},
      {4, "POST", "/v2/user/getmobiles", [](C& c) { c.findUserByMobile("13800138000", "u4"); },
       {{"mobile", "13800138000"}}, {}, "u4",
       [me](const Answer& a) {
         auto found = a.result.objectAs<SVFriendModel>();
         ASSERT_TRUE(found);
         // The signed-in user is found because the first row bound this number to that account.
         // The id is compared as text, and a missing id becomes a JSON null, which fails the
         // comparison.
         EXPECT_EQ(rt::stringValue(found->userId.value_or(nullptr)), me);
       }},
      {7, "GET", "/friendscircle/getusernewmsg", [me](C& c) { c.getFriendMessageWithUserId(me, "20"); },
       {{"userID", me}, {"length", "20"}}, {}, nullptr, reply},
      {8, "GET", "/v2/albums", [me](C& c) { c.getAlbumsWithUserId(me, "1", "10"); },
       {{"userId", me}, {"page", "1"}, {"pageSize", "10"}}, {}, nullptr, reply},
      {9, "GET", "/v2/classes/mine", [](C& c) { c.getMyClassList("u9"); }, {}, {"modifyTime"}, "u9",
       listOf<SVModelClassInfos>(1)},
      {10, "GET", "/v2/classes/mine", [](C& c) { c.refreshClassList("0", "u10"); }, {{"modifyTime", "0"}}, {},
       "u10", listOf<SVModelClassInfos>(1)},
      {11, "GET", "/v2/classes/members", [](C& c) { c.getClassMemberList(8101, 1, 2, "u11"); },
       {{"classid", "8101"}, {"flag", "1"}, {"role", "2"}}, {}, "u11", listOf<SVFriendModels>(2)},
      {12, "GET", "/v2/classes/refresh_members", [](C& c) { c.refreshClassMemeberList("0", 8101, 0, 1, "u12"); },
       {{"modifyTime", "0"}, {"classid", "8101"}, {"flag", "0"}, {"role", "1"}}, {}, "u12",
       listOf<SVFriendModels>(2)},
      {13, "GET", "/v2/classes/single", [](C& c) { c.getClassInfoById(8101, "u13"); }, {{"classid", "8101"}}, {},
       "u13",
       [](const Answer& a) {
         auto info = a.result.objectAs<SVModelClassInfo>();
         ASSERT_TRUE(info);
         // The id is expected as a JSON string, although the call passed the number 8101.
         EXPECT_EQ(info->classId, rt::Json("8101"));
       }},
      {14, "POST", "/v2/groups/create", [groupParam](C& c) { c.createGroup(groupParam, "u14"); },
       {{"groupName", "周末读书会"}, {"groupType", "4"}}, {}, "u14", is<SVModelGroupInfo>()},
      {16, "GET", "/v2/groups/get_school_groups", [](C& c) { c.searchSchoolGroup(301, nullptr, 1, 20, "u16"); },
       {{"schoolId", "301"}, {"page", "1"}, {"pageSize", "20"}}, {"search"}, "u16", listOf<SVModelGroupInfos>(1)},
      {17, "GET", "/v2/groups/get_my_groups", [](C& c) { c.getMyGroupList("u17"); }, {}, {}, "u17",
       listOf<SVModelGroupInfos>(1)},
      {18, "GET", "/v2/groups/refresh_my_groups", [](C& c) { c.refreshMyGroupList("5", "u18"); },
       {{"modifyTime", "5"}}, {}, "u18", listOf<SVModelGroupInfos>(1)},
      {19, "GET", "/v2/groups/get_members", [](C& c) { c.getGroupMemberList(9101, 2, "u19"); },
       {{"groupId", "9101"}, {"role", "2"}}, {"modifyTime"}, "u19", listOf<SVFriendModels>(2)},
      {20, "GET", "/v2/groups/get_members", [](C& c) { c.refreshGroupMemberList("7", 9101, 2, "u20"); },
       {{"modifyTime", "7"}, {"groupId", "9101"}}, {}, "u20", listOf<SVFriendModels>(2)},
      {21, "GET", "/v2/groups/get_group_info", [](C& c) { c.getGroupInfoById(9101, "u21"); }, {{"groupId", "9101"}},
       {}, "u21",
       [](const Answer& a) {
         auto group = a.result.objectAs<SVModelGroupInfo>();
         ASSERT_TRUE(group);
         EXPECT_EQ(group->groupName, rt::Json("英语角"));
       }},
      {22, "GET", "/v2/groups/is_join", [](C& c) { c.getJoinGroupAuthority(9101, "u22"); }, {{"groupId", "9101"}},
       {}, "u22", is<SVModelGroupInfo>()},
      {23, "GET", "/v2/groups/join", [peerId](C& c) { c.requestJoinGroup(9101, peerId, "我是 & 你好", "u23"); },
       {{"groupId", "9101"}, {"userId", peer}, {"verifymsg", "我是 & 你好"}}, {}, "u23", is<SVModelGroupInfo>()},
      {24, "GET", "/v2/groups/quit", [](C& c) { c.quitGroup(9101, 0, "u24"); }, {{"groupId", "9101"}}, {"userId"},
       "u24", is<SVModel>()},
      {24, "GET", "/v2/groups/quit", [](C& c) { c.quitGroup(9101, 5, "u24b"); }, {{"groupId", "9101"}, {"userId", "5"}},
       {}, "u24b", is<SVModel>()},
      {25, "GET", "/v2/groups/destroy", [](C& c) { c.dissolutionGroup(9101, "u25"); }, {{"groupId", "9101"}}, {},
       "u25", is<SVModel>()},
      {26, "GET", "/v2/groups/set_info", [](C& c) { c.modifyGroupInfo(9101, "英语角二", nullptr, "u26"); },
       {{"groupId", "9101"}, {"groupName", "英语角二"}}, {"groupDesc"}, "u26", is<SVModel>()},
      {27, "GET", "/v2/familys/get_my_familys", [](C& c) { c.getMyFamilyList("u27"); }, {}, {}, "u27",
       listOf<SVFriendModels>(1)},
      {28, "GET", "/v2/familys/refresh_my_familys", [](C& c) { c.refreshMyFamilyList("0", "u28"); },
       {{"modifyTime", "0"}}, {}, "u28", listOf<SVFriendModels>(1)},
      {29, "GET", "/v2/familys/bind", [](C& c) { c.bindFamily(nullptr, 102, "妈妈", "u29"); },
       {{"relationRole", "102"}, {"verifyMsg", "妈妈"}}, {"userId"}, "u29", is<SVModel>()},
      {30, "GET", "/v2/familys/del", [peer](C& c) { c.delFamily(peer, "u30"); }, {{"userId", peer}}, {}, "u30",
       is<SVModel>()},
      {31, "GET", "/v2/friends/get_my_friends", [](C& c) { c.getMyFriendList("u31"); }, {}, {}, "u31",
       listOf<SVFriendModels>(1)},
      {32, "GET", "/v2/friends/refresh_my_friends", [](C& c) { c.refreshMyFriendList("0", "u32"); },
       {{"modifyTime", "0"}}, {}, "u32", listOf<SVFriendModels>(1)},
      {33, "GET", "/v2/friends/get_may_know", [](C& c) { c.getFriendMayKnow("u33"); }, {}, {}, "u33",
       listOf<SVFriendModels>(0)},
      {34, "GET", "/v2/user/get_info", [](C& c) { c.getUserInfo(nullptr, "u34"); }, {}, {"userId"}, "u34",
       [me](const Answer& a) {
         // The row also lists userId as absent, so the server can tell who is meant only from the
         // session.
         auto found = a.result.objectAs<SVFriendModel>();
         ASSERT_TRUE(found);
         EXPECT_EQ(rt::stringValue(found->userId.value_or(nullptr)), me) << "no id: the signed-in user";
       }},
      {34, "GET", "/v2/user/get_info", [peer](C& c) { c.searchFriendByUserId(peer); }, {{"userId", peer}}, {},
       nullptr, is<SVFriendModel>()},
      {35, "GET", "/v2/user/get_user", [](C& c) { c.searchFriendByname("李", 301, 1, 10, "u35"); },
       {{"userName", "李"}, {"schoolId", "301"}, {"page", "1"}, {"pagesize", "10"}}, {}, "u35",
       listOf<SVFriendModels>(0)},
      {36, "GET", "/v2/friend/is_join", [peerId](C& c) { c.getFriendAuthority(peerId, "u36"); }, {{"userId", peer}},
       {}, "u36", is<SVModel>()},
      {37, "GET", "/v2/friends/join", [peer](C& c) { c.addFriend(peer, "你好", nullptr, "u37"); },
       {{"userId", peer}, {"verifyMsg", "你好"}}, {"answer"}, "u37", is<SVModel>()},
      {39, "GET", "/v2/publicnum/get", [](C& c) { c.getMyPublicCodeList(1, "u39"); }, {{"type", "1"}}, {}, "u39",
       listOf<SVModelPublics>(1)},
      {40, "GET", "/v2/publicnum/refresh", [](C& c) { c.refreshMyPublicCodeList(2, "0", "u40"); },
       {{"type", "2"}, {"modifyTime", "0"}}, {}, "u40", listOf<SVModelPublics>(1)},
      {41, "GET", "/v2/publicnum/get_info", [](C& c) { c.getPublicCodeInfo(6001, "u41"); }, {{"publicId", "6001"}},
       {}, "u41",
       [](const Answer& a) {
         auto account = a.result.objectAs<SVModelPublic>();
         ASSERT_TRUE(account);
         EXPECT_EQ(account->publicName, rt::Json("学校通知"));
       }},
      {42, "GET", "/v2/publicnum/search", [](C& c) { c.searchPublicCode(2, "英语", 1, 50, "u42"); },
       {{"type", "2"}, {"page", "1"}, {"pagesize", "50"}, {"KeyWord", "英语"}}, {}, "u42",
       listOf<SVModelPublics>(1)},
      {43, "GET", "/v2/publicnum/del_follow", [](C& c) { c.cancelConcernPublicCode(6002, "u43"); },
       {{"publicId", "6002"}}, {}, "u43", is<SVModel>()},
      {44, "GET", "/v2/publicnum/add_follow", [](C& c) { c.addConcernPublicCode(6002, "u44"); },
       {{"publicId", "6002"}}, {}, "u44", is<SVModel>()},
      {45, "GET", "/v2/publicnum/menu/get", [](C& c) { c.getPublicCodeMenu(6001, "u45"); }, {{"publicId", "6001"}},
       {}, "u45", [](const Answer& a) { EXPECT_EQ(a.result.dictionary()["data"]["button"][0]["name"], "校历"); }},
      {48, "GET", "/v2/discu/get_members", [](C& c) { c.queryDiscussionMembersWithDiscussionId("9901", "u48"); },
       {{"groupId", "9901"}}, {}, "u48", listOf<SVDiscussionMembers>(2)},
      {49, "POST", "/v2/discu/add", [peer](C& c) { c.addDiscussionMemberWithUserId(peer, "9901"); },
       {{"userIds", peer}, {"groupId", "9901"}}, {}, "9901", reply},
      {50, "POST", "/v2/discu/del", [peer](C& c) { c.deleteDiscussionMemberWithUserId(peer, "9901", 3); },
       {{"userId", peer}, {"groupId", "9901"}}, {}, 3, reply},
      {52, "GET", "/v2/discu/set_info", [](C& c) { c.changeDiscussionNameWithGroupId("9901", "春游"); },
       {{"groupId", "9901"}, {"groupName", "春游"}}, {}, "春游", reply},
      {51, "POST", "/v2/discu/quit", [](C& c) { c.quitDiscussionWithGroupId("9901"); }, {{"groupId", "9901"}}, {},
       "9901", reply},
      {53, "GET", "/v3/notice/agree", [](C& c) { c.agreeNoticeId("n-1", "u53"); }, {{"noticeId", "n-1"}}, {}, "u53",
       is<SVModel>()},
      {54, "GET", "/v3/notice/refuse", [](C& c) { c.refuseNoticeId("n-2", "u54"); }, {{"noticeId", "n-2"}}, {},
       "u54", is<SVModel>()},
      // Last: the friend is gone after it.
      {38, "GET", "/v2/friends/del", [peer](C& c) { c.delFriend(peer, "ignored"); }, {{"userId", peer}}, {}, peer,
       is<SVModel>()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.path);
    server->log().clear();
    // Every row brings exactly one answer, which is the default that answerOf enforces.
    const Answer answer = answerOf(c.send);
    ASSERT_TRUE(answer.finished) << (answer.error ? answer.error->toString() : "no error");
    ASSERT_TRUE(answer.request);
    EXPECT_EQ(answer.request->type(), c.type);
    EXPECT_EQ(answer.userInfo, c.userInfo);
    const auto calls = server->log().entries();
    // Exactly one call also rules out a hidden follow-up request, such as the ones that creating a
    // discussion sends.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, c.method);
    EXPECT_EQ(calls[0].path, c.path);
    // The lookup serves both methods: the fields of a POST are in its form, those of a GET in its
    // query.
    for (const auto& [key, value] : c.sent) EXPECT_EQ(calls[0].param(key), value) << key;
    for (const char* key : c.absent) EXPECT_FALSE(calls[0].param(key)) << key;
    // The session keys travel in the query, whatever the method.
    EXPECT_EQ(calls[0].queryValue("access_token"), user.accessToken);
    // The logged query holds text, so the terminal type is compared as "2" here.
    EXPECT_EQ(calls[0].queryValue("termtype"), "2");
    // Runs after the checks on the request, so a reply of the wrong class is reported beside a
    // request already known to be right or wrong.
    c.check(answer);
  }
  // Asks the server's records and not the controller, so the last row must really have removed the
  // friend, not just received a success reply.
  EXPECT_TRUE(relations->friendsReply(user.userId, -1).empty()) << "the deleted friend is gone";
}

TEST_F(SVURContactTableTest, ACreatedDiscussionIsFollowedByItsInformationAndItsMembersInOrder) {
  const std::string peer = std::to_string(other.userId);
  // One call brings three answers: the controller itself sends type 47 after the 46 reply, and 48
  // after the 47 reply. The returned first answer is ignored because the whole list is read below.
  answerOf([&](C& c) { c.disposeDscussionWithUserId(peer); }, 3);
  // Stops here if a step is missing, since the next lines index the list.
  ASSERT_EQ(delegate->answers.size(), 3u);
  const auto& created = delegate->answers[0];
  const auto& info = delegate->answers[1];
  const auto& members = delegate->answers[2];
  // The pairs hold pointers so that the answers are not copied. The position in the list is what
  // proves the order 46, 47, 48.
  for (const auto& [answer, type] : {std::pair{&created, 46}, std::pair{&info, 47}, std::pair{&members, 48}}) {
    ASSERT_TRUE(answer->finished) << type;
    EXPECT_EQ(answer->request->type(), type);
  }
  EXPECT_EQ(created.userInfo, nullptr);
  const auto discussion = created.result.objectAs<SVModelDiscussInfo>();
  ASSERT_TRUE(discussion);
  // Each follow-up carries the result of the step before it as its user info, which is how the
  // delegate can connect the three answers. The id comes from the 46 reply, so 47 cannot be sent
  // earlier.
  EXPECT_EQ(info.userInfo, *discussion->groupId) << "47 carries the discussion id";
  // Two members: the signed-in user who created the discussion and the one peer who was passed in.
  EXPECT_EQ(info.result.objectAs<SVModelDiscussInfo>()->count, 2);
  // The information travels on as a dictionary, not as the model object, so it is compared in that
  // form.
  EXPECT_EQ(members.userInfo, info.result.objectAs<SVModelDiscussInfo>()->toDictionary())
      << "48 carries the 47 result";
  EXPECT_EQ(members.result.objectAs<SVDiscussionMembers>()->count(), 2u);
  EXPECT_EQ(server->log().entriesFor("/v2/discu/create")[0].method, "POST");
  EXPECT_EQ(server->log().entriesFor("/v2/discu/create")[0].param("userIds"), peer);
}

TEST_F(SVURContactTableTest, FreeTextReachesTheServerAsTypedAndNeverSplitsTheQuery) {
  auto param = std::make_shared<SVURGroupSearchParam>();
  // The text equals the name of the seeded group. The '&' would end the value early if it went out
  // unescaped, and the server would then look for "英语 " alone and see a second key.
  param->initWithDictionary({{"search", "英语 & 数学/物理"}, {"groupType", 3}, {"page", 1}});
  const Answer answer = answerOf([&](C& c) { c.searchGroup(param, "u15"); });
  ASSERT_TRUE(answer.finished) << (answer.error ? answer.error->toString() : "");
  EXPECT_EQ(answer.request->type(), 15);
  EXPECT_EQ(answer.userInfo, "u15");
  // Finding the group shows that the text was also decoded correctly on the server, and not just
  // that it was logged.
  EXPECT_EQ(answer.result.objectAs<SVModelGroupInfos>()->count(), 1u) << "the search found the group by its name";
  const auto call = server->log().entriesFor("/v2/groups/search").back();
  EXPECT_EQ(call.param("search"), "英语 & 数学/物理");
  // The parameter object carries group type 3, but the search leaves it out, unlike creating a
  // group, which sends it.
  EXPECT_FALSE(call.param("groupType")) << "the group type is not sent";
  // This is the key the server would have seen if the text after the '&' had been read as a new
  // parameter.
  EXPECT_FALSE(call.param(" 数学/物理")) << "the '&' did not split the query";
  EXPECT_EQ(call.param("page"), "1");
}

// Each call lacks one required value and has the others filled in where there are others, so that
// value alone must stop the request. The caller gets no error in this case: silence is the rule.
// Values that may be missing are covered by the table above, for example the user id when binding
// a family member.
TEST_F(SVURContactTableTest, MissingRequiredValuesSendNothingAndTellNobody) {
  controller->findUserByMobile(nullptr, nullptr);
  controller->getFriendMessageWithUserId(nullptr, "1");
  controller->getAlbumsWithUserId(nullptr, 1, 1);
  controller->refreshClassList(nullptr, nullptr);
  controller->refreshClassMemeberList(nullptr, 1, 0, 0, nullptr);
  controller->refreshMyGroupList(nullptr, nullptr);
  controller->refreshGroupMemberList(nullptr, 1, 0, nullptr);
  // The name is required even when a description is given; the table shows the opposite case, a
  // name without a description, being sent.
  controller->modifyGroupInfo(1, nullptr, "desc", nullptr);
  controller->refreshMyFamilyList(nullptr, nullptr);
  controller->refreshMyFriendList(nullptr, nullptr);
  controller->searchFriendByUserId(nullptr);
  controller->searchFriendByname(nullptr, 1, 1, 1, nullptr);
  controller->delFriend(nullptr, nullptr);
  controller->refreshMyPublicCodeList(1, nullptr, nullptr);
  controller->disposeDscussionWithUserId(nullptr);
  controller->queryDiscussionInformationWithDiscussionId(nullptr);
  controller->queryDiscussionMembersWithDiscussionId(nullptr, nullptr);
  // The discussion id and the user id are both required, so each is left out in turn.
  controller->addDiscussionMemberWithUserId("1", nullptr);
  controller->addDiscussionMemberWithUserId(nullptr, "1");
  controller->deleteDiscussionMemberWithUserId(nullptr, "1", 0);
  controller->quitDiscussionWithGroupId(nullptr);
  controller->changeDiscussionNameWithGroupId("1", nullptr);
  controller->agreeNoticeId(nullptr, nullptr);
  controller->refuseNoticeId(nullptr, nullptr);
  // Lets queued work run before the two checks, as an answer still waiting on the main loop would
  // otherwise be missed.
  rt::RunLoop::main().drain();
  EXPECT_TRUE(delegate->answers.empty());
  EXPECT_EQ(server->log().size(), 0u);
}

TEST_F(SVURContactTableTest, RefusalsAndRepliesThatAreNoJsonObjectReachTheDelegateAsErrors) {
  // No group 4242 was set up, so the request is well formed and it is the server that refuses it.
  Answer answer = answerOf([](C& c) { c.getGroupInfoById(4242, "u"); });
  ASSERT_FALSE(answer.finished);
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(answer.error->code(), backend::kErrcodeBadRequest);
  // The server's message arrives as the error's domain, and the caller's user info comes back with
  // a refusal just as it does with a success.
  EXPECT_EQ(answer.error->domain(), "no such group");
  EXPECT_EQ(answer.userInfo, "u");

  // The fault is tied to this path, so the request before it was not affected. The reply cannot be
  // read as an object, and the code 10001 below is therefore the client's own and not one the
  // server sent.
  server->faults().inject(backend::HttpFault::MalformedJson, "/v2/friends/get_my_friends", 1);
  answer = answerOf([](C& c) { c.getMyFriendList(nullptr); });
  ASSERT_FALSE(answer.finished);
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(answer.error->code(), 10001);
  EXPECT_EQ(answer.error->domain(), "服务器出错");
}

}  // namespace contact_table_test

namespace contact_table_test {

TEST_F(SVURContactTableTest, TheAddFriendControllerSearchesByNameAndSendsTheRequestWithItsDictionary) {
  // The search for "李" below has to find this person by part of the name, which gives the count of
  // 1.
  search->addPerson({{"userId", 502}, {"userName", "李雷"}});
  auto addFriend = SVURAddFriendDataController::create();
  // A second controller reports to the same delegate, so answerOf can still do the waiting; its
  // lambda ignores the fixture's controller that it is handed.
  addFriend->setDelegate(std::weak_ptr<SVRequestControllerDelegate>(delegate));

  const rt::Json query{{"userName", "李"}, {"pageSize", "10"}, {"page", "1"}};
  Answer answer = answerOf([&](C&) { addFriend->getMoreListDataWithDictionary(query); });
  ASSERT_TRUE(answer.finished);
  EXPECT_EQ(answer.request->type(), 101);
  // The complete query dictionary comes back as user info, so a delegate can tell which page and
  // name an answer belongs to.
  EXPECT_EQ(answer.userInfo, query);
  EXPECT_EQ(answer.result.objectAs<SVURUserInfoModels>()->count(), 1u);

  // The '/' in the message checks the escaping on this second path as well. The text "nil" is
  // passed as an ordinary value and must come back unchanged in the user info.
  const rt::Json request{{"frienduserId", "502"}, {"verifymsg", "你好/再见"}, {"answer", "nil"}};
  answer = answerOf([&](C&) { addFriend->sendAddFriendRequestWithDictionary(request); });
  ASSERT_TRUE(answer.finished);
  // This controller has type numbers of its own, 101 and 103, which lie beyond the contact table
  // and its last entry 54.
  EXPECT_EQ(answer.request->type(), 103);
  EXPECT_EQ(answer.userInfo, request);
  EXPECT_EQ(answer.result.dictionary()["ret"], 0);
  // Takes the latest call to this path, which differs from the one the contact controller uses to
  // add a friend.
  EXPECT_EQ(server->log().entriesFor("/v2/friends/members/join").back().param("verifymsg"), "你好/再见");
}

}  // namespace contact_table_test
