#include "relations/chain/SVChainDataController.h"

#include <gtest/gtest.h>

#include "foundation/store/SVUserDB.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "relations/RelationsRegistry.h"
#include "request/session/SVUserController.h"
#include "request/user/SVUserListHelper.h"
#include "tests/request/RequestTestSupport.h"
#include "tools/backend/http/routes/RelationRoutes.h"

namespace {

namespace fs = std::filesystem;
using backend::HttpFault;

class RecordingChainDelegate : public SVChainDataControllerDelegate {
 public:
  void refreshUserListOperationRefreshSucceed(const std::shared_ptr<UserListRefreshOperation>& operation) override {
    events.push_back("succeed");
    last = operation;
  }
  void refreshUserListOperationRefreshFailue(const std::shared_ptr<UserListRefreshOperation>& operation,
                                             const rt::Status& error) override {
    events.push_back("failure");
    errors.push_back(error);
    last = operation;
  }
  void refreshUserListOperationStopFinish(const std::shared_ptr<UserListRefreshOperation>& operation) override {
    events.push_back("stop");
    last = operation;
  }

  std::vector<std::string> events;
  std::vector<rt::Status> errors;
  std::shared_ptr<UserListRefreshOperation> last;
};

class SVChainDataControllerTest : public request_test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    registerRelationsClasses();
    relations = backend::RelationRoutes::install(*server);
    relations->addFriend(user.userId, {{"userId", "501"}, {"realName", "韩梅梅"}}, 100);
    relations->addFriend(user.userId, {{"userId", "502"}, {"realName", "Jim & Kate"}}, 200);
    signIn();
    userId = std::to_string(user.userId);
    SVUserController::SObject()->addCurrentUserId(userId);
    controller = SVChainDataController::create();
    delegate = std::make_shared<RecordingChainDelegate>();
    controller->setDelegate(std::weak_ptr<SVChainDataControllerDelegate>(delegate));
  }

  void storeNextTime(double nextTime) const {
    ASSERT_TRUE(SVUserDB::sharedInstance()->createUserInfoDatabase(userId));
    auto profile = SVModelUserInfo::createWithDictionary({{"userId", userId}, {"next_time", nextTime}});
    ASSERT_TRUE(SVUserDB::sharedInstance()->insertUserInfo(profile));
  }
  // Pumps until the delegate has heard `count` reports, then runs what the
  // main queue still holds, so that a late extra report would show.
  void waitForEvents(std::size_t count) const {
    ASSERT_TRUE(pumpUntil([&] { return delegate->events.size() >= count; }))
        << "heard " << delegate->events.size() << " of " << count;
    rt::RunLoop::main().drain();
  }
  static std::vector<std::string> friendIds(const rt::Json& reply) {
    std::vector<std::string> ids;
    for (const auto& entry : reply["data"]["list"]) ids.push_back(entry["userId"].get<std::string>());
    return ids;
  }

  std::shared_ptr<backend::RelationRoutes> relations;
  std::string userId;
  std::shared_ptr<SVChainDataController> controller;
  std::shared_ptr<RecordingChainDelegate> delegate;
};

