/*
 * Follows requests of the two relation search controllers from the call to the model their
 * delegate receives. A test calls a controller, the test server answers from seeded people,
 * schools, classes and groups, and the recorded answer is checked along with the parameters in the
 * server's log. The local list database takes part too: the friend flag on a found person is
 * worked out from the stored lists, and each controller reads those lists in its own way. The
 * database must be open and the classes registered before a request is made.
 */
#include "relations/search/SVURSearchRelationDataController.h"

#include <gtest/gtest.h>

#include "foundation/model/SVClassModel.h"
#include "relations/RelationsRegistry.h"
#include "relations/list/SVListDB.h"
#include "relations/search/SVURCreateGroupModel.h"
#include "relations/search/SVURJoinGroupDataModel.h"
#include "relations/search/SVURMayKonwDataModel.h"
#include "relations/search/SVURMemberDataModel.h"
#include "relations/search/SVURRequestHandle.h"
#include "relations/search/SVURSchoolDataModel.h"
#include "relations/search/SVURSearchAllTypeDataController.h"
#include "relations/search/SVURUserInfoModel.h"
#include "request/core/RequestHosts.h"
#include "request/core/SVRequestConnection.h"
#include "tests/request/RequestTestSupport.h"
#include "tools/backend/http/routes/RelationSearchRoutes.h"

namespace search_test {

using request_test::Answer;

// Of the seeded people, 501 is a stranger, 502 is stored in the friend list "-2" and 503 in the
// family list "-1". The tests of the friend flag rest on this split.
class SVURSearchRelationDataControllerTest : public request_test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    registerRelationsClasses();
    signIn();
    routes = backend::RelationSearchRoutes::install(*server);
    routes->addPerson({{"userId", 501}, {"userName", "韩梅梅"}, {"sex", 0}});
    routes->addPerson({{"userId", 502}, {"userName", "李雷"}, {"sex", 1}});
    routes->addPerson({{"userId", 503}, {"userName", "李明"}, {"sex", 1}});
    routes->addSchool({{"schoolId", 301}, {"schoolName", "实验小学"}, {"periodID", 1}});
    routes->addClass({{"classId", 801}, {"className", "一班"}, {"schoolId", 301}});
    routes->addGroup({{"groupId", 901}, {"groupName", "英语角"}, {"schoolId", 301}});
    // The database of user 42 has to exist before the two people are inserted below.
    ASSERT_TRUE(store->createDatabaseWithUserId("42"));
    auto person = [](const char* id, const char* list) {
      return SVFriendModel::createWithDictionary({{"userId", id}, {"groupId", list}, {"groupOrClassType", 0}});
    };
    ASSERT_TRUE(store->insertFriendWithFriend(person("502", "-2")));
    ASSERT_TRUE(store->insertFriendWithFriend(person("503", "-1")));
    // The controller gets a weak pointer, so the fixture's own member is what keeps the delegate
    // alive until the answers arrive.
    controller->setDelegate(std::weak_ptr<SVRequestControllerDelegate>(delegate));
  }
  // Runs `send` and waits for its one answer.
  Answer answerOf(const std::function<void()>& send) {
    // Old answers are cleared before sending, so the first one recorded belongs to this request.
    // If none arrives in time the failure is recorded and an empty Answer is returned, so callers
    // check it before they use its result.
    delegate->answers.clear();
    send();
    EXPECT_TRUE(pumpUntil([&] { return !delegate->answers.empty(); }));
    return delegate->answers.empty() ? Answer{} : delegate->answers.front();
  }
  // Reads the parameter from the latest call to the path, or gives nothing when there was no call.
  // This matters where two request types share a path, as 104 and 105 do.
  std::optional<std::string> lastQuery(const std::string& path, const char* key) const {
    auto calls = server->log().entriesFor(path);
    return calls.empty() ? std::nullopt : calls.back().param(key);
  }

  std::shared_ptr<backend::RelationSearchRoutes> routes;
  // This is the shared store, the same one the controllers look into, so people inserted in
  // SetUp() influence the friend flags.
  std::shared_ptr<SVListDB> store = SVListDB::shareListDB();
  std::shared_ptr<SVURSearchRelationDataController> controller = SVURSearchRelationDataController::create();
  std::shared_ptr<request_test::RecordingRequestDelegate> delegate =
      std::make_shared<request_test::RecordingRequestDelegate>();
};

