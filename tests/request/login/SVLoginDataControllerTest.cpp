#include "foundation/session/UserSession.h"
#include "request/login/SVLoginDataController.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <set>

#include "foundation/schema/SVSQLiteCreate.h"
#include "foundation/store/SVUserDB.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/Clock.h"
#include "request/login/SVModelSchools.h"
#include "request/session/SVUserController.h"
#include "proto/WireValues.h"
#include "tests/request/NotificationRecorder.h"
#include "tests/request/login/LoginTestSupport.h"
#include "tools/backend/http/HttpFaults.h"

namespace {

using login_test::kAccount;
using login_test::kPassword;
using login_test::kRealName;
using login_test::imFaults;
using request_test::NotificationRecorder;
using wire::CommandId;

class SVLoginDataControllerTest : public login_test::LoginStandInTest {
 protected:
  // Runs one whole login and pumps until its profile step is done and the
  // login module has had its server list.
  void loginToTheEnd() {
    const std::size_t before = delegate->answers.size();
    const std::size_t lists = im->serverListServer().receivedCount(CommandId::ServerList);
    auto ends = login(kAccount, kPassword);
    ASSERT_TRUE(pumpUntil([&] { return im->serverListServer().receivedCount(CommandId::ServerList) > lists; }));
    ASSERT_TRUE(settle(before + 1, *ends, 0));
  }
};

TEST_F(SVLoginDataControllerTest, ARefusedLoginIsReportedOnceWithTheTableText) {
  struct Case {
    std::string account, password;
    std::string message;
    long code;
  };
  const Case cases[] = {
      {"nobody", kPassword, "用户名不存在,请重新输入", 1314},
      {kAccount, "wrong", "密码错误,请重新输入", 88888},
  };
  for (const auto& c : cases) {
    delegate->answers.clear();
    auto ends = login(c.account, c.password);
    // The refused session check of the server list ends the module's
    // connection; that is no second report.
    ASSERT_TRUE(settle(1, *ends, 1)) << c.account;
    ASSERT_EQ(delegate->answers.size(), 1u) << c.account;
    const auto& answer = delegate->answers.front();
    EXPECT_FALSE(answer.finished);
    EXPECT_EQ(answer.request, nullptr);
    EXPECT_TRUE(answer.userInfo.is_null());
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_EQ(answer.error->domain(), c.message);
    EXPECT_EQ(answer.error->code(), c.code);
    EXPECT_TRUE(controller->failure());
    EXPECT_FALSE(UserSession::currentUserId().has_value());
  }
}

TEST_F(SVLoginDataControllerTest, AnyOtherRefusalIsAServerError) {
  for (const std::int32_t result : {1, -1, 4102, 10005}) {
    delegate->answers.clear();
    controller->loginResponse(result, "", 0, "", "");
    ASSERT_EQ(delegate->answers.size(), 1u) << result;
    EXPECT_EQ(delegate->answers.front().error->domain(), "服务器错误,请稍后再试");
    EXPECT_EQ(delegate->answers.front().error->code(), 44444);
  }
}

// After the token reply the login module goes on to the server list; that
// connection failing used to be reported as a failure of the completed login.
TEST_F(SVLoginDataControllerTest, ACompletedLoginIsNeverReportedAsAFailure) {
  struct Case {
    const char* name;
    backend::ImFaults serverListFault;
  };
  const Case cases[] = {
      {"server list cut at the session check", imFaults([](auto& f) { f.cutAtCommand = wire::value(CommandId::SessionCheck); })},
      {"server list cut at its request", imFaults([](auto& f) { f.cutAtCommand = wire::value(CommandId::ServerList); })},
  };
  for (const auto& c : cases) {
    delegate->answers.clear();
    im->serverListServer().setFaults(c.serverListFault);
    auto ends = login(kAccount, kPassword);
    ASSERT_TRUE(settle(1, *ends, 1)) << c.name;
    ASSERT_EQ(delegate->answers.size(), 1u) << c.name;
    const auto& answer = delegate->answers.front();
    EXPECT_TRUE(answer.finished) << c.name;
    ASSERT_NE(answer.request, nullptr) << c.name;
    EXPECT_EQ(answer.request->type(), SVLoginDataController::kRequestUserInfo) << c.name;
    EXPECT_FALSE(controller->failure()) << c.name;
    im->serverListServer().setFaults({});
  }
}

TEST_F(SVLoginDataControllerTest, AnEmptyProfileReplyFailsWithItsOwnTextAndSetsNothingUp) {
  server->faults().inject(backend::HttpFault::EmptyBody, "/v2/user/get_info_base", 1);
  const std::size_t lists = im->serverListServer().receivedCount(CommandId::ServerList);
  auto ends = login(kAccount, kPassword);
  ASSERT_TRUE(pumpUntil([&] { return im->serverListServer().receivedCount(CommandId::ServerList) > lists; }));
  ASSERT_TRUE(settle(1, *ends, 0));
  ASSERT_EQ(delegate->answers.size(), 1u);
  const auto& answer = delegate->answers.front();
  EXPECT_FALSE(answer.finished);
  ASSERT_NE(answer.request, nullptr);
  EXPECT_EQ(answer.request->type(), SVLoginDataController::kRequestUserInfo);
  ASSERT_TRUE(answer.error.has_value()) << "a failure without an error reads as a wrong password";
  EXPECT_EQ(answer.error->domain(), "服务器未返回用户资料,请稍后再试");
  EXPECT_EQ(answer.error->code(), 44449);
  EXPECT_TRUE(controller->failure());
  EXPECT_FALSE(UserSession::currentUserId().has_value());
}

backend::ImFaults spoiltLoginAnswer(backend::ReplySpoil spoil) {
  return imFaults([spoil](auto& f) {
    f.spoil = spoil;
    f.spoilReplyCommand = wire::value(CommandId::LoginAck);
  });
}

// A profile reply that trickles in a byte at a time, or one of a million
// keys, ends the attempt with its own text once the profile's deadline or
// size bound passes; nothing is set up.
TEST_F(SVLoginDataControllerTest, ASlowOrHugeProfileReplyEndsTheLoginWithItsOwnText) {
  rt::Clock::shared().setManual(true);
  struct Case {
    const char* name;
    backend::HttpFault fault;
    long code;
    const char* message;
  };
  const Case cases[] = {
      {"a byte at a time", backend::HttpFault::Trickle, 44447, SVLoginDataController::kProfileTimedOutMessage},
      {"a million keys", backend::HttpFault::WideJson, 44448, SVLoginDataController::kProfileTooLargeMessage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    delegate->answers.clear();
    server->faults().inject(c.fault, "/v2/user/get_info_base", 1, std::chrono::milliseconds(200));
    auto ends = login(kAccount, kPassword);
    ASSERT_TRUE(pumpUntil([&] { return server->faults().applied() > 0 || !delegate->answers.empty(); }));
    // The reply is under way: the profile's deadline passes on the clock.
    if (delegate->answers.empty()) rt::Clock::shared().advance(rt::seconds(SVLoginDataController::kProfileDeadlineSeconds));
    ASSERT_TRUE(settle(1, *ends, 0));
    ASSERT_EQ(delegate->answers.size(), 1u);
    const auto& answer = delegate->answers.front();
    EXPECT_FALSE(answer.finished);
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_EQ(answer.error->code(), c.code);
    EXPECT_EQ(answer.error->domain(), c.message);
    EXPECT_FALSE(UserSession::currentUserId().has_value());
    server->faults().clear();
  }
}

TEST_F(SVLoginDataControllerTest, ALostLoginConnectionBeforeTheAnswerIsReportedOnceAsItsError) {
  struct Case {
    const char* name;
    backend::ImFaults fault;
  };
  const Case cases[] = {
      {"closed at the login command", imFaults([](auto& f) { f.cutAtCommand = wire::value(CommandId::Login); })},
      {"connection refused", imFaults([](auto& f) { f.refuseConnections = true; })},
      // Answers that answer nothing: the attempt ends as well, never silently.
      {"an unreadable answer", spoiltLoginAnswer(backend::ReplySpoil::kGarbage)},
      {"an empty answer", spoiltLoginAnswer(backend::ReplySpoil::kEmptyPayload)},
      {"an answer of another command", spoiltLoginAnswer(backend::ReplySpoil::kWrongCommand)},
      {"an answer under another cipher", spoiltLoginAnswer(backend::ReplySpoil::kWrongCipher)},
      {"closed in place of the answer", spoiltLoginAnswer(backend::ReplySpoil::kClosed)},
  };
  for (const auto& c : cases) {
    delegate->answers.clear();
    im->loginServer().setFaults(c.fault);
    auto ends = login(kAccount, kPassword);
    ASSERT_TRUE(settle(1, *ends, 1)) << c.name;
    ASSERT_EQ(delegate->answers.size(), 1u) << c.name;
    ASSERT_TRUE(delegate->answers.front().error.has_value()) << c.name;
    const rt::Status& error = *delegate->answers.front().error;
    EXPECT_FALSE(error.ok()) << c.name;
    EXPECT_NE(error.code(), SVLoginDataController::kDisconnectCode) << c.name << ": " << error.toString();
    EXPECT_FALSE(controller->failure()) << c.name;
    im->loginServer().setFaults({});
  }
}

TEST_F(SVLoginDataControllerTest, ACleanCloseBeforeTheAnswerIsTheNetworkError) {
  // The token reply is held back, so the attempt is still open when its
  // module reports a close without an error.
  im->loginServer().setFaults(imFaults([](auto& f) {
    f.delayReplyCommand = wire::value(CommandId::LoginAck);
    f.replyDelay = std::chrono::hours(1);
  }));
  login(kAccount, kPassword);
  controller->moduleDidDisconnect(SVLoginModule::create("127.0.0.1", 1), rt::Status::OK());
  EXPECT_TRUE(delegate->answers.empty()) << "another module's close";
  controller->moduleDidDisconnect(controller->loginModule(), rt::Status::OK());
  controller->moduleDidDisconnect(controller->loginModule(), rt::Status::OK());
  ASSERT_EQ(delegate->answers.size(), 1u);
  ASSERT_TRUE(delegate->answers.front().error.has_value());
  EXPECT_EQ(delegate->answers.front().error->domain(), "当前网络不可用,请检查你的网络设置。是否重新登录？");
  EXPECT_EQ(delegate->answers.front().error->code(), 88889);
  EXPECT_EQ(delegate->answers.front().request, nullptr);
  EXPECT_TRUE(delegate->answers.front().userInfo.is_null());
}

TEST_F(SVLoginDataControllerTest, AnUnansweredLoginEndsInAFailureWhenTheReadTimesOut) {
  rt::Clock::shared().setManual(true);
  im->loginServer().setFaults(imFaults([](auto& f) {
    f.delayReplyCommand = wire::value(CommandId::LoginAck);
    f.replyDelay = std::chrono::hours(1);
  }));
  auto ends = login(kAccount, kPassword);
  ASSERT_TRUE(im->loginServer().waitUntil([](const auto& frames) { return !frames.empty(); }));
  // The server can see the frame before the client's socket has armed its
  // read time-out (that happens once the write completes), so the clock moves
  // on past the time-out until the failure comes.
  for (int step = 0; step < 3 && delegate->answers.empty(); ++step) {
    rt::Clock::shared().advance(std::chrono::seconds(16));
    rt::RunLoop::main().runUntil([&] { return !delegate->answers.empty(); }, std::chrono::milliseconds(100));
  }
  ASSERT_TRUE(settle(1, *ends, 1));
  ASSERT_EQ(delegate->answers.size(), 1u);
  EXPECT_FALSE(delegate->answers.front().finished);
  ASSERT_TRUE(delegate->answers.front().error.has_value());
}

TEST_F(SVLoginDataControllerTest, TheProfileSetsUpTheSignedInUserBeforeTheSchoolRequest) {
  // The profile's user id comes as a number.
  ASSERT_TRUE(server->data().updateProfile(pupil.userId, {{"userId", pupil.userId}}));
  const std::string uid = std::to_string(pupil.userId);
  NotificationRecorder notes({"REQUEST_SCHOOL", "USER_RELATION"});
  std::size_t notesAtFinish = 99;
  struct Probe : request_test::RecordingRequestDelegate {
    std::function<void()> onFinish;
    void finishRequestDatas(const std::shared_ptr<SVRequestConnection>& r, const rt::Json& u,
                            const RequestResult& res) override {
      onFinish();
      RecordingRequestDelegate::finishRequestDatas(r, u, res);
    }
  };
  auto probe = std::make_shared<Probe>();
  probe->onFinish = [&] { notesAtFinish = notes.posted.size(); };
  delegate = probe;
  controller->setDelegate(probe);

  loginToTheEnd();
  ASSERT_EQ(delegate->answers.size(), 1u);
  ASSERT_TRUE(delegate->answers.front().finished);
  EXPECT_EQ(notesAtFinish, 0u);
  EXPECT_EQ(notes.names(), (std::vector<std::string>{"REQUEST_SCHOOL", "USER_RELATION"}));

  auto session = SVUserController::SObject();
  EXPECT_EQ(UserSession::currentUserId(), uid);
  auto record = session->returnSelectUser();
  EXPECT_EQ(record->userId, rt::Json(uid));
  EXPECT_EQ(record->password, rt::Json(kPassword));
  EXPECT_EQ(record->userName, rt::Json(kRealName));
  EXPECT_EQ(session->loadUserName(), kAccount);
  EXPECT_EQ(session->requestParams(), (rt::Json{{"userId", kAccount}, {"token_uid", uid}}));
  EXPECT_EQ(delegate->answers.front().userInfo, session->requestParams());

  for (const auto& folder : {session->createUserFiles(), session->userImagesDic(), session->userCacheDic(),
                             session->userThumbnsDic()}) {
    ASSERT_TRUE(folder.has_value());
    EXPECT_TRUE(std::filesystem::is_directory(*folder)) << *folder;
  }
  EXPECT_TRUE(std::filesystem::exists(SVSQLiteCreate::databasePathForUser(uid)));
  auto row = SVUserDB::sharedInstance()->getUserInfo();
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->realName, rt::Json(kRealName));
  EXPECT_TRUE(row->shakeAlarm && row->soundAlarm && row->groupMsg);
  EXPECT_EQ(row->next_time, 0);
}

TEST_F(SVLoginDataControllerTest, ASecondLoginKeepsTheLocalSwitchesOfTheProfileRow) {
  loginToTheEnd();
  auto row = SVUserDB::sharedInstance()->getUserInfo();
  ASSERT_NE(row, nullptr);
  row->shakeAlarm = false;
  row->soundAlarm = false;
  row->groupMsg = false;
  row->next_time = 1400000000000.0;
  ASSERT_TRUE(SVUserDB::sharedInstance()->insertUserInfo(row));
  ASSERT_TRUE(server->data().updateProfile(pupil.userId, {{"realName", "李梅"}}));

  loginToTheEnd();
  auto again = SVUserDB::sharedInstance()->getUserInfo();
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->realName, rt::Json("李梅"));
  EXPECT_FALSE(again->shakeAlarm || again->soundAlarm || again->groupMsg);
  EXPECT_EQ(again->next_time, 1400000000000.0);
}

