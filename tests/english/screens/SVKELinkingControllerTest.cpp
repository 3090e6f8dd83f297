/*
 * Follows a user's way into the English module: the entry screen asks the server about the
 * account, keeps the answer as a stored record and, half a second later, opens the pupil's
 * container, the teacher's container or the guide. Tests set up accounts, school states and faults
 * on the test server, then wait for the login request before moving the clock. The server log
 * keeps growing during a test, so each wait is counted from a number read beforehand. Later tests
 * start from the study desk, where the stored role picks the container, and from containers that
 * repeat the check themselves.
 */
#include "english/screens/entry/SVKELinkingController.h"

#include "apps/screens/SVMDHonmeViewController.h"
#include "common/widgets/MyIndicatorView.h"
#include "english/manager/EnglishManager.h"
#include "english/screens/guide/SVKEGuideController.h"
#include "english/screens/student/SVKESMainVC.h"
#include "english/screens/teacher/SVKETMainVC.h"
#include "foundation/files/SVKelpaUserInformationAndSetting.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "request/core/RequestHosts.h"
#include "request/session/RequestSession.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tests/request/login/LoginTestSupport.h"

namespace {

using english::EnglishManager;
using english_screen_test::EnglishScreenTest;

// The wait between the answer to the check and the next screen; tests advance by exactly this
// much.
constexpr auto kHalfSecond = std::chrono::milliseconds(500);

class SVKELinkingControllerTest : public EnglishScreenTest {
 protected:
  // Shows the entry for the account and lets its check be answered.
  std::shared_ptr<SVKELinkingController> enterAs(const backend::EnglishRoutes::Account& account) {
    enter(account);
    // Must be read before the screen is shown, because showing it sends the check. With several
    // accounts entered in one test, waiting for a fixed count of 1 would be met by an earlier
    // request.
    const std::size_t asked = server->log().entriesFor(EnglishManager::kMLoginPath).size();
    auto entry = show(ui::ViewController::make<SVKELinkingController>());
    waitForRequests(EnglishManager::kMLoginPath, asked + 1);
    return entry;
  }
};

TEST_F(SVKELinkingControllerTest, EachAnswerLeadsWhereItSaysHalfASecondLater) {
  struct Case {
    int role;
    int schoolState;  // the school's m_login errcode
    const char* opens;
    bool stored;
    int guideType;
  };
  // Roles 0 and 5 open the pupil side and 6 the teacher side; role 4 is stored but leaves the user
  // on the entry screen. A school error stores nothing and opens the guide, where 202 gives type 2
  // and 201 gives type 1.
  const Case cases[] = {
      {5, 0, "SVKESMainVC", true, 0},
      {0, 0, "SVKESMainVC", true, 0},
      {6, 0, "SVKETMainVC", true, 0},
      {4, 0, "SVKELinkingController", true, 0},
      {1, 202, "SVKEGuideController", false, 2},
      {1, 201, "SVKEGuideController", false, 1},
  };
  int next = 9100;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.role) + " school " + std::to_string(c.schoolState));
    // Gives each case a school of its own, so that one case's state cannot reach another: next
    // runs from 9100 to 9105, giving schools 80 to 85. It is read here before addAccount
    // increments it.
    const int school = 80 + next % 100;
    routes->setSchoolState(school, c.schoolState);
    auto account = routes->addAccount({next++, "学生", "pass", school, c.role, "", ""});
    auto entry = enterAs(account);
    EXPECT_FALSE(entry->actor()->isAnimating());
    EXPECT_EQ(topClass(), "SVKELinkingController") << "nothing opens before half a second";
    advance(kHalfSecond);
    EXPECT_EQ(topClass(), c.opens);
    // A null record means that nothing was stored for this user, which is what a refused school
    // must leave behind.
    const rt::Json record = EnglishManager::storedRecord(static_cast<int>(account.userId));
    EXPECT_EQ(!record.is_null(), c.stored);
    if (c.stored) {
      EXPECT_EQ(record["role"], c.role);
    }
    if (auto guide = std::dynamic_pointer_cast<SVKEGuideController>(topScreen())) {
      EXPECT_EQ(guide->type, c.guideType);
    }
    // Clears the stack so that the next case's topClass() cannot see this case's screen.
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(SVKELinkingControllerTest, AFailedCheckAlertsAndTheButtonRetriesAndCancels) {
  // The fault is limited to one request, so the first check fails and the retry further down gets
  // through.
  server->faults().inject(backend::HttpFault::ResetConnection, EnglishManager::kMLoginPath, 1);
  auto entry = ui::ViewController::make<SVKELinkingController>();
  entry->view();  // loading the view starts the check
  EXPECT_EQ(entry->cancel()->currentTitle(), "    取 消");
  EXPECT_TRUE(entry->actor()->isAnimating());
  show(entry);
  // The alert arrives with the failed answer, at no fixed time, so the loop is pumped until it
  // shows.
  ASSERT_TRUE(pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  auto alert = ui::AlertView::topVisibleAlert();
  EXPECT_EQ(alert->title(), "");
  EXPECT_EQ(alert->message(), "连接出错了");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "我知道了");
  alert->tapButtonAtIndex(0);
  // After a failure the same button turns from cancel into retry, so its title tells what the next
  // press will do.
  EXPECT_EQ(entry->cancel()->currentTitle(), "    重 试");
  EXPECT_FALSE(entry->actor()->isAnimating());

  // Retrying sends a new check; pressing again while it runs only cancels the wait.
  const std::size_t asked = server->log().entriesFor(EnglishManager::kMLoginPath).size();
  entry->cancel()->tap();
  EXPECT_EQ(entry->cancel()->currentTitle(), "取 消");
  EXPECT_TRUE(entry->isLInk());
  // This press stops the indicator and changes the title but does not withdraw the request, which
  // is why the pupil's container still opens at the end.
  entry->cancel()->tap();
  EXPECT_EQ(entry->cancel()->currentTitle(), "再次连接");
  EXPECT_FALSE(entry->actor()->isAnimating());
  // The request already sent is still answered, and leads on.
  waitForRequests(EnglishManager::kMLoginPath, asked + 1);
  advance(kHalfSecond);
  EXPECT_EQ(topClass(), "SVKESMainVC");
}

