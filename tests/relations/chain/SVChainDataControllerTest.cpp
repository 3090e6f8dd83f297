#include "foundation/session/UserSession.h"
#include "relations/chain/SVChainDataController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/store/SVNotificationDB.h"
#include "platform/net/http/HttpRequestQueue.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/SVUserDB.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "relations/RelationsRegistry.h"
#include "relations/notice/SVNotificationCenter.h"
#include "request/session/SVUserController.h"
#include "tests/request/NotificationRecorder.h"
#include "tests/request/RequestTestSupport.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace chain_test {

using backend::HttpFault;

// Counts stored replies and keeps the errors of failed ones. Each list request reports on its own,
// so one sync run can add several of both.
class RecordingChainDelegate : public SVChainDataControllerDelegate {
 public:
  void refreshUserListOperationRefreshSucceed(const std::shared_ptr<UserListRefreshOperation>&) override {
    ++succeeded;
  }
  void refreshUserListOperationRefreshFailue(const std::shared_ptr<UserListRefreshOperation>&,
                                             const rt::Status& error) override {
    errors.push_back(error);
  }
  int succeeded = 0;
  std::vector<rt::Status> errors;
};

// The conversations the synchroniser asks the chat store to rename.
class RecordingChatStore : public ChatStoreInterface {
 public:
  bool updateSessionNameAndAvatar(int userId, int sessionType, const std::string& name,
                                  const std::string& avatar) override {
    {
      std::lock_guard lock(mutex);
      calls.push_back(std::to_string(userId) + "/" + std::to_string(sessionType) + "/" + name + "/" + avatar);
    }
    // Runs after the lock is released, so a test can block the synchroniser here and the recorded
    // calls stay readable meanwhile.
    if (whileRenaming) whileRenaming();
    return true;
  }
  std::function<void()> whileRenaming;  // runs on the synchroniser's queue
  // Recorded apart from the outright renames, so that a test can tell a conversation that was
  // renamed from one that was only offered a name.
  bool nameUnnamedSession(int userId, int sessionType, const std::string& name, const std::string& avatar) override {
    std::lock_guard lock(mutex);
    named.push_back(std::to_string(userId) + "/" + std::to_string(sessionType) + "/" + name + "/" + avatar);
    return true;
  }
  std::vector<std::string> recordedNames() {
    std::lock_guard lock(mutex);
    return named;
  }
  std::vector<std::string> recorded() {
    std::lock_guard lock(mutex);
    return calls;
  }
  std::mutex mutex;  // guards calls and named: the synchroniser calls from its queue
  std::vector<std::string> calls;
  std::vector<std::string> named;
};

// The picture is "a" plus the id, so 501 gets "a501"; the chat store expectations rely on it.
rt::Json person(long long id, const std::string& name) { return {{"userId", id}, {"userName", name}, {"avatar", "a" + std::to_string(id)}}; }

class SVChainDataControllerTest : public request_test::StandInTest {
 protected:
  // The order matters: the id is taken from the user after signIn(), the session and the stores
  // are opened for that id, and only then is a profile written and the controller fetched.
  void SetUp() override {
    StandInTest::SetUp();
    registerRelationsClasses();
    installRelationNoticeCenter();
    routes = backend::RelationRoutes::install(*server);
    signIn();
    userId = std::to_string(user.userId);
    UserSession::begin(userId);
    // The lambda hands out the fixture's own recorder, so what the stores rename can be read back
    // through chat.
    SVSqliteMgr::sharedInstance()->setChatStoreMaker([chat = chat] { return chat; });
    SVSqliteMgr::sharedInstance()->createUser(userId);
    storeNextTime(0);  // the profile a login leaves
    store = SVListDB::shareListDB();
    controller = SVChainDataController::shareInstance();
    // The controller gets only a weak pointer; the fixture's delegate member is what keeps the
    // recorder alive during a test.
    controller->setDelegate(std::weak_ptr<SVChainDataControllerDelegate>(delegate));
  }

  // Requests still out when a test ends would outlive it: they end first.
  void TearDown() override {
    (void)pumpUntil([this] { return quiet(); });
    (void)controller->count();
    // count() has just waited for the controller's queue, so whatever that queue posted to the
    // main loop runs here, while the fixture's objects still exist.
    rt::RunLoop::main().drain();
    StandInTest::TearDown();
  }

