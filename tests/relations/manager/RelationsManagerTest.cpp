#include "relations/manager/RelationsManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "chat/store/SVCHChatDbOperation.h"
#include "chat/store/SessionHistory.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVNotificationDB.h"
#include "foundation/store/SVSqliteMgr.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "relations/list/SVListDB.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/notice/SVNotificationModel.h"
#include "tests/support/ScreenTest.h"
#include "tools/backend/http/HttpExchange.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/RelationRoutes.h"
#include "tools/backend/http/routes/RelationSearchRoutes.h"

namespace {

using relations::RelationsManager;

// A signed-in user on the stand-in with the real stores; the manager is the
// session's. Calls are made on the main queue, as screens make them.
class RelationsManagerTest : public screen_test::ScreenTest {
 protected:
  // The base goes first because the server the routes are installed on and the signed-in pupil
  // both come from it.
  void SetUp() override {
    ScreenTest::SetUp();
    routes = backend::RelationRoutes::install(*server);
    me = std::to_string(pupil.userId);
  }
  // A failed ASSERT leaves a test before its own removeObserver call, so whatever is still
  // registered under this fixture is removed here, before the base tears down.
  void TearDown() override {
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    ScreenTest::TearDown();
  }

  // Asks the current session each time instead of keeping a reference, since some tests end the
  // session and the manager belongs to it. Being static, it can be called from the case table's
  // lambdas that capture nothing.
  static RelationsManager& manager() {
    auto session = UserSession::current();
    EXPECT_NE(session, nullptr);
    return session->component<RelationsManager>();
  }

  // Counts the reports of one call and where they ran.
  struct Reports {
    int count = 0;
    // Starts true and is and-ed with each report, so a single report off the main queue leaves it
    // false for good.
    bool onMain = true;
    RelationsManager::Result last;
    RelationsManager::Completion completion() {
      // Captures the Reports object by address, so that object must stay in place and outlive any
      // call that may still report to it.
      return [this](const RelationsManager::Result& result) {
        ++count;
        onMain = onMain && rt::mainQueue()->isCurrent();
        last = result;
      };
    }
  };
  // Waits for the report, then lets the main queue run on so that a second
  // report would show.
  bool reported(const Reports& reports) {
    // The wait ends at the first report, so by itself it could not tell one report from two; the
    // drain after it gives a second one the chance to raise the count.
    const bool came = pumpUntil([&] { return reports.count > 0; });
    rt::RunLoop::main().drain();
    return came;
  }

  // The calls the stand-in took on `path`, once one came (bounded).
  std::vector<backend::HttpCall> callsTo(const std::string& path) {
    // The outcome of the wait is ignored on purpose: if no call came, the list returned is empty
    // and the caller's check on its size fails.
    pumpUntil([&] { return !server->log().entriesFor(path).empty(); });
    return server->log().entriesFor(path);
  }

  // Registers under the fixture's address, so one removeObserver(this) clears it. The counter is
  // held by reference and must outlive the registration.
  void observe(const char* name, int& posted) {
    rt::NotificationCenter::defaultCenter().addObserver(
        this, name, nullptr, [&posted](const rt::Notification&) { ++posted; });
  }
  // The peer must be a decimal number that fits an int, as std::stoi throws otherwise. The kind is
  // 0 for a friend, 1 for a group, 2 for a discussion and 4 for a class. Name and text are
  // placeholders that differ from what the rename case expects, so finding the new ones proves the
  // line was rewritten.
  static void storeConversation(const std::string& peer, int kind) {
    auto session = std::make_shared<SessionHistory>();
    session->userId = std::stoi(peer);
    session->sessionType = kind;
    session->userName = "旧名字";
    session->msgContent = "你好";
    SVSqliteMgr::sharedInstance()->addTableObject(session);
  }
  // Looks up by peer and kind together, so a test must pass the same kind it stored; null means
  // there is no such conversation.
  static std::shared_ptr<SessionHistory> conversation(const std::string& peer, int kind) {
    return SVCHChatDbOperation::sharedOperation()->getSessionHistoryWithFromId(std::stoi(peer),
                                                                               kind);
  }
  // Stores the discussion and one member tied to it by the same groupId, so that the quit case can
  // check that the member rows go along with the discussion.
  static std::shared_ptr<SVModelDiscussInfo> storeDiscussion(const std::string& id) {
    auto discussion =
        SVModelDiscussInfo::createWithDictionary({{"groupId", id}, {"groupName", "学习组"}});
    SVListDB::shareListDB()->insertDiscussionWithDiscussion(discussion);
    auto members = SVModel::make<SVDiscussionMembers>();
    members->addObject(rt::Json{{"userId", "20001"}, {"userName", "小红"}, {"groupId", id}});
    SVListDB::shareListDB()->insertDiscussionMembersWithDiscussionMembers(members);
    return discussion;
  }