TEST_F(SVKELinkingControllerTest, TheLogoFollowsTheRoleNameAndTheColourHelperScales) {
  auto pupilEntry = ui::ViewController::make<SVKELinkingController>();
  pupilEntry->roleName = "student";
  show(pupilEntry);
  EXPECT_EQ(pupilEntry->logo()->image()->name(), "KEstu_logo");
  // No role name is set here, and the teacher's logo is what appears without one.
  auto otherEntry = show(ui::ViewController::make<SVKELinkingController>());
  EXPECT_EQ(otherEntry->logo()->image()->name(), "KEtea_logo");

  // The components checked are multiplied by the share: 0.2 * 0.5 = 0.1 for red, 0.8 * 0.5 = 0.4
  // for blue and 0.5 * 0.5 = 0.25 for alpha. Full opacity is the exception: an alpha of 1 stays 1
  // instead of becoming 0.5.
  const ui::Color half = SVKELinkingController::getPercentColorFromColor(ui::Color::rgb(0.2, 0.4, 0.8, 0.5), 0.5);
  EXPECT_DOUBLE_EQ(half.r(), 0.1);
  EXPECT_DOUBLE_EQ(half.b(), 0.4);
  EXPECT_DOUBLE_EQ(half.a(), 0.25);
  EXPECT_DOUBLE_EQ(SVKELinkingController::getPercentColorFromColor(ui::Color::rgb(1, 1, 1, 1), 0.5).a(), 1);
}