  // The people overlap on purpose: 501 is a friend and a member of class 801, 502 is a friend and
  // a member of the group and the discussion. 503 is in no list at all and comes only with the
  // notice, so finding 503 among the friends shows that the notice was processed.
  void seedWorld() {
    routes->addFriend(user.userId, person(501, "韩梅梅"), 1);
    routes->addFriend(user.userId, person(502, "李雷"), 1);
    routes->setFamily(user.userId, rt::Json::array({{{"userId", 601}, {"userName", "妈妈"}, {"relationRole", 102}}}));
    routes->setClasses(user.userId, rt::Json::array({{{"classId", 801}, {"className", "一班"}, {"classType", "1"}},
                                                     {{"classId", 802}, {"className", "二班"}, {"classType", "3"}}}));
    routes->setClassMembers("801", rt::Json::array({person(501, "韩梅梅"), person(701, "Tom")}));
    routes->setClassMembers("802", rt::Json::array({person(702, "Ann")}));
    routes->setGroups(user.userId, rt::Json::array({{{"groupId", 901}, {"groupName", "英语角"}, {"count", "1"}}}));
    routes->setGroupMembers("901", rt::Json::array({person(502, "李雷")}));
    routes->setDiscussions(user.userId, rt::Json::array({{{"groupId", 991}, {"groupName", "出游"}, {"count", 1}}}));
    routes->setDiscussionMembers("991", rt::Json::array({{{"userId", 502}, {"userName", "李雷"}, {"role", "3"}}}));
    routes->setPublics(1, rt::Json::array({{{"publicId", 7}, {"publicName", "学校"}, {"type", "1"}}}));
    routes->setPublics(2, rt::Json::array({{{"publicId", 8}, {"publicName", "每日一句"}, {"type", "2"}}}));
    routes->setMenus("7", {{"button", rt::Json::array({{{"name", "校历"}}})}});
    routes->addNotice(user.userId, notice("n-1", 502, 40, rt::Json::array({person(503, "Lucy")})));
  }
  // The time decides which page a notice falls on and what next_time becomes; the people in reopt
  // end up in the stored friend list.
  static rt::Json notice(const std::string& id, int type, long long time, rt::Json reopt) {
    return {{"msgId", id}, {"msgType", type}, {"msgTime", time}, {"msgDesc", rt::Json::object()}, {"reoptUsers", reopt}};
  }
  // Chooses the road of the next startRequest(): 0 for the full one, any other time for notices
  // only. A finished sync overwrites the value, so a test that syncs twice has to set it again.
  void storeNextTime(double nextTime) const {
    auto userDB = SVUserDB::sharedInstance();
    ASSERT_TRUE(userDB->insertUserInfo(SVModelUserInfo::createWithDictionary({{"userId", userId}, {"next_time", nextTime}})));
  }
  std::vector<backend::HttpCall> callsTo(const std::string& path) const { return server->log().entriesFor(path); }
  // Pumps the main queue until `done` holds; `done` may look at the stores,
  // which the synchroniser fills from its own queue.
  void waitFor(const std::function<bool()>& done) const {
    // A failed assertion returns from this helper only. The test goes on, and its own checks then
    // report the state that was reached.
    ASSERT_TRUE(pumpUntil(done));
    (void)controller->count();  // what the controller queue was given has been handled
    rt::RunLoop::main().drain();
  }
  // Nothing more is queued or running after what has been handled.
  bool quiet() const { return controller->requestQueue()->requestsCount() == 0; }
  // Gives the ids in stored order. A missing list and an empty one both come back empty, so a test
  // that must tell them apart has to check the pointer itself.
  std::vector<std::string> rowIds(const std::shared_ptr<SVModels>& list) const {
    std::vector<std::string> ids;
    if (!list) return ids;
    for (const auto& item : list->items()) ids.push_back(std::dynamic_pointer_cast<SVTableModel>(item)->userId.value_or("?").get<std::string>());
    return ids;
  }

  std::shared_ptr<backend::RelationRoutes> routes;
  std::string userId;
  std::shared_ptr<RecordingChatStore> chat = std::make_shared<RecordingChatStore>();
  std::shared_ptr<SVListDB> store;
  std::shared_ptr<SVChainDataController> controller;
  std::shared_ptr<RecordingChainDelegate> delegate = std::make_shared<RecordingChainDelegate>();
};