  std::shared_ptr<backend::RelationRoutes> routes;
  std::string me;
};

// Every intent: its request, the stores it writes, the change it announces,
// and one report on the calling queue.
TEST_F(RelationsManagerTest, EachIntentWritesTheStoresAnnouncesAndReportsOnceOnTheCallersQueue) {
  // One row per intent: seed prepares both sides, call starts the intent with the completion it is
  // handed, and check looks at the stores once the report is in.
  struct Case {
    const char* what;
    const char* path;
    const char* posted;
    std::function<void()> seed;
    std::function<void(RelationsManager::Completion)> call;
    std::function<void()> check;
  };
  const std::vector<Case> cases{
      {"deleting a friend", "/v2/friends/del", "NotificationRefreshFriend",
       [this] {
         routes->addFriend(pupil.userId, {{"userId", "20001"}, {"userName", "李雷"}}, 1);
         SVListDB::shareListDB()->insertFriendWithFriend(SVFriendModel::createWithDictionary(
             {{"userId", "20001"}, {"userName", "李雷"}, {"groupId", "-2"}}));
         storeConversation("20001", 0);
       },
       [](auto done) { manager().deleteFriend("20001", done); },
       [] {
         EXPECT_FALSE(SVListDB::shareListDB()->isFriendWithUserID("20001"));
         EXPECT_EQ(conversation("20001", 0), nullptr);
       }},
      {"joining a group", "/v2/groups/join", "NotificationRefreshGroup",
       [this] {
         routes->setGroups(pupil.userId,
                           rt::Json::array({{{"groupId", "4002"}, {"groupName", "篮球群"}}}));
       },
       [](auto done) {
         manager().joinGroup(
             SVModelGroupInfo::createWithDictionary({{"groupId", "4002"}, {"groupName", "篮球群"}}),
             done);
       },
       [] {
         EXPECT_NE(SVListDB::shareListDB()->queryGroupInfoByGroupId("4002"), nullptr);
         auto line = conversation("4002", 1);
         ASSERT_NE(line, nullptr);
         EXPECT_EQ(line->msgContent, "你已加入该群");
         EXPECT_EQ(line->contentType, -1);
       }},
      {"quitting a discussion", "/v2/discu/quit", "SVNotification_lastReadChange",
       [this] {
         routes->setDiscussions(pupil.userId,
                                rt::Json::array({{{"groupId", "9901"}, {"groupName", "学习组"}}}));
         storeDiscussion("9901");
         storeConversation("9901", 2);
       },
       [](auto done) {
         // Only the id is passed, so the manager has to find the discussion, its members and its
         // conversation from that alone.
         manager().quitDiscussion(SVModelDiscussInfo::createWithDictionary({{"groupId", "9901"}}),
                                  done);
       },
       [] {
         EXPECT_EQ(SVListDB::shareListDB()->queryDiscussInfoByGroupId("9901"), nullptr);
         auto members = SVListDB::shareListDB()->queryDiscussionMembersWithGroupId("9901");
         // No list and an empty list both count as having no members left.
         EXPECT_TRUE(!members || members->count() == 0);
         EXPECT_EQ(conversation("9901", 2), nullptr);
       }},
      {"renaming a discussion", "/v2/discu/set_info", "changeDiscussionName",
       [this] {
         routes->setDiscussions(pupil.userId,
                                rt::Json::array({{{"groupId", "9902"}, {"groupName", "学习组"}}}));
         storeDiscussion("9902");
         storeConversation("9902", 2);
       },
       [](auto done) {
         // The model still carries the old name and the new one travels as its own argument, so
         // the check below cannot pass on the model's name being stored back.
         manager().renameDiscussion(SVModelDiscussInfo::createWithDictionary(
                                        {{"groupId", "9902"}, {"groupName", "学习组"}}),
                                    "周末学习组", done);
       },
       [] {
         auto stored = SVListDB::shareListDB()->queryDiscussInfoByGroupId("9902");
         ASSERT_NE(stored, nullptr);
         EXPECT_EQ(relations::textOf(stored->groupName), "周末学习组");
         auto line = conversation("9902", 2);
         ASSERT_NE(line, nullptr);
         EXPECT_EQ(line->userName, "周末学习组");
         EXPECT_EQ(line->msgContent, "你修改讨论组名称为\"周末学习组\"");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.seed();
    int posted = 0;
    // Observing starts after the seed, so anything posted while seeding is not counted against the
    // call.
    observe(c.posted, posted);
    Reports reports;
    c.call(reports.completion());
    ASSERT_TRUE(reported(reports));
    EXPECT_EQ(reports.count, 1);
    EXPECT_TRUE(reports.onMain);
    EXPECT_TRUE(reports.last.ok) << reports.last.error;
    EXPECT_EQ(callsTo(c.path).size(), 1u);
    EXPECT_EQ(posted, 1);
    c.check();
    // The counter dies with this pass of the loop; an observer left behind would write to it
    // during the next case.
    rt::NotificationCenter::defaultCenter().removeObserver(this);
  }
}

// The screen that asked has gone before the reply: the stores still change,
// and its completion (holding it weakly) finds nothing to do.
TEST_F(RelationsManagerTest, AReplyAfterThePageClosedStillLandsInTheStores) {
  SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(
      SVModelGroupInfo::createWithDictionary({{"groupId", "4003"}, {"groupName", "足球群"}}));
  storeConversation("4003", 1);
  // The 200 ms delay keeps the reply out long enough for the page to be released first.
  server->faults().inject(backend::HttpFault::Delay, "/v2/groups/quit", 1,
                          std::chrono::milliseconds(200));
  struct Page {
    int shown = 0;
  };
  auto page = std::make_shared<Page>();
  std::weak_ptr<Page> weak = page;
  manager().quitGroup(SVModelGroupInfo::createWithDictionary({{"groupId", "4003"}}),
                      [weak](const RelationsManager::Result&) {
                        if (auto alive = weak.lock()) ++alive->shown;
                      });
  // Drops the only strong reference; the completion holds a weak one, so the page is gone from
  // here on.
  page.reset();
  // The group row and the conversation are waited for separately, so the test does not depend on
  // both going at the same moment.
  ASSERT_TRUE(pumpUntil(
      [] { return SVListDB::shareListDB()->queryGroupInfoByGroupId("4003") == nullptr; }));
  ASSERT_TRUE(pumpUntil([] { return conversation("4003", 1) == nullptr; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(weak.lock(), nullptr);
}

// A refused request is one failure report with the server's text; nothing
// stored changes and nothing is announced.
TEST_F(RelationsManagerTest, AFailedRequestReportsOnceAndChangesNothing) {
  routes->addFriend(pupil.userId, {{"userId", "20002"}, {"userName", "韩梅"}}, 1);
  SVListDB::shareListDB()->insertFriendWithFriend(SVFriendModel::createWithDictionary(
      {{"userId", "20002"}, {"userName", "韩梅"}, {"groupId", "-2"}}));
  server->faults().inject(backend::HttpFault::Status500, "/v2/friends/del", 1);
  int posted = 0;
  observe("NotificationRefreshFriend", posted);
  Reports reports;
  manager().deleteFriend("20002", reports.completion());
  ASSERT_TRUE(reported(reports));
  EXPECT_EQ(reports.count, 1);
  EXPECT_FALSE(reports.last.ok);
  EXPECT_EQ(posted, 0);
  EXPECT_TRUE(SVListDB::shareListDB()->isFriendWithUserID("20002"));
}

// Accepting a friend request stores the friend and the chat line, and marks
// the notice (the list's own row) as accepted in the notice store too.
TEST_F(RelationsManagerTest, AcceptingARequestStoresTheRelationAndItsLine) {
  // The user id "501" and the message type 501 merely look alike: the friend and conversation
  // lookups below use the first, the notice query the second.
  auto notice = SVNotificationModel::createWithDictionary(
      {{"msgId", "n7"},
       {"msgType", 501},
       {"msgDesc", rt::Json::object()},
       {"optUsers", rt::Json::array({{{"userId", "501"}, {"userName", "李雷"}}})},
       {"msgTime", 100},
       {"isRead", false},
       {"isHandle", false}});
  ASSERT_TRUE(SVNotificationDB::shareNotificationDB()->insertNotificationWithNotification(notice));
  Reports reports;
  manager().acceptRequest(notice, reports.completion());
  ASSERT_TRUE(reported(reports));
  EXPECT_EQ(reports.count, 1);
  ASSERT_TRUE(reports.last.ok) << reports.last.error;
  // The flag is optional, and an absent value is read as not handled.
  EXPECT_TRUE(notice->isHandle.value_or(false));
  EXPECT_EQ(notice->resultDescripe, RelationsManager::kAccepted);
  EXPECT_TRUE(SVListDB::shareListDB()->isFriendWithUserID("501"));
  auto line = conversation("501", 0);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->msgContent, "你已添加了李雷,现在可以开始聊天了");
  // Reads the notice back from the store, since the object passed in could have been changed
  // without its row. A count of one also shows the row was updated, not added again.
  auto stored = SVNotificationDB::shareNotificationDB()->queryNotificationByMsgType(501);
  ASSERT_NE(stored, nullptr);
  ASSERT_EQ(stored->count(), 1u);
  EXPECT_TRUE(stored->objectAtIndexAs<SVNotificationModel>(0)->isHandle.value_or(false));
}

// The session's end waits for the store work already queued and drops its
// report: the line is stored, the completion never runs.
TEST_F(RelationsManagerTest, EndingTheSessionFinishesQueuedWorkAndDropsItsReport) {
  Reports reports;
  manager().addInformationLine("你邀请小红加入讨论组", "9903", 2, reports.completion());
  // The main queue is not pumped between the call and this line, so a report waiting there cannot
  // have run before the session ends.
  UserSession::endCurrent();
  rt::RunLoop::main().drain();
  EXPECT_EQ(reports.count, 0);
  // The line is in the user's store when the user signs in again.
  ASSERT_NO_FATAL_FAILURE(signIn());
  ASSERT_TRUE(pumpUntil([] { return conversation("9903", 2) != nullptr; }));
  EXPECT_EQ(conversation("9903", 2)->msgContent, "你邀请小红加入讨论组");
}

// Leaving from a class's or group's information page: the page's own
// requests, and the group under its id and its class entry's negative id,
// the class and the conversation forgotten by the manager.
TEST_F(RelationsManagerTest, LeavingAClassOrGroupFromItsPageForgetsItsRowsAndConversation) {
  // The fixture installs only the relation routes; this test adds the search routes for itself.
  auto search = backend::RelationSearchRoutes::install(*server);
  struct Case {
    const char* what;
    bool isClass;
    bool dissolve;
    const char* path;
    const char* param;
    int kind;
  };
  const Case cases[] = {
      {"a class", true, false, "/v2/classes/members/quit", "classId", 4},
      {"a group", false, false, "/v2/groups/members/quit", "groupId", 1},
      {"a group the user owns", false, true, "/v2/groups/destroy", "groupId", 1},
  };
  // Each case takes a fresh id, 8101, 8102 and 8103, so rows left by one case cannot affect the
  // checks of the next.
  int next = 8100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string id = std::to_string(++next);
    auto lists = SVListDB::shareListDB();
    lists->insertGroupInfoWithGroupInfo(SVModelGroupInfo::createWithDictionary({{"groupId", id}, {"groupName", "篮球群"}}));
    lists->insertGroupInfoWithGroupInfo(
        SVModelGroupInfo::createWithDictionary({{"groupId", "-" + id}, {"groupName", "三年二班"}}));
    // All three rows are seeded in every case, group cases included, so the checks below hold for
    // a class and a group alike: for 8101 the group rows "8101" and "-8101" and the class row
    // "8101" must all go.
    lists->insertClassInfoWithClassInfo(SVModelClassInfo::createWithDictionary({{"classId", id}, {"className", "三年二班"}}));
    storeConversation(id, c.kind);
    int posted = 0;
    observe("NotificationRefreshGroup", posted);
    Reports reports;
    manager().leaveClassOrGroup(id, c.isClass, c.dissolve, reports.completion());
    ASSERT_TRUE(reported(reports));
    EXPECT_EQ(reports.count, 1);
    EXPECT_TRUE(reports.last.ok) << reports.last.error;
    const auto calls = callsTo(c.path);
    // Must stop the test on a wrong size, because the next line indexes the first call. Each case
    // has its own path, so earlier cases do not add to the count.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].param(c.param), id);
    EXPECT_EQ(posted, 1);
    EXPECT_EQ(lists->queryGroupInfoByGroupId(id), nullptr);
    EXPECT_EQ(lists->queryGroupInfoByGroupId("-" + id), nullptr);
    EXPECT_EQ(lists->queryClassInfoByClassId(id), nullptr);
    EXPECT_EQ(conversation(id, c.kind), nullptr);
    rt::NotificationCenter::defaultCenter().removeObserver(this);
  }
}

}  // namespace

namespace {

// The phone-book lookup: the users the server knows, once; a failed reply
// reports once with none; a session ending while it is out drops its report.
TEST_F(RelationsManagerTest, ThePhoneBookLookupReportsOnceAndEndsWithTheSession) {
  routes->addRegisteredMobile("13800000009", {{"userId", 5009}, {"userName", "小九"}, {"mobile", "13800000009"}});
  struct Lookup {
    int count = 0;
    bool ok = false;
    std::vector<std::shared_ptr<SVFriendModel>> users;
  };
  auto look = [&](Lookup& into) {
    // Two numbers are asked for and only the first is registered, so one user is expected back.
    manager().lookUpPhoneNumbers({"13800000009", "100"}, [&into](bool ok, std::vector<std::shared_ptr<SVFriendModel>> users) {
      ++into.count;
      into.ok = ok;
      into.users = std::move(users);
    });
  };
  Lookup found;
  look(found);
  ASSERT_TRUE(pumpUntil([&] { return found.count > 0; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(found.count, 1);
  EXPECT_TRUE(found.ok);
  ASSERT_EQ(found.users.size(), 1u);
  // The numbers go out in one form field, joined by a comma in the order given.
  EXPECT_EQ(callsTo(RelationsManager::kPhoneLookupPath).back().form,
            (backend::HttpFields{{"mobile", "13800000009,100"}}));

  server->faults().inject(backend::HttpFault::Status500, RelationsManager::kPhoneLookupPath, 1);
  Lookup failed;
  look(failed);
  ASSERT_TRUE(pumpUntil([&] { return failed.count > 0; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(failed.count, 1);
  EXPECT_FALSE(failed.ok);
  EXPECT_TRUE(failed.users.empty());

  server->faults().inject(backend::HttpFault::Delay, RelationsManager::kPhoneLookupPath, 1,
                          std::chrono::milliseconds(200));
  Lookup dropped;
  look(dropped);
  UserSession::endCurrent();
  // The condition is never true, so the loop runs for the full 400 ms, twice the reply's delay; a
  // report that was not dropped would have arrived by then.
  rt::RunLoop::main().runUntil([] { return false; }, std::chrono::milliseconds(400));
  EXPECT_EQ(dropped.count, 0);
}

}  // namespace

namespace {

// A profile is read within the bounds of JSON from outside: a reply nested
// 200,000 deep is no profile (copied out, it would overflow the stack).
TEST_F(RelationsManagerTest, AProfileReplyPastTheBoundsIsNoProfile) {
  server->faults().inject(backend::HttpFault::DeepJson, "/user/info", 1);
  // Keeps every profile handed over, so a second callback would show in the size.
  std::vector<rt::Json> heard;
  manager().fetchProfile("5009", [&](const rt::Json& profile) { heard.push_back(profile); });
  ASSERT_TRUE(pumpUntil([&] { return !heard.empty(); }));
  rt::RunLoop::main().drain();
  ASSERT_EQ(heard.size(), 1u);
  // The caller is still answered, with a JSON null, and is not left waiting.
  EXPECT_TRUE(heard.front().is_null());
}

}  // namespace
