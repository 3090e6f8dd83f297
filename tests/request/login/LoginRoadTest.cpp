// The whole login road against the back-end stand-in on loopback: the token
// request on the entry host's login service, the profile, everything set up
// for the signed-in user, the server list, the authenticated long-lived
// stream with status, file-service address and device-token report, the
// school and relation events; logout undoes it, and a connection cut during
// the login ends in a reported failure after which a retry completes.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "foundation/cache/SVCachedModel.h"
#include "foundation/FoundationRegistry.h"
#include "foundation/model/account/SVModelUser.h"
#include "foundation/schema/SVSQLiteCreate.h"
#include "foundation/session/CurrentUser.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVSqliteMgr.h"
#include "foundation/store/SVUserDB.h"
#include "im/core/tcp/SVCoreStream.h"
#include "platform/runtime/app/Home.h"
#include "request/session/SVUserController.h"
#include "proto/WireValues.h"
#include "tests/request/NotificationRecorder.h"
#include "tests/request/login/LoginTestSupport.h"

namespace {

using login_test::kAccount;
using login_test::kPassword;
using login_test::kRealName;
using request_test::NotificationRecorder;
using wire::CommandId;

class LoginRoadTest : public login_test::LoginStandInTest {
 protected:
  bool streamReady() const {
    auto stream = SVKPManager::sharedInstance()->coreStream();
    return stream && stream->state() == SVSocket::kStateReady;
  }
  // Pumps until the road has reached status online, the file-service address
  // and the device-token report.
  bool online() {
    auto manager = SVKPManager::sharedInstance();
    return pumpUntil([&] {
      return !delegate->answers.empty() && streamReady() && im->imServer().receivedCount(CommandId::ChangeStatus) > 0 &&
             im->imServer().receivedCount(CommandId::ReportDeviceToken) > 0 &&
             manager->fileTransferEnterServerPort() != 0;
    });
  }
};

TEST_F(LoginRoadTest, ALoginGoesTheWholeRoadAndLogoutUndoesIt) {
  SVUserController::SObject()->setUserDeviceToken("device-token-1");
  NotificationRecorder notes({"REQUEST_SCHOOL", "USER_RELATION"});
  auto ends = login(kAccount, kPassword);
  ASSERT_TRUE(online());
  ASSERT_TRUE(settle(1, *ends, 0));

  // The token request on the entry host's login service and, the open id
  // being new to this device, the login by the profile's user id that
  // confirms it; the session keeps the newest tokens, which the HTTP API
  // accepts as well.
  EXPECT_EQ(im->loginServer().receivedCount(CommandId::Login), 2u);
  auto manager = SVKPManager::sharedInstance();
  const auto account = server->data().user(pupil.userId);
  ASSERT_TRUE(account.has_value());
  EXPECT_FALSE(manager->accessToken().empty());
  EXPECT_EQ(manager->accessToken(), account->accessToken);
  EXPECT_EQ(manager->openID(), account->openId);

  // The profile and what it set up.
  ASSERT_EQ(delegate->answers.size(), 1u);
  ASSERT_TRUE(delegate->answers.front().finished);
  EXPECT_EQ(delegate->answers.front().request->type(), SVLoginDataController::kRequestUserInfo);
  const std::string uid = std::to_string(pupil.userId);
  auto session = SVUserController::SObject();
  EXPECT_EQ(UserSession::currentUserId(), uid);
  EXPECT_EQ(session->returnSelectUser()->userName, rt::Json(kRealName));
  EXPECT_TRUE(std::filesystem::is_directory(*session->userImagesDic()));
  EXPECT_TRUE(std::filesystem::exists(SVSQLiteCreate::databasePathForUser(uid)));
  auto row = SVUserDB::sharedInstance()->getUserInfo();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->userId, rt::Json(uid));
  EXPECT_EQ(notes.names(), (std::vector<std::string>{"REQUEST_SCHOOL", "USER_RELATION"}));

  // The server list, then the stream to the IM server it named, authenticated
  // by the session check, status online, file service and device token.
  // Asked by the login module after its token and by the root operation's own.
  EXPECT_EQ(im->serverListServer().receivedCount(CommandId::ServerList), 2u);
  EXPECT_EQ(manager->messagePort(), im->config().imPort);
  EXPECT_EQ(manager->messageStoragePort(), im->config().messageStorePort);
  EXPECT_GE(im->imServer().receivedCount(CommandId::SessionCheck), 1u);
  EXPECT_TRUE(streamReady());
  EXPECT_EQ(im->fileEntryServer().receivedCount(CommandId::FileServiceQuery), 1u);
  EXPECT_FALSE(manager->fileTransferEnterServerHost().empty());

  // The HTTP API takes the token the IM login issued: a school request.
  ASSERT_TRUE(controller->doRequestSchool(rt::Json{{"userId", uid}}));
  ASSERT_TRUE(pumpUntil([&] { return delegate->answers.size() == 2; }));
  EXPECT_TRUE(delegate->answers.back().finished);