TEST_F(SVLoginDataControllerTest, TheRelationEventFollowsTheShellsHooks) {
  struct Case {
    const char* name;
    bool installHooks;
    bool fetched;
    bool postedOnCentre;
    bool raisedThroughShell;
  };
  const Case cases[] = {
      {"no shell: posted on the centre", false, false, true, false},
      {"not fetched yet: raised through the shell", true, false, false, true},
      {"already fetched: nothing", true, true, false, false},
  };
  signIn();
  for (const auto& c : cases) {
    SVLoginDataController::setShellHooks({});
    bool raised = false;
    if (c.installHooks) {
      SVLoginDataController::setShellHooks(
          {[&] { return c.fetched; }, [&](const std::string& name) { raised = raised || name == "USER_RELATION"; }});
    }
    NotificationRecorder notes({"USER_RELATION"});
    delegate->answers.clear();
    ASSERT_TRUE(controller->doRequestUserInfo(std::to_string(user.userId), nullptr));
    ASSERT_TRUE(pumpUntil([&] { return !delegate->answers.empty(); })) << c.name;
    EXPECT_TRUE(delegate->answers.front().finished) << c.name;
    EXPECT_EQ(notes.has("USER_RELATION"), c.postedOnCentre) << c.name;
    EXPECT_EQ(raised, c.raisedThroughShell) << c.name;
  }
}