TEST_F(SVChainDataControllerTest, TheFullRoadStoresEveryListThenPagesTheNoticesFromZeroOnce) {
  seedWorld();
  request_test::NotificationRecorder finished({SVChainDataController::kFinishedNotification});
  controller->startRequest();
  // The finished notification alone is not enough: members and menus are asked for by the replies
  // to their lists and are stored separately. The condition therefore also looks for each of them,
  // and tests the account pointer before reading its menus.
  waitFor([&] {
    auto account = store->queryPublicWithPublicId("7", 1);
    return finished.posted.size() == 1 && account && account->menus && store->queryFriendsByGroupId("802", 4) &&
           store->queryFriendsByGroupId("901", 1) && store->isDiscussionMember("502") &&
           store->queryFriendsByGroupId("801", 4);
  });

  // Lists are found by id and type: "-2" holds the friends and "-1" the family, both with type 0,
  // while class members have type 4 and group members type 1. 503 is here because of the notice.
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("-2", 0)), (std::vector<std::string>{"501", "502", "503"}));
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("-1", 0)), std::vector<std::string>{"601"});
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("801", 4)), (std::vector<std::string>{"501", "701"}));
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("802", 4)), std::vector<std::string>{"702"});
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("901", 1)), std::vector<std::string>{"502"});
  EXPECT_TRUE(store->queryDiscussionMemberWithUserId("502", "991"));
  ASSERT_TRUE(store->queryPublicWithPublicId("7", 1));
  EXPECT_EQ((*store->queryPublicWithPublicId("7", 1)->menus)["button"][0]["name"], "校历");
  EXPECT_TRUE(store->queryPublicWithPublicId("8", 2));

  // The full road asks for notices with type 1 and time 0. The single seeded notice fits on one
  // page, so there is no second call.
  const auto pages = callsTo("/v3/notice/get_my_notice");
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].queryValue("type"), "1");
  EXPECT_EQ(pages[0].queryValue("time"), "0");
  EXPECT_EQ(pages[0].queryValue("count"), "500");
  EXPECT_TRUE(SVNotificationDB::shareNotificationDB()->queryNotificationByMsgId("n-1"));
  // The time of the notice, 40, has become the stored next_time, so the next start would take the
  // notice road.
  EXPECT_EQ(SVUserDB::sharedInstance()->getUserInfo()->next_time, 40);
  // The record of lists that arrived is emptied once the sync has finished; after a failed list it
  // stays filled, as a later test shows.
  EXPECT_EQ(controller->sucessStateDict(), rt::Json::object());
  EXPECT_TRUE(delegate->errors.empty());

  const auto renamed = chat->recorded();
  // Entries the stand-in got without a picture carry its generated one.
  const std::string avatars = server->endpoints().imageBaseURL() + "/avatars/";
  // Each text is id, conversation type, name and picture. The types seen are 0 for a person, 4 for
  // a class, 1 for a group, 2 for a discussion, and 6 and 7 for accounts of type 1 and 2.
  for (const std::string& expected :
       {std::string("501/0/韩梅梅/a501"), "801/4/一班/" + avatars + "class/801.png",
        "901/1/英语角/" + avatars + "group/901.png", "991/2/出游/" + avatars + "discussion/991.png",
        "7/6/学校/" + avatars + "account/7.png", "8/7/每日一句/" + avatars + "account/8.png"}) {
    EXPECT_NE(std::find(renamed.begin(), renamed.end(), expected), renamed.end()) << expected;
  }
  // Family and class members who are not friends still name their one-to-one
  // conversations, where those have no name yet.
  const auto named = chat->recordedNames();
  for (const std::string& expected :
       {"601/0/妈妈/" + avatars + "person/601.png", std::string("701/0/Tom/a701"), std::string("702/0/Ann/a702")}) {
    EXPECT_NE(std::find(named.begin(), named.end(), expected), named.end()) << expected;
  }
}

TEST_F(SVChainDataControllerTest, ASecondFullRoadReplacesListsButKeepsChildLocationBindings) {
  seedWorld();
  request_test::NotificationRecorder finished({SVChainDataController::kFinishedNotification});
  controller->startRequest();
  waitFor([&] { return finished.posted.size() == 1 && store->isDiscussionMember("502") && store->queryFriendsByGroupId("801", 4); });
  // Marks the family member as bound, which no server list mentions. Type 10 under "-1" reads the
  // bound ones back after the second sync.
  ASSERT_TRUE(store->bindFriendWithFriendId("601"));
  routes->setClassMembers("801", rt::Json::array({person(701, "Tom")}));
  routes->removeFriend(user.userId, "502");
  routes->setDiscussions(user.userId, rt::Json::array());
  // The first run left 40 here, from the seeded notice. Without this reset the second start would
  // only page notices and no list would be replaced.
  storeNextTime(0);
  server->log().clear();

  controller->startRequest();
  // The recorder has been listening since the first run, so the count goes to 2. The class and the
  // discussion are checked as well because their changes reach the store separately.
  waitFor([&] {
    return finished.posted.size() == 2 && rowIds(store->queryFriendsByGroupId("801", 4)).size() == 1 &&
           !store->queryDiscussInfoByGroupId("991");
  });
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("-1", 10)), std::vector<std::string>{"601"});
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("801", 4)), std::vector<std::string>{"701"});
  EXPECT_FALSE(store->isFriendWithUserID("502"));
  EXPECT_FALSE(store->queryDiscussInfoByGroupId("991")) << "a discussion the user left is gone";
  EXPECT_FALSE(store->isDiscussionMember("502"));
}