TEST_F(SVChainDataControllerTest, AsksForEveryListAtZeroAndForTheChangesSinceTheStoredTime) {
  struct Case {
    const char* name;
    std::optional<double> nextTime;  // nothing: no stored profile
    std::string path;
    std::optional<std::string> time;
    std::vector<std::string> friends;
  };
  const std::vector<Case> cases{
      {"no profile", std::nullopt, "/v2/friends/get_my_friends", std::nullopt, {"501", "502"}},
      {"next_time 0", 0.0, "/v2/friends/get_my_friends", std::nullopt, {"501", "502"}},
      {"next_time 150", 150.0, "/v2/friends/refresh_my_friends", "150", {"502"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SVUserDB::sharedInstance()->deleteUserInfoTable();
    if (c.nextTime) storeNextTime(*c.nextTime);
    server->log().clear();
    delegate->events.clear();

    controller->startRequest();
    waitForEvents(1);
    ASSERT_EQ(delegate->events, std::vector<std::string>{"succeed"});
    EXPECT_EQ(delegate->last, controller);
    EXPECT_EQ(friendIds(controller->lastReply()), c.friends);
    EXPECT_EQ(controller->lastReply()["data"]["next_time"], 200.0);

    const auto calls = server->log().entries();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "GET");
    EXPECT_EQ(calls[0].path, c.path);
    const auto time = calls[0].queryValue("time");
    ASSERT_EQ(time.has_value(), c.time.has_value());
    if (time) {
      EXPECT_DOUBLE_EQ(std::stod(*time), std::stod(*c.time));
    }
  }
}

TEST_F(SVChainDataControllerTest, BindsItsListStoreToTheSignedInUserInItsDirectory) {
  const fs::path directory = rt::Home::shared().tmp() / "refreshList" / "0xabc";
  controller->setListDBWithDirectory(directory);
  ASSERT_TRUE(controller->listDB());
  EXPECT_NE(controller->listDB(), SVListDB::shareListDB());
  controller->startRequest();
  EXPECT_EQ(controller->listDB()->databasePath(), directory / ("userList_" + userId + ".sqlite"));
  EXPECT_TRUE(fs::is_directory(directory));
  waitForEvents(1);
  EXPECT_EQ(delegate->events, std::vector<std::string>{"succeed"});
}

TEST_F(SVChainDataControllerTest, EachFailureReachesTheDelegateOnce) {
  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::optional<long> code;
  };
  const std::vector<Case> cases{
      {"status 500", [this] { server->faults().inject(HttpFault::Status500); }, std::nullopt},
      {"malformed JSON", [this] { server->faults().inject(HttpFault::MalformedJson); }, std::nullopt},
      {"missing envelope", [this] { server->faults().inject(HttpFault::MissingEnvelope); }, std::nullopt},
      {"reset connection", [this] { server->faults().inject(HttpFault::ResetConnection); }, std::nullopt},
      {"non-zero ret", [] { SVKPManager::sharedInstance()->setAccessToken("not-the-token"); }, backend::kErrcodeUnauthorized},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server->faults().clear();
    signIn();
    delegate->events.clear();
    delegate->errors.clear();
    c.arrange();

    controller->startRequest();
    waitForEvents(1);
    ASSERT_EQ(delegate->events, std::vector<std::string>{"failure"});
    if (c.code) {
      EXPECT_EQ(delegate->errors[0].code(), *c.code);
    }
  }
}

TEST_F(SVChainDataControllerTest, NobodySignedInIsAFailureWithoutARequest) {
  SVUserController::SObject()->addCurrentUserId("");
  controller->startRequest();
  rt::RunLoop::main().drain();
  EXPECT_EQ(delegate->events, std::vector<std::string>{"failure"});
  EXPECT_EQ(server->log().size(), 0u);
}

TEST_F(SVChainDataControllerTest, StopReportsStopFinishOnceAndNoOutcome) {
  server->faults().inject(HttpFault::Delay);
  controller->startRequest();
  ASSERT_TRUE(waitForRequests(1));

  controller->stopRequest();
  EXPECT_TRUE(delegate->events.empty()) << "told on the main queue, not inside stopRequest";
  waitForEvents(1);
  server->faults().clear();  // the held request is answered now, too late
  rt::RunLoop::main().drain();
  EXPECT_EQ(delegate->events, std::vector<std::string>{"stop"});
  EXPECT_EQ(delegate->last, controller);

  // A new start after the stop is heard as usual.
  controller->startRequest();
  waitForEvents(2);
  EXPECT_EQ(delegate->events, (std::vector<std::string>{"stop", "succeed"}));
}

TEST_F(SVChainDataControllerTest, TheHelperRefreshesIntoItsTemporaryFolderAndDropsItOnLogout) {
  auto helper = SVUserListHelper::shareUserListHelper();
  server->faults().inject(HttpFault::Delay);
  helper->beginRefreshUserList();
  ASSERT_EQ(helper->refreshOperationDic().size(), 1u);
  const auto& [key, operation] = *helper->refreshOperationDic().begin();
  auto made = std::dynamic_pointer_cast<SVChainDataController>(operation);
  ASSERT_TRUE(made) << "the relation area's maker is installed";
  const fs::path folder = helper->getTempDirectory() / key;
  EXPECT_TRUE(fs::is_directory(folder)) << "its store is bound there";
  EXPECT_EQ(made->listDB()->databasePath(), folder / ("userList_" + userId + ".sqlite"));
  ASSERT_TRUE(waitForRequests(1));

  rt::NotificationCenter::defaultCenter().postNotificationName("USER_LOGOUT");
  EXPECT_FALSE(helper->isRefreshing());
  ASSERT_TRUE(pumpUntil([&] { return !fs::exists(folder); })) << "the stop report clears the folder";
  server->faults().clear();
  rt::RunLoop::main().drain();
}

}  // namespace