TEST_F(SVLoginDataControllerTest, AFailedProfileRequestReachesTheDelegateUnchangedAndSetsUpNothing) {
  // No IM session: the API refuses the request.
  NotificationRecorder notes({"REQUEST_SCHOOL", "USER_RELATION"});
  ASSERT_TRUE(controller->doRequestUserInfo(kAccount, nullptr));
  ASSERT_TRUE(pumpUntil([&] { return !delegate->answers.empty(); }));
  rt::RunLoop::main().drain();
  ASSERT_EQ(delegate->answers.size(), 1u);
  const auto& answer = delegate->answers.front();
  EXPECT_FALSE(answer.finished);
  ASSERT_TRUE(answer.error.has_value());
  EXPECT_EQ(answer.error->code(), 401);
  EXPECT_EQ(answer.userInfo, (rt::Json{{"userId", kAccount}}));
  EXPECT_FALSE(UserSession::currentUserId().has_value());
  EXPECT_TRUE(notes.posted.empty());
}

TEST_F(SVLoginDataControllerTest, TheSchoolReplyComesBackAsSchoolModelsWithTheGivenUserInfo) {
  signIn();
  const rt::Json school{{"schoolName", "实验小学"}, {"schoolId", "77"}, {"classList", {{{"classId", "5"}}}}};
  ASSERT_TRUE(server->data().setSchools(user.userId, rt::Json::array({school})));
  const rt::Json params{{"userId", std::to_string(user.userId)}};
  ASSERT_TRUE(controller->doRequestSchool(params));
  ASSERT_TRUE(pumpUntil([&] { return !delegate->answers.empty(); }));
  const auto& answer = delegate->answers.front();
  ASSERT_TRUE(answer.finished);
  EXPECT_EQ(answer.request->type(), SVLoginDataController::kRequestSchool);
  EXPECT_EQ(answer.userInfo, params);
  auto schools = answer.result.objectAs<SVModelSchools>();
  ASSERT_NE(schools, nullptr);
  ASSERT_EQ(schools->count(), 1u);
  auto first = schools->objectAtIndexAs<SVModelSchool>(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->schoolName, rt::Json("实验小学"));
  EXPECT_EQ(first->classList, school["classList"]);
}

}  // namespace