TEST_F(SVChainDataControllerTest, TheNoticeRoadPagesFromTheStoredTimeUntilTotalIsZero) {
  // The fraction is cut off when the time is sent: 100.7 is asked as "100".
  storeNextTime(100.7);
  routes->setNoticePageLimit(2);
  for (int i = 1; i <= 3; ++i) {
    routes->addNotice(user.userId, notice("p-" + std::to_string(i), 502, 100 + i, rt::Json::array({person(600 + i, "x")})));
  }
  // Lies before the time asked. Its person, 599, must not turn up among the friends.
  routes->addNotice(user.userId, notice("old", 502, 50, rt::Json::array({person(599, "x")})));
  request_test::NotificationRecorder finished({SVChainDataController::kFinishedNotification});
  controller->startRequest();
  waitFor([&] { return finished.posted.size() == 1; });

  const auto pages = callsTo("/v3/notice/get_my_notice");
  // With two notices to a page, the first call from 100 brings 101 and 102, and the second from
  // 102 brings 103 and reports nothing left. No third call is made.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].queryValue("type"), "0");
  EXPECT_EQ(pages[0].queryValue("time"), "100");
  EXPECT_EQ(pages[1].queryValue("time"), "102");
  EXPECT_EQ(SVUserDB::sharedInstance()->getUserInfo()->next_time, 103);
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("-2", 0)), (std::vector<std::string>{"601", "602", "603"}));
  EXPECT_TRUE(callsTo("/v2/friends/get_my_friends").empty());
}

// A server whose "total" never reaches 0: the paging goes on while pages
// bring notices and move next_time past the time asked, then ends as if
// total were 0.
TEST_F(SVChainDataControllerTest, NoticePagingEndsOnAPageThatDoesNotMoveOnWhateverTheTotal) {
  routes->setNoticePageLimit(2);
  for (int i = 1; i <= 3; ++i) {
    routes->addNotice(user.userId, notice("p-" + std::to_string(i), 502, 100 + i, rt::Json::array({person(600 + i, "x")})));
  }
  struct Case {
    const char* name;
    // Changes a finished page before it is sent; the number it receives is the time the client
    // asked for.
    backend::RelationRoutes::NoticePageEdit edit;
    std::vector<std::string> askedTimes;
    // The next_time of the last page, stored even if that page ended the paging: the case that
    // goes back leaves 5, and the empty page leaves 101.
    double storedNextTime;
  };
  const std::vector<Case> cases = {
      // Every page is fetched; the empty one after the last notice ends it.
      {"total never 0", [](rt::Json& page, std::int64_t) { page["total"] = 1; }, {"100", "102", "103"}, 103},
      {"next_time stays at the time asked",
       [](rt::Json& page, std::int64_t time) { page["total"] = 7, page["next_time"] = time; }, {"100"}, 100},
      {"next_time goes back", [](rt::Json& page, std::int64_t) { page["total"] = 7, page["next_time"] = 5; }, {"100"}, 5},
      {"an empty page that moves next_time on",
       [](rt::Json& page, std::int64_t time) {
         page["total"] = 7, page["next_time"] = time + 1, page["noticeLits"] = rt::Json::array();
       },
       {"100"}, 101},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The case before left its own next_time, so each one starts again from 100.7 and first asks
    // for "100".
    storeNextTime(100.7);
    routes->setNoticePageEdit(c.edit);
    // The server's log runs on through all cases; only calls past this mark belong to the current
    // one.
    const size_t before = callsTo("/v3/notice/get_my_notice").size();
    request_test::NotificationRecorder finished({SVChainDataController::kFinishedNotification});
    controller->startRequest();
    waitFor([&] { return finished.posted.size() == 1; });
    // The notification may come while a further page is still on its way. Waiting until no request
    // is left means a page too many would be counted.
    waitFor([&] { return quiet(); });
    const auto pages = callsTo("/v3/notice/get_my_notice");
    std::vector<std::string> asked;
    for (size_t i = before; i < pages.size(); ++i) asked.push_back(pages[i].queryValue("time").value_or("?"));
    EXPECT_EQ(asked, c.askedTimes);
    EXPECT_EQ(finished.posted.size(), 1u);
    EXPECT_EQ(SVUserDB::sharedInstance()->getUserInfo()->next_time, c.storedNextTime);
    // Only the case with three calls fetches all three notices itself; the others end after their
    // first page, so their friends are not checked.
    if (c.askedTimes.size() == 3) {
      EXPECT_EQ(rowIds(store->queryFriendsByGroupId("-2", 0)), (std::vector<std::string>{"601", "602", "603"}));
    }
  }
}