TEST(SVURRequestHandleTest, TypesOutsideTheTableGetTheBareHost) {
  // The request types tested below run from 100 to 122, so 99 and 123 lie just outside on either
  // side. Type 119 has the same path as type 103.
  EXPECT_EQ(SVURRequestHandle::pathForType(99), std::nullopt);
  EXPECT_EQ(SVURRequestHandle::pathForType(123), std::nullopt);
  EXPECT_EQ(SVURRequestHandle::pathForType(119), "/v2/friends/members/join");
  EXPECT_EQ(SVURRequestHandle::pathForType(102), "/user/info");
}

TEST_F(SVURSearchRelationDataControllerTest, EveryRequestTypeReachesItsRouteAndComesBackAsItsModel) {
  using Check = std::function<void(const Answer&)>;
  // One row per request type: the call to make, the path it must reach, the parameters that must
  // arrive and a check of the delivered answer.
  struct Case {
    int type;
    std::string path;
    std::function<void()> send;
    std::vector<std::pair<const char*, std::string>> sent;  // parameters the stand-in received
    Check check;
  };
  // A lambda cannot capture a member by its name, so a local copy of the shared pointer is
  // captured by value instead.
  auto c = controller;
  // Used for the types whose reply is handed on as a plain dictionary, with no model built from
  // it.
  auto isDictionary = [](const Answer& a) { EXPECT_TRUE(a.result.isDictionary()); };
  // The rows run in order against one server and one controller, so what a row changes on the
  // server is still there for later rows. The message of type 103 contains an ampersand, which
  // would break the parameter in two if it were sent unescaped.
  const std::vector<Case> cases{
      {100, "/v2/search/user/may_know", [c] { c->getMayKnowRequestWithDictionary(nullptr); }, {},
       [](const Answer& a) {
         // The three people come in the order they were added: 501 is in no list, while 502 and
         // 503 are stored as friend and family, which gives false, true, true.
         auto list = a.result.objectAs<SVURMayKonwDataModels>();
         ASSERT_TRUE(list);
         ASSERT_EQ(list->count(), 3u);
         EXPECT_FALSE(list->objectAtIndexAs<SVURMayKonwDataModel>(0)->isFriend);
         EXPECT_TRUE(list->objectAtIndexAs<SVURMayKonwDataModel>(1)->isFriend);
         EXPECT_TRUE(list->objectAtIndexAs<SVURMayKonwDataModel>(2)->isFriend) << "family counts here";
       }},
      {101, "/v2/search/user",
       [c] { c->getSearchFriendBynameWithDictionary({{"userName", "李"}, {"page", 1}, {"pageSize", 20}}); },
       {{"userName", "李"}, {"pageSize", "20"}},
       [](const Answer& a) {
         // Searching for 李 matches 李雷 and 李明 but not 韩梅梅, hence two results. The first is 502, who
         // is in the friend list.
         auto list = a.result.objectAs<SVURUserInfoModels>();
         ASSERT_TRUE(list);
         ASSERT_EQ(list->count(), 2u);
         EXPECT_TRUE(list->objectAtIndexAs<SVURUserInfoModel>(0)->isFriend);
       }},
      {102, "/user/info", [c] { c->getSearchFriendByUseridWithDictionary({{"userId", "503"}}); }, {{"userId", "503"}},
       [](const Answer& a) {
         // Person 503 is in the family list alone, which this request does not count, although
         // type 100 does. The flag is local knowledge and stays out of toDictionary().
         auto person = a.result.objectAs<SVURUserInfoModel>();
         ASSERT_TRUE(person);
         EXPECT_FALSE(person->isFriend) << "a family member is no friend here";
         EXPECT_FALSE(person->toDictionary().contains("isFriend"));
       }},
      {103, "/v2/friends/members/join", [c] { c->doRequestAddFriendWithFriendId(501, "你好 & 再见", "yes"); },
       {{"frienduserId", "501"}, {"verifymsg", "你好 & 再见"}, {"answer", "nil"}}, isDictionary},
      {104, "/v2/search/school", [c] { c->getSchoolWithAreaCode("0571"); }, {{"areaCode", "0571"}},
       [](const Answer& a) { EXPECT_EQ(a.result.objectAs<SVURSchoolDataModels>()->count(), 1u); }},
      {105, "/v2/search/school", [c] { c->searchSchoolWithName("实验", "0571"); }, {{"wd", "实验"}},
       [](const Answer& a) { EXPECT_EQ(a.result.objectAs<SVURSchoolDataModels>()->count(), 1u); }},
      {106, "/v2/classes", [c] { c->searchClassListWithSchoolId(301, 3, 1); }, {{"schoolId", "301"}, {"grade", "3"}},
       [](const Answer& a) { EXPECT_EQ(a.result.objectAs<SVModelClassInfos>()->count(), 1u); }},
      {108, "/v2/classes/single", [c] { c->doRequestSearchClassByClassId(801); }, {{"classId", "801"}},
       [c](const Answer& a) {
         // The controller keeps the last class it found in modelss() and hands the same object to
         // the delegate. The id was seeded as a number but arrives in the model as the text "801".
         EXPECT_EQ(a.result.objectAs<SVModelClassInfo>(), c->modelss());
         EXPECT_EQ(c->modelss()->classId, rt::Json("801"));
       }},
      {109, "/v2/groups/campusgroups", [c] { c->getSchoolGroupWithSchoolID(301, 1, 20, "u"); }, {{"pagesize", "20"}},
       [](const Answer& a) {
         // The caller's own value travels with the request and comes back unchanged, so a caller
         // can match an answer to its question. Groups are delivered in the same list type as
         // classes.
         EXPECT_EQ(a.userInfo, "u");
         EXPECT_EQ(a.result.objectAs<SVModelClassInfos>()->count(), 1u);
       }},
      {111, "/v2/groups/create",
       [c] { c->createNewGroupWithPram(SVModel::makeWithDictionary<SVURMemberDataModel>({{"userName", "x"}}), nullptr); },
       {}, [](const Answer& a) { EXPECT_FALSE(a.finished) << "a creation without a name is refused"; }},
      {112, "/v2/groups/members", [c] { c->getMembersOfGroup(901); }, {{"groupId", "901"}},
       [](const Answer& a) { EXPECT_EQ(a.result.objectAs<SVURMemberDataModels>()->count(), 3u); }},
      {113, "/v2/groups/members/join", [c] { c->joinGroupWithGroupId(901, std::nullopt, nullptr); },
       {{"groupId", "901"}},
       [](const Answer& a) {
         // The call passes nothing but the group id, so the name in the model must come from the
         // server's reply.
         auto joined = a.result.objectAs<SVURJoinGroupDataModel>();
         ASSERT_TRUE(joined);
         EXPECT_EQ(joined->gName, rt::Json("英语角"));
       }},
      {114, "/v2/groups/destroy", [c] { c->dissolveGroup(901); }, {{"groupId", "901"}},
       [](const Answer& a) { EXPECT_EQ(a.userInfo, 901); }},
      {115, "/v2/groups/members/quit", [c] { c->quitGroup(901); }, {{"groupId", "901"}}, isDictionary},
      {116, "/v2/classes/members/quit", [c] { c->doRequestQuitClassWithClassId(801); }, {{"classId", "801"}},
       isDictionary},
      {117, "/v2/classes/members/join", [c] { c->joinClassWithClassId(801, 4, "我是李雷的家长"); },
       {{"userrole", "4"}, {"verifymsg", "我是李雷的家长"}},
       [](const Answer& a) {
         auto envelope = a.result.objectAs<SVClassModel>();
         ASSERT_TRUE(envelope);
       }},
      {118, "/v2/groups/single", [c] { c->doRequestSearchGroupInfoByGroupId(901); }, {{"groupId", "901"}},
       [c](const Answer& a) { EXPECT_EQ(c->modelss(), a.result.objectAs<SVModelClassInfo>()); }},
      {120, "/v2/familys/apply", [c] { c->doRequestBindFamilyWith(501, 103, "爸爸"); },
       {{"familyUserId", "501"}, {"relationTypeId", "103"}, {"verifymsg", "爸爸"}}, isDictionary},
      {121, "/v2/friends/delete", [c] { c->doRequestDeleFriendWithFriendId(502); }, {{"frienduserId", "502"}},
       isDictionary},
      {122, "/v2/familys/delete", [c] { c->doRequestDeleteFamilyWith(503); }, {{"familyUserId", "503"}},
       isDictionary},
  };
  for (const auto& each : cases) {
    SCOPED_TRACE(each.type);
    const Answer answer = answerOf(each.send);
    // A refused call may be answered without a request object, as long as it is not marked
    // finished. The type is therefore compared only when a request is there.
    ASSERT_TRUE(answer.request || !answer.finished);
    if (answer.request) {
      EXPECT_EQ(answer.request->type(), each.type);
    }
    // The path is looked up before the parameters, so a request that went to a wrong route is
    // reported by the path it should have reached.
    ASSERT_FALSE(server->log().entriesFor(each.path).empty()) << each.path;
    for (const auto& [key, value] : each.sent) EXPECT_EQ(lastQuery(each.path, key), value) << key;
    each.check(answer);
  }
}