namespace {

TEST_F(SVLoginDataControllerTest, AProfileIdThatWouldLeaveTheHomeFailsTheLoginAndWritesNothingOutside) {
  std::string pattern = (std::filesystem::temp_directory_path() / "kelpa-outside-XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path outside = pattern;
  struct RemoveAtEnd {
    std::filesystem::path path;
    ~RemoveAtEnd() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } removeAtEnd{outside};
  std::string climb;
  for (int i = 0; i < 24; ++i) climb += "../";
  // Honoured, each would put the user's files into `outside`, wherever in
  // the home it is joined.
  const std::string hostile[] = {(outside / "abs").string(), climb + (outside / "rel").relative_path().string(),
                                 ".."};
  for (const auto& id : hostile) {
    ASSERT_TRUE(server->data().updateProfile(pupil.userId, {{"userId", id}}));
    delegate->answers.clear();
    const std::size_t lists = im->serverListServer().receivedCount(CommandId::ServerList);
    auto ends = login(kAccount, kPassword);
    ASSERT_TRUE(pumpUntil([&] { return im->serverListServer().receivedCount(CommandId::ServerList) > lists; }));
    ASSERT_TRUE(settle(1, *ends, 0)) << id;
    ASSERT_EQ(delegate->answers.size(), 1u) << id;
    EXPECT_TRUE(std::filesystem::is_empty(outside)) << id;
    EXPECT_FALSE(UserSession::currentUserId().has_value()) << id;
    const auto& answer = delegate->answers.front();
    EXPECT_FALSE(answer.finished) << id;
    ASSERT_TRUE(answer.error.has_value()) << id;
    EXPECT_EQ(answer.error->domain(), SVLoginDataController::kUnsafeUserIdMessage) << id;
    EXPECT_EQ(answer.error->code(), 44445) << id;
  }
}

}  // namespace

namespace {

// Every path under the home but the application's settings (the IM login
// keeps keys of its own there; the signed-in user is checked apart) and the
// request log (it logs the profile reply under "(null)"), for a
// before-and-after comparison.
std::set<std::string> treeOf(const std::filesystem::path& root) {
  std::set<std::string> paths;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string path = it->path().lexically_relative(root).string();
    if (path == "Library" || path.starts_with("Library/Preferences")) continue;
    if (path == "Documents" || path.starts_with("Documents/Log")) continue;
    // A store's rollback journal comes and goes with a write in flight (the
    // signed-in user's caches); the stores themselves are what is compared.
    if (path.ends_with("-journal") || path.ends_with("-wal") || path.ends_with("-shm")) continue;
    paths.insert(path);
  }
  return paths;
}

// The profile's user id must be a user id, and the one the IM session signed
// in as when the login went by user id; otherwise the login fails with its own
// error and nothing of any user is written.
TEST_F(SVLoginDataControllerTest, AProfileIdThatIsNoUserIdOrAnotherUsersFailsTheLoginBeforeAnythingIsWritten) {
  backend::BackendUser byNumber;  // no account name: it signs in by its user id
  byNumber.password = kPassword;
  byNumber = server->data().addUser(byNumber);
  const std::string numberLogin = std::to_string(byNumber.userId);
  ASSERT_EQ(byNumber.userName, numberLogin);
  struct Case {
    const char* what;
    rt::Json id;
    std::string login;
    long code;  // 0: the login finishes
  };
  const Case cases[] = {
      {"a list as text", "[]", kAccount, 44445},
      {"an object as text", "{}", kAccount, 44445},
      {"a list", rt::Json::array(), kAccount, 44445},
      {"an object", rt::Json::object(), kAccount, 44445},
      {"2^64 + 1", rt::Json::parse("18446744073709551617"), kAccount, 44445},
      {"2^64 + 1 as text", "18446744073709551617", kAccount, 44445},
      {"2^32", 4294967296LL, kAccount, 44445},
      {"zero", 0, kAccount, 44445},
      {"zero as text", "0", kAccount, 44445},
      {"minus one", -1, kAccount, 44445},
      {"minus one as text", "-1", kAccount, 44445},
      {"a leading zero", "0" + std::to_string(pupil.userId), kAccount, 44445},
      {"a fraction", 42.5, kAccount, 44445},
      {"empty", "", kAccount, 44445},
      {"another user's id", std::to_string(pupil.userId), numberLogin, 44446},
      {"another user's id as a number", pupil.userId, numberLogin, 44446},
      {"its own id", byNumber.userId, numberLogin, 0},
  };
  const auto home = rt::Home::shared().root();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto account = c.login == kAccount ? pupil.userId : byNumber.userId;
    ASSERT_TRUE(server->data().updateProfile(account, {{"userId", c.id}}));
    delegate->answers.clear();
    const auto before = treeOf(home);
    const std::size_t lists = im->serverListServer().receivedCount(CommandId::ServerList);
    // The number as the automatic login sends the kept user id.
    auto ends = login(c.login, kPassword,
                      c.login == kAccount ? SVLoginDataController::Account::kTyped
                                          : SVLoginDataController::Account::kUserId);
    ASSERT_TRUE(pumpUntil([&] { return im->serverListServer().receivedCount(CommandId::ServerList) > lists; }));
    ASSERT_TRUE(settle(1, *ends, 0));
    ASSERT_EQ(delegate->answers.size(), 1u);
    const auto& answer = delegate->answers.front();
    if (c.code == 0) {
      EXPECT_TRUE(answer.finished);
      EXPECT_EQ(UserSession::currentUserId(), numberLogin);
      continue;
    }
    EXPECT_FALSE(answer.finished);
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_EQ(answer.error->code(), c.code);
    EXPECT_EQ(answer.error->domain(), c.code == 44445 ? SVLoginDataController::kUnsafeUserIdMessage
                                                      : SVLoginDataController::kOtherUserIdMessage);
    EXPECT_FALSE(UserSession::currentUserId().has_value());
    EXPECT_EQ(treeOf(home), before) << "no folder, store or record of any user";
  }
}

}  // namespace