TEST_F(SVChainDataControllerTest, AnExpiredNoticeTimeStartsTheFullRoad) {
  // A time other than 0 starts on the notice road. The server refuses it as expired, and that
  // refusal is what leads to the lists, followed by one more notice call from 0.
  storeNextTime(100);
  routes->setNoticeResync(true);
  controller->startRequest();
  // The final pages from time 0 answer 405 too: that starts nothing more.
  waitFor([&] { return callsTo("/v3/notice/get_my_notice").size() == 2; });
  waitFor([&] { return quiet(); });
  EXPECT_EQ(callsTo("/v3/notice/get_my_notice").size(), 2u);
  for (const char* path : {"/v2/friends/get_my_friends", "/v2/familys/get_my_familys", "/v2/classes/mine",
                           "/v2/groups/get_my_groups", "/v2/discu/get_my_discu"}) {
    EXPECT_EQ(callsTo(path).size(), 1u) << path;
  }
  // Service accounts and the second kind of account are two requests to the same path, so two
  // calls are one full round.
  EXPECT_EQ(callsTo("/v2/publicnum/get").size(), 2u);
}

TEST_F(SVChainDataControllerTest, AFailedListBlocksTheFinalNoticeRequestAndOnlyTwoFailuresAreAnnounced) {
  seedWorld();
  for (const char* path : {"/v2/friends/get_my_friends", "/v2/familys/get_my_familys", "/v2/classes/mine"}) {
    // These three replies come without their envelope and fail; groups, discussions and the
    // accounts are left to succeed.
    server->faults().inject(HttpFault::MissingEnvelope, path);
  }
  request_test::NotificationRecorder heard({SVChainDataController::kFailureNotification,
                                            SVChainDataController::kFinishedNotification});
  controller->startRequest();
  // Waits for all six outcomes, three errors and three entries for lists that arrived, before
  // looking at what was left undone.
  waitFor([&] { return delegate->errors.size() == 3 && controller->sucessStateDict().size() == 3; });
  waitFor([&] { return quiet(); });
  EXPECT_TRUE(callsTo("/v3/notice/get_my_notice").empty());
  // Every failure reaches the delegate, but only two are posted as notifications, and no finished
  // notification follows.
  EXPECT_EQ(heard.names(), (std::vector<std::string>{SVChainDataController::kFailureNotification,
                                                     SVChainDataController::kFailureNotification}));
  ASSERT_EQ(delegate->errors.size(), 3u);
  EXPECT_EQ(delegate->errors[0].code(), 99999);
  // count() stands at the number of failed lists, which is what holds back the closing notice
  // request.
  EXPECT_EQ(controller->count(), 3);
  EXPECT_EQ(controller->sucessStateDict().size(), 3u) << "groups, discussions and accounts arrived";
}

TEST_F(SVChainDataControllerTest, StoredAccountsAreMatchedByIdKeepTheirFollowFlagAndMissingOnesGo) {
  // Both stored accounts carry the follow flag "1". The reply then leaves out 5, sends 7 with the
  // flag "0" and brings 9 as a new one, which covers removal, update and insertion in one go.
  auto stored = [](int id, const char* follow) {
    return SVModelPublic::createWithDictionary({{"publicId", id}, {"type", "1"}, {"isCancern", follow}});
  };
  ASSERT_TRUE(store->insertPublicWithPublic(stored(5, "1")));
  ASSERT_TRUE(store->insertPublicWithPublic(stored(7, "1")));
  routes->setPublics(1, rt::Json::array({{{"publicId", 7}, {"publicName", "seven"}, {"type", "1"}, {"isCancern", "0"}},
                                         {{"publicId", 9}, {"publicName", "nine"}, {"type", "1"}}}));
  controller->requestPublicListWith(SVChainDataController::kServiceAccounts);
  // Menus are asked for once per account in the reply, so two calls also show that the dropped
  // account 5 was not asked about.
  waitFor([&] { return delegate->succeeded == 1 && callsTo("/v2/publicnum/menu/get").size() == 2; });
  EXPECT_FALSE(store->queryPublicWithPublicId("5", 1));
  ASSERT_TRUE(store->queryPublicWithPublicId("7", 1));
  EXPECT_EQ(store->queryPublicWithPublicId("7", 1)->publicName, rt::Json("seven"));
  // The name comes from the server but the flag stays as stored: "1" although the reply said "0".
  EXPECT_EQ(store->queryPublicWithPublicId("7", 1)->isCancern, rt::Json("1"));
  EXPECT_TRUE(store->queryPublicWithPublicId("9", 1));
  std::vector<std::string> menuIds;
  for (const auto& call : callsTo("/v2/publicnum/menu/get")) menuIds.push_back(call.queryValue("publicId").value_or(""));
  // The menu requests may reach the server in either order, so the ids are sorted before they are
  // compared.
  std::sort(menuIds.begin(), menuIds.end());
  EXPECT_EQ(menuIds, (std::vector<std::string>{"7", "9"}));
}