// The study desk's tile: the entry check the first time, the stored role's
// container (checking again) afterwards; nothing without a school.
TEST_F(SVKELinkingControllerTest, APupilAndATeacherEnterFromTheStudyDeskAndLandInTheirContainers) {
  const int userId = static_cast<int>(pupil.userId);
  auto desk = show(ui::ViewController::make<SVMDHonmeViewController>());
  desk->englishTile()->tap();
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), desk) << "no school chosen: the module cannot be entered";

  // The tap above did nothing for want of a school; storing one is what lets the next tap through.
  // The server account is then added under the same school and user id, so the check finds a
  // match.
  SVKelpaUserInformationAndSetting().storeUserInformationWithDictionary({{"svSchoolId", 77}});
  routes->addAccount({userId, login_test::kRealName, login_test::kPassword, 77, 1, "", ""});
  const std::size_t asked = server->log().entriesFor(EnglishManager::kMLoginPath).size();
  desk->englishTile()->tap();
  // No clock is advanced before this: the entry screen opens on the tap itself, and the session
  // has been filled by then.
  EXPECT_EQ(topClass(), "SVKELinkingController");
  EXPECT_TRUE(topScreen()->hidesBottomBarWhenPushed());
  auto session = SVKECSXYY::shareSingleton();
  EXPECT_EQ(session->userId, userId);
  EXPECT_EQ(session->schoolId, 77);
  EXPECT_EQ(session->passWord, login_test::kPassword);
  // The module signs its requests with the signed-in session's values.
  const auto credentials = RequestSession::credentialsFor(RequestHosts::current().apiBaseURL());
  // Guards the dereferences below. The token is also checked for not being empty, because two
  // empty tokens would compare equal and prove nothing.
  ASSERT_TRUE(credentials.has_value());
  EXPECT_FALSE(session->access_token.empty());
  EXPECT_EQ(session->access_token, credentials->accessToken);
  EXPECT_EQ(session->openid, credentials->openID);
  waitForRequests(EnglishManager::kMLoginPath, asked + 1);
  advance(kHalfSecond);
  EXPECT_EQ(topClass(), "SVKESMainVC");

  // Next time the stored role opens the container at once, which checks again.
  navigation->popToViewController(desk, false);
  rt::RunLoop::main().drain();
  desk->englishTile()->tap();
  auto container = std::dynamic_pointer_cast<SVKESMainVC>(topScreen());
  ASSERT_NE(container, nullptr);
  EXPECT_TRUE(container->needGetUserSchool);
  // One request came from the entry screen and one from the container, hence two more than at the
  // start.
  waitForRequests(EnglishManager::kMLoginPath, asked + 2);
  EXPECT_EQ(ui::AlertView::topVisibleAlert(), nullptr) << "a pupil's role is the pupil side's";

  // A teacher's stored role opens the teacher's container.
  navigation->popToViewController(desk, false);
  rt::RunLoop::main().drain();
  // Overwrites the pupil's record, whose key is the user id as text. The server still has role 1
  // for this user, so the container opened at once can only come from the stored role.
  rt::UserDefaults::standard().setObject(std::to_string(userId), rt::Json{{"role", 3}});
  desk->englishTile()->tap();
  EXPECT_EQ(topClass(), "SVKETMainVC");
}

TEST_F(SVKELinkingControllerTest, AContainerCheckingAgainAlertsTheWrongSideAndOpensTheGuide) {
  // A teacher sent into the pupils' container.
  enter(moduleTeacher);
  auto container = ui::ViewController::make<SVKESMainVC>();
  // Set before the screen is shown, because showing it is what should set off the check.
  container->needGetUserSchool = true;
  const std::size_t asked = server->log().entriesFor(EnglishManager::kMLoginPath).size();
  show(container);
  waitForRequests(EnglishManager::kMLoginPath, asked + 1);
  // The record is written even though the user is in the wrong container, so the right role is
  // known next time.
  EXPECT_EQ(EnglishManager::storedRecord(static_cast<int>(moduleTeacher.userId))["role"], 2);
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->message(), "您进入端口错误，返回重新进入");
  EXPECT_EQ(alert->buttonTitleAtIndex(0), "确定");
  alert->tapButtonAtIndex(0);
  auto guide = std::dynamic_pointer_cast<SVKEGuideController>(topScreen());
  ASSERT_NE(guide, nullptr);
  // Type 0 is the guide for the wrong side, as opposed to the types that a school error gives.
  EXPECT_EQ(guide->type, 0);

  // A school that has not opened the module: the guide, of type 2, a second later.
  navigation->popToRootViewControllerAnimated(false);
  // The same 201 gave type 1 from the entry screen; from a container it gives type 2. The two
  // paths choose the type separately, so a change to one does not carry over.
  routes->setSchoolState(77, 201);
  auto teacherSide = ui::ViewController::make<SVKETMainVC>();
  teacherSide->needGetUserSchool = true;
  show(teacherSide);
  // The log still holds the pupils' container's request, so the teacher side's is the second since
  // the count was taken.
  waitForRequests(EnglishManager::kMLoginPath, asked + 2);
  // 900 ms must show no guide, and 100 ms more completes the second; together they pin the delay
  // from both sides.
  advance(std::chrono::milliseconds(900));
  EXPECT_EQ(topScreen(), teacherSide);
  advance(std::chrono::milliseconds(100));
  guide = std::dynamic_pointer_cast<SVKEGuideController>(topScreen());
  ASSERT_NE(guide, nullptr);
  EXPECT_EQ(guide->type, 2);
}

}  // namespace