namespace {

// The IM login answers an open id and no user id: a login by account name or
// mobile number is held to the user the IM login knows. On a device that has
// seen no sign-in the IM login itself is asked (a user with the same password
// included); later, to the user its open id signed in as here by user id, and
// off a user who signed in here under another open id. A profile naming
// another user fails the login as another user's, nothing of that user is
// made, and the session's tokens stay the sign-in's.
TEST_F(SVLoginDataControllerTest, ALoginByNameOrNumberIsHeldToTheUserTheImLoginKnows) {
  auto addAccount = [&](const std::string& name, const std::string& password = kPassword) {
    backend::BackendUser account;
    account.userName = name;  // empty: it signs in by its user id
    account.password = password;
    return server->data().addUser(account);
  };
  const backend::BackendUser known = addAccount("");  // signs in on this device by user id
  const backend::BackendUser stranger = addAccount("");  // never does
  const backend::BackendUser newcomer = addAccount("newcomer");
  const backend::BackendUser mobile = addAccount("13800138000");
  const backend::BackendUser otherPassword = addAccount("third", "another-secret");
  const auto signInAs = [&](const std::string& account,
                            SVLoginDataController::Account kind = SVLoginDataController::Account::kTyped) {
    delegate->answers.clear();
    const std::size_t lists = im->serverListServer().receivedCount(CommandId::ServerList);
    auto ends = login(account, kPassword, kind);
    EXPECT_TRUE(pumpUntil([&] { return im->serverListServer().receivedCount(CommandId::ServerList) > lists; }));
    EXPECT_TRUE(settle(1, *ends, 0));
    EXPECT_EQ(delegate->answers.size(), 1u);
    return delegate->answers.empty() ? request_test::Answer{} : delegate->answers.front();
  };
  struct Case {
    const char* what;
    std::string login;
    std::int64_t answeredFor;
    std::int64_t profileId;
  };
  const auto home = rt::Home::shared().root();
  const auto expectRefused = [&](const Case& c, std::optional<std::string> sessionUser) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(server->data().updateProfile(c.answeredFor, {{"userId", std::to_string(c.profileId)}}));
    const auto before = treeOf(home);
    const auto answer = signInAs(c.login);
    EXPECT_FALSE(answer.finished);
    ASSERT_TRUE(answer.error.has_value());
    EXPECT_EQ(answer.error->code(), 44446);
    EXPECT_EQ(answer.error->domain(), SVLoginDataController::kOtherUserIdMessage);
    EXPECT_EQ(UserSession::currentUserId(), sessionUser) << "the session of the last sign-in stays";
    EXPECT_EQ(treeOf(home), before) << "no folder, store or record of the other user";
    EXPECT_EQ(SVKPManager::sharedInstance()->openID(), server->data().user(c.answeredFor)->openId)
        << "the session's tokens are the sign-in's";
    ASSERT_TRUE(server->data().updateProfile(c.answeredFor, {{"userId", std::to_string(c.answeredFor)}}));
  };

