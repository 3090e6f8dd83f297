#include "english/manager/EnglishManager.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "foundation/session/UserSession.h"
#include "tests/english/EnglishTestSupport.h"

namespace {

using english::EnglishManager;
using english::EntryResult;
using english::EntryRoute;

class EnglishManagerTest : public english_test::EnglishStandInTest {
 protected:
  void SetUp() override {
    EnglishStandInTest::SetUp();
    session = UserSession::begin(std::to_string(user.userId), user.realName);
  }
  EntryResult check() {
    std::optional<EntryResult> result;
    EnglishManager::current()->checkEntry([&](const EntryResult& r) { result = r; });
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
    return result.value_or(EntryResult{});
  }

  std::shared_ptr<UserSession> session;
};

TEST(EnglishManagerRoles, RolesLeadToTheirSides) {
  struct Case {
    int role;
    EntryRoute route;
  };
  const std::vector<Case> cases = {{0, EntryRoute::Student}, {1, EntryRoute::Student}, {5, EntryRoute::Student},
                                   {2, EntryRoute::Teacher}, {3, EntryRoute::Teacher}, {6, EntryRoute::Teacher},
                                   {7, EntryRoute::Teacher}, {4, EntryRoute::Stay},    {8, EntryRoute::Stay},
                                   {-1, EntryRoute::Stay}};
  for (const auto& c : cases) EXPECT_EQ(EnglishManager::routeForRole(c.role), c.route) << c.role;
}

TEST_F(EnglishManagerTest, APupilAndATeacherAreRoutedAndTheirRecordsKept) {
  const EntryResult pupilEntry = check();
  EXPECT_EQ(pupilEntry.route, EntryRoute::Student);
  EXPECT_EQ(pupilEntry.role, 1);
  EXPECT_EQ(EnglishManager::storedRecord(static_cast<int>(pupil.userId))["access_token"], pupil.accessToken);

  enter(teacher);
  const EntryResult teacherEntry = check();
  EXPECT_EQ(teacherEntry.route, EntryRoute::Teacher);
  EXPECT_EQ(EnglishManager::storedRecord(static_cast<int>(teacher.userId))["role"], 2);
}

TEST_F(EnglishManagerTest, APasswordWithQuerySignsArrivesAsTyped) {
  auto odd = routes->addAccount({9010, "李华", "a&b=c #d%20", 77, 5, "", ""});
  enter(odd);
  EXPECT_EQ(check().route, EntryRoute::Student);
  EXPECT_EQ(server->log().entriesFor(EnglishManager::kMLoginPath).back().queryValue("passprot"), "a&b=c #d%20");
}

TEST_F(EnglishManagerTest, ClosedSchoolsWrongPasswordsAndFailuresStoreNothing) {
  routes->setSchoolState(77, 202);
  EXPECT_EQ(check().route, EntryRoute::GuideApplying);
  routes->setSchoolState(77, 201);
  EXPECT_EQ(check().route, EntryRoute::GuideNotOpened);
  routes->setSchoolState(77, 0);
  SVKECSXYY::shareSingleton()->passWord = "wrong";
  EXPECT_EQ(check().route, EntryRoute::Stay);
  EXPECT_TRUE(EnglishManager::storedRecord(static_cast<int>(pupil.userId)).is_null());

  server->faults().inject(backend::HttpFault::ResetConnection, EnglishManager::kMLoginPath);
  const EntryResult failed = check();
  EXPECT_EQ(failed.route, EntryRoute::Failed);
  EXPECT_EQ(failed.error, "连接出错了");
}

}  // namespace