TEST_F(SVURSearchRelationDataControllerTest, GroupCreationAnswersTheWholeReplyAsItsModel) {
  auto param = SVModel::makeWithDictionary<SVURMemberDataModel>(rt::Json::object());
  // The controller reads the new group's fields through toDictionary(), so a small local model
  // that overrides it is enough to supply a name. Without a name the same call is refused, as the
  // row for type 111 shows.
  struct NamedParam : SVModel {
    rt::Json toDictionary() const override { return {{"groupName", "周末读书会"}, {"groupType", 1}}; }
  };
  const Answer answer = answerOf([&] { controller->createNewGroupWithPram(std::make_shared<NamedParam>(), nullptr); });
  ASSERT_TRUE(answer.finished);
  auto created = answer.result.objectAs<SVURCreateGroupModel>();
  ASSERT_TRUE(created);
  EXPECT_EQ(created->errcode, rt::Json(0));
  // Unlike answers that carry just the inner data, this one keeps the envelope: errcode sits
  // beside data, which holds the name, and the entity with the new id is one level deeper.
  EXPECT_EQ(created->data->GroupClassName, rt::Json("周末读书会"));
  EXPECT_EQ(created->data->GroupEntity->GID, rt::Json(9300));
  EXPECT_EQ(lastQuery("/v2/groups/create", "groupName"), "周末读书会");
}