  // A device that has seen no sign-in.
  const Case firstSignIns[] = {
      {"by name, a user with the same password", kAccount, pupil.userId, stranger.userId},
      {"by name, a user with another password", kAccount, pupil.userId, otherPassword.userId},
      {"by mobile number, another user", mobile.userName, mobile.userId, pupil.userId},
  };
  for (const auto& c : firstSignIns) expectRefused(c, std::nullopt);
  EXPECT_TRUE(signInAs(mobile.userName).finished) << "answered with its own profile";
  EXPECT_EQ(UserSession::currentUserId(), std::to_string(mobile.userId));

  // Both sign in here by user id once, as the automatic login does.
  ASSERT_TRUE(signInAs(std::to_string(known.userId), SVLoginDataController::Account::kUserId).finished);
  ASSERT_TRUE(signInAs(std::to_string(pupil.userId), SVLoginDataController::Account::kUserId).finished);
  const Case laterSignIns[] = {
      {"the account's profile names a user new to this device", kAccount, pupil.userId, stranger.userId},
      {"the account's profile names a user of this device", kAccount, pupil.userId, known.userId},
      {"a new account's profile names a user of this device", "newcomer", newcomer.userId, known.userId},
  };
  for (const auto& c : laterSignIns) expectRefused(c, std::to_string(pupil.userId));
  EXPECT_FALSE(std::filesystem::exists(SVSQLiteCreate::databasePathForUser(std::to_string(stranger.userId))));
  // Answered with their own profiles, both sign in.
  EXPECT_TRUE(signInAs(kAccount).finished);
  EXPECT_TRUE(signInAs("newcomer").finished);
  EXPECT_EQ(UserSession::currentUserId(), std::to_string(newcomer.userId));
}

}  // namespace

