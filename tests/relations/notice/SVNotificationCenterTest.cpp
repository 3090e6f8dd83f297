/*
 * Runs relation notices through the notice center, with a test server and the databases of user 42
 * behind it. A notice enters as posted push text or in a received list; the tests then read the
 * stored rows, the notifications posted and the requests the server logged. The fixture opens the
 * notice store and the list store for the signed-in user before it fetches the center. Its receive
 * and push helpers drain the main run loop before they return, so work queued there has run when a
 * test looks. Within a test the notices often build on rows left by earlier ones, so their order
 * matters.
 */
#include "foundation/session/UserSession.h"
#include "relations/notice/SVNotificationCenter.h"

#include <gtest/gtest.h>

#include <thread>

#include "foundation/model/me/SVModelDiscussInfos.h"
#include "foundation/store/SVNotificationDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "platform/net/http/HttpRequestQueue.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "relations/RelationsRegistry.h"
#include "relations/chain/SVChainDataController.h"
#include "relations/list/SVListDB.h"
#include "relations/notice/SVNotificationModel.h"
#include "request/session/SVUserController.h"
#include "tests/request/NotificationRecorder.h"
#include "tests/request/RequestTestSupport.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace notice_center_test {

// The relation push as the IM core posts it: text with its body as description.
class PushText : public rt::Object {
 public:
  explicit PushText(std::string body) : body_(std::move(body)) {}
  // Reporting NSString lets the object pass for a text object with code that asks for the class by
  // name; the text itself is read through description().
  std::string className() const override { return "NSString"; }
  std::string description() const override { return body_; }

 private:
  std::string body_;
};

// The id goes in as a number while the store is asked by text, so who(7) is later looked up as
// "7".
rt::Json who(long long id) { return {{"userId", id}, {"userName", "u" + std::to_string(id)}}; }

// The two user lists have different parts: optUsers holds the people acting and reoptUsers the
// people affected. Both default to empty, and isRead is false, so a notice counts as unread unless
// a test changes it.
rt::Json notice(const std::string& id, int type, double time, rt::Json desc = rt::Json::object(),
                rt::Json opt = rt::Json::array(), rt::Json reopt = rt::Json::array()) {
  return {{"msgId", id}, {"msgType", type}, {"msgTime", time}, {"isRead", false},
          {"msgDesc", desc}, {"optUsers", opt}, {"reoptUsers", reopt}};
}

// qunType tells the two descriptions apart. The same msgType can then lead to different work: 105
// stores group members for type 1 and concerns a discussion for type 2.
rt::Json group(long long id) { return {{"qunId", id}, {"qunType", 1}, {"qunName", "G"}}; }
rt::Json discussion(long long id) { return {{"qunId", id}, {"qunType", 2}, {"qunName", "D"}}; }

class SVNotificationCenterTest : public request_test::StandInTest {
 protected:
  static constexpr long long kMe = 42;