// A list reply may hold, among its elements, values that are no models (a
// number, a text, a list, null): the reply's list keeps them boxed, and they
// must never be taken for the persons, classes, groups or accounts they stand
// among, nor fail the list's store step. The models beside them are stored as
// usual; an account whose type is past every integer still has its menus
// asked for, without overflowing.
TEST_F(SVChainDataControllerTest, ValuesThatAreNoModelsAmongAListsElementsAreLeftOut) {
  const rt::Json junk = rt::Json::array({7, "text", rt::Json::array({1, 2}), nullptr, true, 2.5});
  // Puts the same junk before and after the one real element, so that a fault at either end of the
  // list would show.
  auto among = [&](rt::Json element) {
    rt::Json list = junk;
    list.push_back(std::move(element));
    for (const auto& value : junk) list.push_back(value);
    return list;
  };
  routes->addFriend(user.userId, person(501, "韩梅梅"), 1);
  routes->setFamily(user.userId, among({{"userId", 601}, {"userName", "妈妈"}, {"relationRole", 102}}));
  routes->setClasses(user.userId, among({{"classId", 801}, {"className", "一班"}, {"classType", "1"}}));
  routes->setClassMembers("801", among(person(701, "Tom")));
  routes->setGroups(user.userId, among({{"groupId", 901}, {"groupName", "英语角"}, {"count", "1"}}));
  routes->setGroupMembers("901", among(person(502, "李雷")));
  routes->setDiscussions(user.userId, among({{"groupId", 991}, {"groupName", "出游"}, {"count", 1}}));
  routes->setDiscussionMembers("991", among({{"userId", 502}, {"userName", "李雷"}, {"role", "3"}}));
  routes->setPublics(1, among({{"publicId", 7}, {"publicName", "学校"}, {"type", "1"}}));
  // The type is 2 to the power 64 plus 1, more than a 64-bit integer can hold, so it is parsed
  // from text instead of being written as a number.
  routes->setPublics(2, among({{"publicId", 8}, {"publicName", "每日一句"}, {"type", rt::Json::parse("18446744073709551617")}}));
  routes->setMenus("7", {{"button", rt::Json::array({{{"name", "校历"}}})}});
  request_test::NotificationRecorder finished({SVChainDataController::kFinishedNotification});
  controller->startRequest();
  // The menu count of 2 includes account 8 with its oversized type. Its menus are not seeded, so
  // the call itself is what gets checked.
  waitFor([&] {
    auto account = store->queryPublicWithPublicId("7", 1);
    return finished.posted.size() == 1 && account && account->menus && store->queryFriendsByGroupId("801", 4) &&
           store->queryFriendsByGroupId("901", 1) && store->isDiscussionMember("502") &&
           callsTo("/v2/publicnum/menu/get").size() == 2;
  });
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("-1", 0)), std::vector<std::string>{"601"});
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("801", 4)), std::vector<std::string>{"701"});
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("901", 1)), std::vector<std::string>{"502"});
  EXPECT_TRUE(store->queryClassInfoByClassId("801"));
  EXPECT_TRUE(store->queryGroupInfoByGroupId("901"));
  EXPECT_TRUE(store->queryDiscussionMemberWithUserId("502", "991"));
  EXPECT_TRUE(store->queryPublicWithPublicId("7", 1));
  EXPECT_TRUE(delegate->errors.empty());
}

