#include "foundation/session/UserSession.h"
#include "relations/legacy/SVVerifyRequest.h"

#include <gtest/gtest.h>

#include "foundation/model/SVModels.h"
#include "foundation/store/SVSqliteMgr.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/modal/AlertView.h"
#include "relations/RelationsRegistry.h"
#include "relations/legacy/SVFriendListChangeMessage.h"
#include "request/session/SVUserController.h"
#include "tests/request/RequestTestSupport.h"
#include "tools/backend/http/routes/LegacyVerifyRoutes.h"

namespace verify_test {

class SVVerifyRequestTest : public request_test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    registerRelationsClasses();
    signIn();
    // The id is known only after signIn(). The session and the local database are then both opened
    // for that same user.
    me = std::to_string(user.userId);
    UserSession::begin(me);
    SVSqliteMgr::sharedInstance()->createUser(me);
    routes = backend::LegacyVerifyRoutes::install(*server);
    auto& center = rt::NotificationCenter::defaultCenter();
    // The notification boxes the answer as a number: 0 for accepted, 1 for refused.
    center.addObserver(this, SVVerifyRequest::kFinishNotification, nullptr, [this](const rt::Notification& n) {
      answers.push_back(rt::intValue(std::dynamic_pointer_cast<SVBoxedValue>(n.object)->value));
    });
    center.addObserver(this, SVVerifyRequest::kListChangeNotification, nullptr, [this](const rt::Notification& n) {
      changes.push_back(std::dynamic_pointer_cast<SVFriendListChangeMessage>(n.object));
    });
    verify = SVVerifyRequest::shareVerifyRequest();
  }
  void TearDown() override {
    // The observer blocks capture this fixture, so they are removed before it is torn down; a late
    // notification would otherwise push into vectors that are gone.
    rt::NotificationCenter::defaultCenter().removeObserver(this);
    StandInTest::TearDown();
  }
  static std::shared_ptr<SVNotification> legacyNotice(int id, int type, const std::string& sender) {
    auto notice = std::make_shared<SVNotification>();
    notice->msgID = std::to_string(id);
    notice->msgType = type;
    // The sender travels as JSON text inside the notice: an array with one object, not a nested
    // value.
    notice->sendUserInfo = rt::Json::array({{{"userId", sender}, {"userName", "Lucy"}}}).dump();
    return notice;
  }

  std::string me;
  std::shared_ptr<backend::LegacyVerifyRoutes> routes;
  std::shared_ptr<SVVerifyRequest> verify;
  std::vector<int> answers;
  std::vector<std::shared_ptr<SVFriendListChangeMessage>> changes;
};

TEST_F(SVVerifyRequestTest, AcceptingAFriendRequestFetchesTheFriendAndTellsTheUserList) {
  routes->addNotice(31);
  routes->addProfile({{"userId", 501}, {"realName", "Lucy"}, {"userRole", 1}});
  verify->sendRequestDealWithSVNotificationAgree(true, legacyNotice(31, 2, "501"));
  // Waits for the list change rather than the answer, because the friend's profile has to be
  // fetched before the message can carry it.
  ASSERT_TRUE(pumpUntil([&] { return !changes.empty(); }));
  EXPECT_EQ(answers, std::vector<int>{0});
  EXPECT_EQ(changes[0]->friendListChangeType, 0);
  EXPECT_EQ(changes[0]->targetUserId, user.userId);
  ASSERT_EQ(changes[0]->groupInfoArray.size(), 1u);
  // The new friend comes as one member in section -2, so with change type 0 the user list adds it
  // to the friends.
  EXPECT_EQ(changes[0]->groupInfoArray[0]->groupId, -2);
  EXPECT_EQ(changes[0]->groupInfoArray[0]->memberArray[0]->userID, 501);
  EXPECT_EQ(verify->pendingCount(), 0u);
}

TEST_F(SVVerifyRequestTest, RefusingReloadsNothingAndARefusedReplyShowsItsMessage) {
  routes->addNotice(32);
  verify->sendAgreeOrDisagreeRequestWithType(1, legacyNotice(32, 4, "501"));
  ASSERT_TRUE(pumpUntil([&] { return !answers.empty(); }));
  EXPECT_EQ(answers, std::vector<int>{1});
  // Refusing changes no membership, so the groups must not have been requested.
  EXPECT_TRUE(server->log().entriesFor("/v2/user/groups").empty());

  // Notice 99 was not added to the routes, so the server refuses it. Its message appears in an
  // alert and no finish notification follows: the count of answers stays at 1.
  verify->sendAgreeOrDisagreeRequestWithType(0, legacyNotice(99, 4, "501"));
  ASSERT_TRUE(pumpUntil([&] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->title(), "温馨提示");
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->message(), "通知不存在");
  EXPECT_EQ(answers.size(), 1u);
}

TEST_F(SVVerifyRequestTest, ReloadsReplaceTheGroupsWithoutTheUserAndTheFamily) {
  routes->setGroups(rt::Json::array({{{"classId", "9"}, {"className", "一班"}, {"qunType", 4},
                                      {"members", rt::Json::array({{{"userId", me}}, {{"userId", "7"}}})}}}));
  routes->setFamily(rt::Json::array({{{"userId", "8"}, {"userName", "妈妈"}, {"relationName", "母亲"}}}));
  verify->reloadAllGroupInfoExceptFriendAndFamily();
  verify->reloadFamilyMember();
  // The two reloads are independent and may finish in either order, so the messages are sorted by
  // type before they are compared.
  ASSERT_TRUE(pumpUntil([&] { return changes.size() == 2; }));
  std::sort(changes.begin(), changes.end(),
            [](const auto& a, const auto& b) { return a->friendListChangeType < b->friendListChangeType; });
  EXPECT_EQ(changes[0]->friendListChangeType, 2);
  EXPECT_EQ(changes[0]->groupInfoArray[0]->groupId, -1);
  // The relation name from the reply is carried in the member's reserve field.
  EXPECT_EQ(changes[0]->groupInfoArray[0]->memberArray[0]->reserve, "母亲");
  EXPECT_EQ(changes[1]->friendListChangeType, 5);
  ASSERT_EQ(changes[1]->groupInfoArray.size(), 1u);
  // The reply lists the user and 7 as members. The user's own entry is left out, so 7 remains
  // alone.
  ASSERT_EQ(changes[1]->groupInfoArray[0]->memberArray.size(), 1u);
  EXPECT_EQ(changes[1]->groupInfoArray[0]->memberArray[0]->userID, 7);
}

TEST_F(SVVerifyRequestTest, ManyAnswersInFlightAreEachHandledOnceWhileRepliesComeBackOnTheirQueue) {
  // Requests are recorded on the main queue while earlier replies are taken
  // off the same tables on the reply queue.
  constexpr int kAnswers = 40;
  for (int id = 1000; id < 1000 + kAnswers; ++id) {
    routes->addNotice(id);
    verify->sendAgreeOrDisagreeRequestWithType(1, legacyNotice(id, 4, "501"));
  }
  ASSERT_TRUE(pumpUntil([&] { return answers.size() == static_cast<size_t>(kAnswers); }));
  // Runs whatever is still queued after the fortieth answer, so that a reply handled twice would
  // show up as a count above 40.
  rt::RunLoop::main().drain();
  EXPECT_EQ(answers.size(), static_cast<size_t>(kAnswers));
  EXPECT_EQ(verify->pendingCount(), 0u);
}

}  // namespace verify_test