TEST_F(SVURSearchRelationDataControllerTest, RepliesThatAreNoJsonObjectAndRefusedRepliesAreErrors) {
  // The fault is set for one request on this path, so the person search that follows gets a proper
  // reply.
  server->faults().inject(backend::HttpFault::MalformedJson, "/v2/search/school", 1);
  Answer answer = answerOf([&] { controller->getSchoolWithAreaCode("0571"); });
  EXPECT_FALSE(answer.finished);
  ASSERT_TRUE(answer.error);
  // A body that cannot be parsed is reported with code 99999, which sets it apart from a refusal
  // by the server.
  EXPECT_EQ(answer.error->code(), 99999);

  // No person 999 was added, so the server refuses. Its code 400 becomes the error's code, and its
  // text is carried in the error's domain.
  answer = answerOf([&] { controller->getSearchFriendByUseridWithDictionary({{"userId", "999"}}); });
  EXPECT_FALSE(answer.finished);
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(answer.error->code(), 400);
  EXPECT_EQ(answer.error->domain(), "no such user");
}

TEST_F(SVURSearchRelationDataControllerTest, TheSecondControllerMarksFamilyMembersOnly) {
  auto other = SVURSearchAllTypeDataController::create();
  // Both controllers report to the same delegate, which lets answerOf() serve this one as well.
  other->setDelegate(std::weak_ptr<SVRequestControllerDelegate>(delegate));
  // The marks are the reverse of those the first controller gives for a search by id: here 503
  // from the family list is marked, and 502 from the friend list is not.
  for (auto [id, marked] : std::vector<std::pair<const char*, bool>>{{"503", true}, {"502", false}}) {
    // The id is captured with an initialiser because C++17 does not let a lambda capture a
    // structured binding directly.
    const Answer answer = answerOf([&, id = id] { other->searchFriendByUseridWithDictionary({{"userId", id}}); });
    ASSERT_TRUE(answer.finished);
    EXPECT_EQ(answer.result.objectAs<SVURUserInfoModel>()->isFriend, marked) << id;
  }
  const Answer classAnswer = answerOf([&] { other->getClassByID(801); });
  EXPECT_EQ(classAnswer.result.objectAs<SVModelClassInfo>()->className_, rt::Json("一班"));
  // The search is by part of the name, so 英语 finds 英语角, and the tag given with the request comes
  // back in the answer.
  const Answer groups = answerOf([&] { other->sendGetSchoolGroupByNameWithDictionary({{"search", "英语"}}, "by-name"); });
  EXPECT_EQ(groups.userInfo, "by-name");
  EXPECT_EQ(groups.result.objectAs<SVModelClassInfos>()->count(), 1u);
  // These two requests deliver plain dictionaries, even the group list, which the search by name
  // above turns into models.
  EXPECT_TRUE(answerOf([&] { other->sendBindFamilyRequestWithDictionary({{"familyUserId", 501}}); }).result.isDictionary());
  EXPECT_TRUE(answerOf([&] { other->sendGetSchoolGroupRequestWithDictionary({{"schoolId", 301}}); }).result.isDictionary());
}

}  // namespace search_test