// A list repeating its rows (a server's fault, or a reply copied over and
// over) is one row per id, the last kept: each class's members and each
// account's menus are asked for once, not once per copy.
TEST_F(SVChainDataControllerTest, AListRepeatingItsRowsAsksForEachRowsMembersAndMenusOnce) {
  rt::Json classes = rt::Json::array();
  rt::Json accounts = rt::Json::array();
  // Each copy has its number in the name, so the name left in the store tells which copy was kept:
  // 299, the last of 300.
  for (int copy = 0; copy < 300; ++copy) {
    classes.push_back({{"classId", 801}, {"className", "一班 " + std::to_string(copy)}, {"classType", "1"}});
    accounts.push_back({{"publicId", 7}, {"publicName", "学校 " + std::to_string(copy)}, {"type", "1"}});
  }
  routes->setClasses(user.userId, classes);
  routes->setClassMembers("801", rt::Json::array({person(701, "Tom"), person(701, "Tom"), person(702, "Ann")}));
  routes->setPublics(1, accounts);
  controller->requestClassList(true);
  controller->requestPublicListWith(SVChainDataController::kServiceAccounts);
  // The follow-up requests leave once their lists are committed: wait for
  // them, then for every request to be answered.
  waitFor([&] {
    return !callsTo("/v2/publicnum/menu/get").empty() && !callsTo("/v2/classes/members").empty() &&
           store->queryFriendsByGroupId("801", 4) && quiet();
  });
  EXPECT_EQ(callsTo("/v2/publicnum/menu/get").size(), 1u);
  EXPECT_EQ(callsTo("/v2/classes/members").size(), 1u);
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("801", 4)), (std::vector<std::string>{"701", "702"}));
  EXPECT_EQ(store->queryClassInfoByClassId("801")->className_, rt::Json("一班 299"));
  EXPECT_EQ(store->queryPublicWithPublicId("7", 1)->publicName, rt::Json("学校 299"));
}

// Member lists that queue up while the store is busy are stored together; the
// list whose store step fails among them keeps its stored rows whole, the
// others are stored, and each reply is reported.
TEST_F(SVChainDataControllerTest, ListsStoredTogetherKeepAFailedListWhole) {
  routes->setClassMembers("801", rt::Json::array({person(501, "韩梅梅"), person(999, "无名")}));
  routes->setClassMembers("802", rt::Json::array({person(702, "Ann")}));
  routes->setClassMembers("803", rt::Json::array({person(703, "Bob")}));
  // Class 801 starts with one stored member, 701, who is not in the server's reply. Finding 701
  // alone at the end shows that the delete was taken back and that 501, inserted without trouble,
  // was not kept either.
  auto stored = SVModel::make<SVFriendModels>();
  auto tom = SVFriendModel::createWithDictionary(person(701, "Tom"));
  tom->groupId = rt::Json("801");
  tom->groupOrClassType = 4;
  stored->addObject(tom);
  ASSERT_TRUE(store->replaceMembersOfList("801", 4, stored));
  // The store refuses one person's row, so 801's step fails after its delete.
  ASSERT_TRUE(store->inTransaction([](SQLiteConnection& connection) {
    // RAISE(ABORT) undoes only the statement that failed, not the ones before it in the
    // transaction. Bringing back the deleted rows is therefore the store's work, and that is what
    // is tested.
    return connection.executeUpdate(
        "CREATE TEMP TRIGGER refuse_999 BEFORE INSERT ON main.t_user_info WHEN NEW.userId = '999' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");
  }));

  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> holding{false};
  // Occupies the store from another thread, so that the replies pile up on the controller's queue
  // instead of being stored one by one.
  std::thread holder([&] {
    (void)store->performBatch([&] {
      // Set from inside the batch, so the requests below go out only once the store is really
      // held.
      holding = true;
      released.wait();
    });
  });
  while (!holding) std::this_thread::yield();
  // 801, the list that fails, is asked for between two good ones, so a failure that spoiled its
  // neighbours would show.
  controller->requestClassMembersWithClassId("803");
  controller->requestClassMembersWithClassId("801");
  controller->requestClassMembersWithClassId("802");
  // The replies can all arrive while the store is held, because no request waits for its storing.
  // The outcome is kept and asserted later: leaving the test here would destroy a thread that has
  // not been joined, which ends the program.
  const bool answered = pumpUntil([&] { return quiet(); });
  release.set_value();
  holder.join();
  ASSERT_TRUE(answered);
  // Successes and errors are added up, so the wait ends when all three lists are reported, however
  // they turned out.
  waitFor([&] { return delegate->succeeded + static_cast<int>(delegate->errors.size()) >= 3; });

  EXPECT_EQ(delegate->succeeded, 2);
  ASSERT_EQ(delegate->errors.size(), 1u);
  EXPECT_EQ(delegate->errors[0].domain(), "本地保存失败");
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("801", 4)), (std::vector<std::string>{"701"}));
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("802", 4)), (std::vector<std::string>{"702"}));
  EXPECT_EQ(rowIds(store->queryFriendsByGroupId("803", 4)), (std::vector<std::string>{"703"}));
  EXPECT_TRUE(store->inTransaction([](SQLiteConnection& connection) {
    // A temporary trigger lives as long as its connection, so it is dropped here and does not
    // refuse rows in later work on the same store.
    return connection.executeUpdate("DROP TRIGGER temp.refuse_999");
  }));
}