  // The base set-up comes first because it provides the server that the routes are installed on.
  // The session and both databases use the same id, 42, which is how a notice naming kMe is
  // recognised as being about the user himself.
  void SetUp() override {
    StandInTest::SetUp();
    registerRelationsClasses();
    installRelationNoticeCenter();
    routes = backend::RelationRoutes::install(*server);
    signIn();
    UserSession::begin(std::to_string(kMe));
    ASSERT_TRUE(SVNotificationDB::shareNotificationDB()->createDatabaseWithUserId("42"));
    ASSERT_TRUE(store->createDatabaseWithUserId("42"));
    center = SVNotificationCenter::sharedInstance();
  }
  // Returns only the notices the center accepted as new; one that was handled before, or that has
  // no msgId, is left out of the result.
  std::vector<std::shared_ptr<SVNotificationModel>> receive(const std::vector<rt::Json>& records) {
    auto list = SVModel::make<SVNotificationModels>();
    for (const auto& record : records) list->addValueWithDictionary(record);
    auto fresh = center->recevieNotifications(list);
    rt::RunLoop::main().drain();
    return fresh;
  }
  // Takes raw text so that malformed pushes can be sent as well. Nothing is returned, so the
  // effect has to be read from the store or from a recorder.
  void push(const std::string& text) {
    rt::NotificationCenter::defaultCenter().postNotificationName(SVNotificationCenter::kUserPushNotification,
                                                                 std::make_shared<PushText>(text));
    rt::RunLoop::main().drain();
  }
  static std::vector<std::string> ids(const std::vector<std::shared_ptr<SVNotificationModel>>& notices) {
    std::vector<std::string> out;
    for (const auto& n : notices) out.push_back(n->msgId.value_or("?").get<std::string>());
    return out;
  }
  // A person's row is identified by user, list and list type together. Friends are in list "-2"
  // and family in "-1", both with type 0; group members use the group's id with type 1, and class
  // members the class's id with type 4.
  std::shared_ptr<SVFriendModel> row(const std::string& userId, const std::string& listId, int type) {
    return store->queryFriendWithFriendId(userId, listId, type);
  }
  // Writes the row straight into the store, past the center, so a test can start from a member
  // that no notice brought.
  void seedPerson(const std::string& userId, const std::string& listId, int type) {
    ASSERT_TRUE(store->insertFriendWithFriend(
        SVFriendModel::createWithDictionary({{"userId", userId}, {"groupId", listId}, {"groupOrClassType", type}})));
  }
  // Waits for a request on the path, then compares only the first one logged. After a fetch for
  // 900, a later fetch for 902 on the same path does not change the answer for "900".
  bool asked(const std::string& path, const std::string& id) const {
    if (!pumpUntil([&] { return !server->log().entriesFor(path).empty(); })) return false;
    return server->log().entriesFor(path).front().queryValue("groupId") == id;
  }

  std::shared_ptr<backend::RelationRoutes> routes;
  std::shared_ptr<SVListDB> store = SVListDB::shareListDB();
  std::shared_ptr<SVNotificationCenter> center;
};

TEST_F(SVNotificationCenterTest, ANoticeIsHandledOnceWhicheverRoadBringsItAndHoweverItRaces) {
  // Type 502 stores a friend and 503 deletes one, so the friend row shows which of the two was
  // carried out.
  request_test::NotificationRecorder chained({SVNotificationCenter::kChainNotification});
  const rt::Json first = notice("n-1", 502, 10, rt::Json::object(), rt::Json::array(), rt::Json::array({who(7)}));
  push(first.dump());
  push(first.dump());
  // Empty text, text that is not JSON and JSON that is not an object are all dropped without a
  // post; the count of one below covers them too.
  for (const char* bad : {"", "not json", "[1]"}) push(bad);
  EXPECT_TRUE(receive({first}).empty()) << "listed again by a notice page";
  EXPECT_TRUE(receive({notice("", 502, 11)}).empty()) << "no msgId, nothing to keep it apart by";
  EXPECT_EQ(chained.posted.size(), 1u);
  EXPECT_TRUE(row("7", "-2", 0));

  // The same notice from the push queue and from a notice page at once.
  const rt::Json raced = notice("n-2", 503, 12, rt::Json::object(), rt::Json::array(), rt::Json::array({who(7)}));
  // Both threads add the number of notices they were given as new. Whichever wins, the sum must be
  // 1 + 0; a sum of 2 would mean both had handled the same msgId.
  std::atomic<int> handled{0};
  auto handle = [&] {
    // Each thread has its own list, so the center and its store are all they share. The center is
    // called directly because the receive helper would drain the main run loop from a second
    // thread.
    auto list = SVModel::make<SVNotificationModels>();
    list->addValueWithDictionary(raced);
    handled += static_cast<int>(center->recevieNotifications(list).size());
  };
  std::thread a(handle), b(handle);
  a.join();
  b.join();
  EXPECT_EQ(handled.load(), 1);
  EXPECT_FALSE(row("7", "-2", 0));
}