namespace {

// What a person types is an account: an account name, a mobile number of any
// length, or a user id; the IM login says whose it is, and the profile is
// held to that. Only the automatic login sends a kept user id as one, so a
// typed number that happens to read as a user id is never taken for one.
TEST_F(SVLoginDataControllerTest, ATypedAccountOfDigitsSignsInAsTheUserItNames) {
  auto addAccount = [&](const std::string& name) {
    backend::BackendUser account;
    account.userName = name;  // empty: it signs in by its user id
    account.password = kPassword;
    return server->data().addUser(account);
  };
  const backend::BackendUser byId = addAccount("");
  struct Case {
    const char* what;
    backend::BackendUser user;
    std::string typed;
  };
  const Case cases[] = {
      {"an account name", pupil, kAccount},
      {"a mobile number of 11 digits", addAccount("13800138000"), "13800138000"},
      {"a mobile number of 10 digits", addAccount("1380013800"), "1380013800"},
      {"a mobile number of 8 digits", addAccount("87654321"), "87654321"},
      {"a user id typed", byId, std::to_string(byId.userId)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    delegate->answers.clear();
    const std::size_t lists = im->serverListServer().receivedCount(CommandId::ServerList);
    auto ends = login(c.typed, kPassword);
    ASSERT_TRUE(pumpUntil([&] { return im->serverListServer().receivedCount(CommandId::ServerList) > lists; }));
    ASSERT_TRUE(settle(1, *ends, 0));
    ASSERT_EQ(delegate->answers.size(), 1u);
    const auto& answer = delegate->answers.front();
    EXPECT_TRUE(answer.finished) << (answer.error ? answer.error->toString() : std::string());
    EXPECT_EQ(UserSession::currentUserId(), std::to_string(c.user.userId));
  }
}

}  // namespace