TEST_F(SVChainDataControllerTest, AGroupReplyWithoutGroupsKeepsTheStoredOnes) {
  // The server has been given no groups for this user. Discussions behave differently: in the
  // second full road an empty list removes the stored one.
  ASSERT_TRUE(store->insertGroupInfoWithGroupInfo(SVModelGroupInfo::createWithDictionary({{"groupId", 4}})));
  controller->requestGroupList(true);
  waitFor([&] { return delegate->succeeded == 1; });
  EXPECT_TRUE(store->queryGroupInfoByGroupId("4"));
}

}  // namespace chain_test

namespace chain_test {

TEST_F(SVChainDataControllerTest, TheShellsRelationFetchFlagIsSetByTheFirstReplyAndClearedByANewStoreFile) {
  std::atomic<int> sets{0};
  std::atomic<bool> fetched{false};
  // Keeps the last value and counts the calls; the count later shows whether a removed hook is
  // still called.
  installRelationShellHooks({[&](bool value) {
    fetched = value;
    ++sets;
  }});
  seedWorld();
  EXPECT_FALSE(fetched);
  request_test::NotificationRecorder finished({SVChainDataController::kFinishedNotification});
  controller->startRequest();
  waitFor([&] { return finished.posted.size() == 1; });
  EXPECT_TRUE(fetched);
  // How often the flag is set is left open, since more than one reply may do it; what counts is
  // that it was set.
  EXPECT_GE(sets.load(), 1);

  // Another user's store is a new file: the next activation syncs again.
  ASSERT_TRUE(store->createDatabaseWithUserId("4343"));
  // Opening another user's file calls the hook with false, although no sync was started for that
  // user.
  EXPECT_FALSE(fetched);

  // The hook refers to local variables of this test. It is replaced by an empty set, and opening
  // one more file must leave the count as it was.
  installRelationShellHooks({});
  const int before = sets;
  ASSERT_TRUE(store->createDatabaseWithUserId("4344"));
  EXPECT_EQ(sets.load(), before) << "a removed hook is not called";
}

// Replies handed to the synchroniser's queue before a sign-out are the
// signed-out user's: once the sync is stopped they are not stored, whoever's
// store is bound by then, and what a reply handled across the stop asks for
// next (a class's members) is answered to nobody.
TEST_F(SVChainDataControllerTest, RepliesWaitingOnTheQueueWhenTheSyncStopsAreDropped) {
  routes->setClasses(user.userId, rt::Json::array({{{"classId", 801}, {"className", "一班"}, {"classType", "1"}}}));
  routes->setClassMembers("801", rt::Json::array({person(701, "Tom")}));
  routes->setClassMembers("803", rt::Json::array({person(703, "Bob")}));
  std::promise<void> release;
  std::shared_future<void> released = release.get_future().share();
  std::atomic<bool> holding{false};
  // Blocks the controller's queue at the first rename, in the middle of handling the class list.
  // exchange() lets only that first call wait, so later renames pass through.
  chat->whileRenaming = [&] {
    if (!holding.exchange(true)) released.wait();
  };
  controller->requestClassList(true);
  ASSERT_TRUE(pumpUntil([&] { return holding.load(); })) << "the class list holds the queue while it names 801";
  // Its reply arrives while the queue is blocked and waits behind the class list, so it is handled
  // only after the stop.
  controller->requestClassMembersWithClassId("803");
  const bool answered = pumpUntil([&] { return quiet(); });
  // The stop has to come before the release: the class list is then being handled across it, and
  // the reply for 803 has not been touched yet.
  controller->stopRequest();
  release.set_value();
  (void)controller->count();  // the class list handled, its members asked for
  rt::RunLoop::main().drain();
  // Two member calls are expected: the one for 803 above, and the one for 801 that the class list
  // still sends after the stop. Waiting for its answer is needed, or the empty store would prove
  // nothing.
  const bool followed = pumpUntil([&] { return callsTo("/v2/classes/members").size() == 2 && quiet(); });
  (void)controller->count();
  rt::RunLoop::main().drain();
  // The hook refers to this test's locals, so it is removed before the assertions, which may leave
  // the test early.
  chat->whileRenaming = nullptr;
  ASSERT_TRUE(answered);
  ASSERT_TRUE(followed);

  // The server has members for both classes, so empty lists mean that the replies were dropped and
  // not that there was nothing to store.
  EXPECT_TRUE(rowIds(store->queryFriendsByGroupId("803", 4)).empty()) << "the class members came after the stop";
  EXPECT_TRUE(rowIds(store->queryFriendsByGroupId("801", 4)).empty()) << "asked for by a reply handled across the stop";
}

}  // namespace chain_test