TEST_F(SVNotificationCenterTest, NoticesGoOldestFirstAndRefreshesFollowTheFlagsRaisedSoFar) {
  struct Case {
    const char* name;
    double requestTime;
    std::vector<std::string> chained;
    std::vector<std::string> onMain;
  };
  const std::string refresh = SVNotificationCenter::kRefreshGroup;
  const std::string fresh = SVNotificationCenter::kNewRelationMsgNotification;
  const std::string change = SVNotificationCenter::kRelationMsgChangeNotification;
  // The join has time 5. With the request at 1, only the join raises a refresh, giving one. With
  // the request at 9, the join comes first and its flag is still up when the request has been
  // handled, giving two. The other two names follow once per batch.
  const std::vector<Case> cases{
      {"request older", 1, {"req", "join"}, {refresh, fresh, change}},
      {"request newer", 9, {"join", "req"}, {refresh, refresh, fresh, change}},
  };
  int round = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // New ids for each round, such as join1 and join2; with repeated ids the second case would be
    // dropped as already handled.
    const std::string suffix = std::to_string(++round);
    request_test::NotificationRecorder heard({SVNotificationCenter::kChainNotification, refresh, fresh, change});
    std::vector<std::string> chainedIds;
    // The recorder is read by name here, so this observer collects the msgIds, which show the
    // order of handling. It captures a local vector by reference and must be removed before the
    // round ends.
    rt::NotificationCenter::defaultCenter().addObserver(this, SVNotificationCenter::kChainNotification, nullptr,
                                                        [&](const rt::Notification& n) {
                                                          auto model = std::dynamic_pointer_cast<SVNotificationModel>(n.object);
                                                          chainedIds.push_back(model->msgId->get<std::string>());
                                                        });
    // The join is listed first in both cases, so the first case passes only if the notices are
    // sorted by msgTime.
    receive({notice("join" + suffix, 105, 5, group(900), rt::Json::array({who(8)}), rt::Json::array({who(8)})),
             notice("req" + suffix, 501, c.requestTime, rt::Json::object(), rt::Json::array({who(9)}))});
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    std::vector<std::string> expectedIds;
    for (const auto& id : c.chained) expectedIds.push_back(id + suffix);
    EXPECT_EQ(chainedIds, expectedIds);
    std::vector<std::string> names = heard.names();
    // Chain posts are taken out because their order was just checked by id; what stays are the
    // refresh and announcement names in the order heard.
    names.erase(std::remove(names.begin(), names.end(), SVNotificationCenter::kChainNotification), names.end());
    EXPECT_EQ(names, c.onMain);
  }
  // One unread 501 request per round makes two; the 105 joins do not count as friend requests.
  EXPECT_EQ(center->unreadNewFriendMsg(), 2);
}

TEST_F(SVNotificationCenterTest, RequestCountsComeFromTheStoreAndAreAnnouncedAtLogin) {
  // Type 501 counts for friends, 901 for family, and 103 and 104 for groups; 106 counts for none
  // of them.
  receive({notice("f-1", 501, 1), notice("f-2", 501, 2), notice("h-1", 901, 3), notice("g-1", 103, 4),
           notice("g-2", 104, 5), notice("x-1", 106, 6)});
  auto read = notice("f-3", 501, 7);
  // A request that arrives already read is stored but must leave the friend count at 2.
  read["isRead"] = true;
  receive({read});
  EXPECT_EQ(center->unreadNewFriendMsg(), 2);
  EXPECT_EQ(center->unreadNewFamilyMsg(), 1);
  EXPECT_EQ(center->unreadNewGroupMsg(), 2);
  rt::Json total;
  rt::NotificationCenter::defaultCenter().addObserver(
      this, SVNotificationCenter::kRelationMsgChangeNotification, nullptr,
      [&](const rt::Notification& n) { total = std::dynamic_pointer_cast<SVBoxedValue>(n.object)->value; });
  // This call posts the total, boxed as one value, without any new notice arriving: 2 friend, 1
  // family and 2 group requests make 5.
  SVSqliteMgr::sharedInstance()->createUser("42");
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(total, 5);
}