  // Logout.
  manager->disconnect();
  EXPECT_TRUE(session->removeUserDatas());
  UserSession::endCurrent();
  ASSERT_TRUE(pumpUntil([&] { return manager->coreStream() == nullptr || manager->coreStream()->isDisconnected(); }));
  EXPECT_FALSE(UserSession::currentUserId().has_value());
  EXPECT_EQ(SVUserDB::sharedInstance()->getUserInfo(), nullptr);
  EXPECT_EQ(delegate->answers.size(), 2u);
}

TEST_F(LoginRoadTest, ACutDuringTheLoginIsReportedAndARetryCompletes) {
  struct Case {
    const char* name;
    backend::ImFaults fault;
  };
  const Case cases[] = {
      {"closed at the login command", login_test::imFaults([](auto& f) { f.cutAtCommand = wire::value(CommandId::Login); })},
      {"cut inside the token reply", login_test::imFaults([](auto& f) { f.cutAfterBytes = 4; })},
  };
  for (const auto& c : cases) {
    delegate->answers.clear();
    im->loginServer().setFaults(c.fault);
    auto ends = login(kAccount, kPassword);
    ASSERT_TRUE(settle(1, *ends, 1)) << c.name;
    ASSERT_EQ(delegate->answers.size(), 1u) << c.name;
    EXPECT_FALSE(delegate->answers.front().finished) << c.name;
    EXPECT_FALSE(UserSession::currentUserId().has_value()) << c.name;

    im->loginServer().setFaults({});
    delegate->answers.clear();
    auto retry = login(kAccount, kPassword);
    ASSERT_TRUE(online()) << c.name;
    ASSERT_TRUE(settle(1, *retry, 0)) << c.name;
    ASSERT_EQ(delegate->answers.size(), 1u) << c.name;
    EXPECT_TRUE(delegate->answers.front().finished) << c.name;
    EXPECT_EQ(UserSession::currentUserId(), std::to_string(pupil.userId)) << c.name;

    SVKPManager::sharedInstance()->disconnect();
    SVUserController::SObject()->removeUserDatas();
    UserSession::endCurrent();
  }
}

// What a user's session holds, to see whether it outlives the user.
struct SessionProbe {
  explicit SessionProbe(UserSession& session) : userId(session.userId()) { ++alive; }
  ~SessionProbe() { --alive; }
  std::string userId;
  static inline int alive = 0;
};

// Sign in, sign out, sign in as another user: the session is the one source
// of the user, and nothing of the first user stays reachable.
TEST_F(LoginRoadTest, SignOutThenInAsAnotherUserLeavesNothingOfTheFirst) {
  registerFoundationClasses();
  backend::BackendUser other;
  other.userName = "teacher";
  other.password = "secret2";
  other.realName = "李老师";
  const auto teacher = server->data().addUser(other);
  const std::string first = std::to_string(pupil.userId);
  const std::string second = std::to_string(teacher.userId);

  auto ends = login(kAccount, kPassword);
  ASSERT_TRUE(settle(1, *ends, 0));
  ASSERT_TRUE(delegate->answers.front().finished);
  auto session = UserSession::current();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->userId(), first);
  EXPECT_EQ(session->userName(), kRealName);
  EXPECT_EQ(CurrentUser::currentUserId(), first);
  ASSERT_TRUE(UserSession::currentProfile());
  EXPECT_EQ(UserSession::currentProfile()->realName, rt::Json(kRealName));
  session->component<SessionProbe>();
  auto cached = SVModelUser::create();
  cached->userName = "first's";
  SVCachedModel::SObject()->setModelCache(cached, "probe_" + first);
  ASSERT_TRUE(SVCachedModel::SObject()->waitForFileWork(std::chrono::seconds(5)));
  std::weak_ptr<UserSession> firstSession = session;
  session.reset();

  // Sign out: the records go, then the session with its stores.
  SVKPManager::sharedInstance()->disconnect();
  SVUserController::SObject()->removeUserDatas();
  UserSession::endCurrent();
  EXPECT_TRUE(firstSession.expired());
  EXPECT_EQ(SessionProbe::alive, 0) << "the session's components ended with it";
  EXPECT_FALSE(UserSession::current());
  EXPECT_FALSE(CurrentUser::currentUserId());
  EXPECT_FALSE(UserSession::currentProfile());
  EXPECT_FALSE(SVUserController::SObject()->createUserFiles()) << "no folders without a user";
  EXPECT_EQ(SVCachedModel::SObject()->modelCacheForKey("probe_" + first), nullptr);

  delegate->answers.clear();
  ends = login("teacher", "secret2");
  ASSERT_TRUE(settle(1, *ends, 0));
  ASSERT_TRUE(delegate->answers.front().finished);
  session = UserSession::current();
  ASSERT_TRUE(session);
  EXPECT_EQ(session->userId(), second);
  EXPECT_EQ(CurrentUser::currentUserId(), second);
  EXPECT_EQ(session->existing<SessionProbe>(), nullptr);
  EXPECT_EQ(UserSession::currentProfile()->userId, rt::Json(second));
  EXPECT_EQ(*SVUserController::SObject()->createUserFiles(),
            (rt::Home::shared().documents() / (second + ".db")).string());
  EXPECT_EQ(SVCachedModel::SObject()->modelCacheForKey("probe_" + first), nullptr);
}

}  // namespace