TEST_F(SVNotificationCenterTest, GroupAndDiscussionNoticesChangeTheMemberLists) {
  // Someone joins: the group record and both listed members are stored.
  receive({notice("j-1", 105, 1, group(900), rt::Json::array({who(8)}), rt::Json::array({who(7), who(6)}))});
  EXPECT_TRUE(store->queryGroupInfoByGroupId("900"));
  EXPECT_TRUE(row("7", "900", 1));
  EXPECT_TRUE(row("6", "900", 1));
  // Without affected users the acting ones join, and the notice carries them.
  auto joined = receive({notice("j-2", 105, 2, group(900), rt::Json::array({who(5)}))});
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_TRUE(row("5", "900", 1));
  EXPECT_EQ((*joined[0]->reoptUsers)[0]["userId"], 5);
  // Someone leaves, someone is removed.
  receive({notice("q-1", 106, 3, group(900), rt::Json::array({who(7)}))});
  // For a leave (106) the person going is the acting user; for a removal (107) it is the affected
  // one, and the acting user 1 is whoever removed them. Reading the wrong list would delete the
  // wrong row.
  receive({notice("k-1", 107, 4, group(900), rt::Json::array({who(1)}), rt::Json::array({who(6)}))});
  EXPECT_FALSE(row("7", "900", 1));
  EXPECT_FALSE(row("6", "900", 1));
  // The user himself leaves: the group and all its members go.
  receive({notice("q-2", 106, 5, group(900), rt::Json::array({who(kMe)}))});
  EXPECT_FALSE(store->queryGroupInfoByGroupId("900"));
  // User 5 joined through j-2 and never left, so this row can only have gone along with the group.
  EXPECT_FALSE(row("5", "900", 1));

  // Discussions: the user leaving changes nothing, being removed drops it.
  receive({notice("d-1", 102, 6, discussion(990))});
  // A member is put in by hand so that dropping the discussion later can be seen to take its
  // members as well.
  ASSERT_TRUE(store->insertDiscussionMembersWithDiscussionMembers([] {
    auto list = SVModel::make<SVDiscussionMembers>();
    list->addValueWithDictionary({{"userId", 3}, {"groupId", 990}});
    return list;
  }()));
  receive({notice("d-2", 106, 7, discussion(990), rt::Json::array({who(kMe)}))});
  EXPECT_TRUE(store->queryDiscussInfoByGroupId("990"));
  receive({notice("d-3", 107, 8, discussion(990), rt::Json::array({who(1)}), rt::Json::array({who(kMe)}))});
  EXPECT_FALSE(store->queryDiscussInfoByGroupId("990"));
  EXPECT_FALSE(store->isDiscussionMember("3"));

  // Dissolving takes the group's member rows too.
  receive({notice("c-1", 102, 9, group(901))});
  seedPerson("4", "901", 1);
  receive({notice("x-1", 108, 10, group(901), rt::Json::array(), rt::Json::array({who(4)}))});
  EXPECT_FALSE(store->queryGroupInfoByGroupId("901"));
  EXPECT_FALSE(row("4", "901", 1));
}

// When the user himself joins, no member row is written for him; the group or discussion is asked
// for from the server instead. He may be named as the affected user (j-1) or, when that list is
// empty, as the acting one (j-2).
TEST_F(SVNotificationCenterTest, NoticesAboutTheUserHimselfFetchTheGroupOrDiscussion) {
  receive({notice("j-1", 105, 1, group(900), rt::Json::array({who(8)}), rt::Json::array({who(kMe)}))});
  EXPECT_TRUE(asked("/v2/groups/get_group_info", "900"));
  EXPECT_FALSE(row("42", "900", 1));
  receive({notice("j-2", 105, 2, discussion(990), rt::Json::array({who(kMe)}))});
  EXPECT_TRUE(asked("/v2/discu/get_discu_info", "990"));
  EXPECT_FALSE(store->isDiscussionMember("42"));
  receive({notice("c-1", 101, 3, group(902))});
  EXPECT_TRUE(store->queryGroupInfoByGroupId("902"));
  EXPECT_TRUE(asked("/v2/groups/get_group_info", "900"));
  // The synchroniser's fetches end before the test does.
  auto chain = SVChainDataController::shareInstance();
  // The second request comes from the creation notice for 902, which both stores the group and
  // fetches it. Waiting for it keeps a late fetch from running on after the test.
  EXPECT_TRUE(pumpUntil([&] { return server->log().entriesFor("/v2/groups/get_group_info").size() == 2; }));
  // A logged request may still be unanswered, so the queue has to run empty as well before the
  // final drain.
  EXPECT_TRUE(pumpUntil([&] { return chain->requestQueue()->requestsCount() == 0; }));
  (void)chain->count();
  rt::RunLoop::main().drain();
}

// A joining notice that lists the user many times fetches the discussion once.
TEST_F(SVNotificationCenterTest, ADiscussionNoticeNamingTheUserManyTimesFetchesItOnce) {
  rt::Json joined = rt::Json::array();
  for (int i = 0; i < 50; ++i) joined.push_back(who(kMe));
  receive({notice("j-1", 105, 1, discussion(991), rt::Json::array({who(8)}), joined)});
  auto chain = SVChainDataController::shareInstance();
  EXPECT_TRUE(asked("/v2/discu/get_discu_info", "991"));
  // The count below means something only once the queue is empty; checked earlier, a second fetch
  // still waiting would go unnoticed.
  EXPECT_TRUE(pumpUntil([&] { return chain->requestQueue()->requestsCount() == 0; }));
  (void)chain->count();
  rt::RunLoop::main().drain();
  EXPECT_EQ(server->log().entriesFor("/v2/discu/get_discu_info").size(), 1u);
}

// The cases share one store and run in order. 403 puts user 7 into class 800, 404 adds user 6, 406
// removes 6 and leaves 7, and 405 then drops the class with 7 in it. Moving a case can break the
// ones after it.
TEST_F(SVNotificationCenterTest, ClassFriendAndFamilyNoticesByCase) {
  struct Case {
    const char* name;
    rt::Json record;
    std::function<void()> arrange;
    std::function<bool()> holds;
  };
  // The role in the description ends up as the member's groupRole, and action tells whether a 404
  // was accepted (1) or refused (0).
  const rt::Json klass = {{"qunId", 800}, {"role", 2}, {"action", 1}};
  rt::Json refused = klass;
  refused["action"] = 0;
  const rt::Json family = {{"role", 103}};
  const std::vector<Case> cases{
      {"403 admits a member", notice("a", 403, 1, klass, rt::Json::array(), rt::Json::array({who(7)})), [] {},
       [&] { auto r = row("7", "800", 4); return r && r->groupRole == rt::Json(2); }},
      {"404 refused changes nothing", notice("b", 404, 2, refused, rt::Json::array({who(6)})), [] {},
       [&] { return !row("6", "800", 4); }},
      {"404 accepted adds the acting user", notice("c", 404, 3, klass, rt::Json::array({who(6)})), [] {},
       [&] { return row("6", "800", 4) != nullptr; }},
      {"406 removes a member", notice("d", 406, 4, klass, rt::Json::array(), rt::Json::array({who(6)})), [] {},
       [&] { return !row("6", "800", 4) && row("7", "800", 4); }},
      {"405 of the user drops the class and its members",
       notice("e", 405, 5, klass, rt::Json::array({who(kMe)})),
       [&] { ASSERT_TRUE(store->insertClassInfoWithClassInfo(SVModelClassInfo::createWithDictionary({{"classId", 800}}))); },
       [&] { return !store->queryClassInfoByClassId("800") && !row("7", "800", 4); }},
      {"502 to the user stores the acting user as a friend",
       notice("f", 502, 6, rt::Json::object(), rt::Json::array({who(9)}), rt::Json::array({who(kMe)})), [] {},
       [&] { return row("9", "-2", 0) && !row("42", "-2", 0); }},
      {"503 deletes the friend", notice("g", 503, 7, rt::Json::object(), rt::Json::array(), rt::Json::array({who(9)})),
       [] {}, [&] { return !row("9", "-2", 0); }},
      {"902 from the user himself stores nothing", notice("h", 902, 8, family, rt::Json::array({who(kMe)})), [] {},
       [&] { return !store->isFamilyWithUserID("42"); }},
      {"902 stores the new family member with the relation",
       notice("i", 902, 9, family, rt::Json::array({who(5)})), [] {},
       [&] { auto r = row("5", "-1", 0); return r && r->relationRole == rt::Json(103); }},
      {"903 deletes a member bound for child location",
       notice("j", 903, 10, family, rt::Json::array({who(4)})), [&] { seedPerson("4", "-1", 10); },
       [&] { return !store->isFamilyWithUserID("4"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The preparation runs just before its own notice, so a seeded class or person is not there
    // during the earlier cases.
    c.arrange();
    EXPECT_EQ(receive({c.record}).size(), 1u) << "stored and announced whatever it changes";
    EXPECT_TRUE(c.holds());
  }
}

}  // namespace notice_center_test
