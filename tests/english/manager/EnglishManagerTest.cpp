/*
 * Exercises the manager behind the English module's entry: where a user is routed, the counts on
 * the menu, and feedback with its captcha. Each call answers through a callback, so small helpers
 * wrap it, pump the run loop until the answer is there, and hand back a plain value. Credentials
 * come from the shared session, which enter() switches between users, while canned data and
 * injected connection faults on the test server set the outcome. Role routing and the form check
 * are pure functions and are tested without a server.
 */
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
    // The entry check is made for a signed-in user, so a session is begun for the fixture's user
    // and held for the length of the test.
    session = UserSession::begin(std::to_string(user.userId), user.realName);
  }
  EntryResult check() {
    // The optional tells "no answer yet" from an answer with default values. After a timeout the
    // expectation fails and a default result is returned, so the calling test can go on.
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
  // Roles 0, 1 and 5 go to the student side and 2, 3, 6 and 7 to the teacher side. The gap at 4,
  // the first number past the range and a negative one all stay where they are.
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
  // Records are kept by user id, so the pupil's and the teacher's do not overwrite each other.
  EXPECT_EQ(EnglishManager::storedRecord(static_cast<int>(pupil.userId))["access_token"], pupil.accessToken);

  enter(teacher);
  const EntryResult teacherEntry = check();
  EXPECT_EQ(teacherEntry.route, EntryRoute::Teacher);
  EXPECT_EQ(EnglishManager::storedRecord(static_cast<int>(teacher.userId))["role"], 2);
}

TEST_F(EnglishManagerTest, APasswordWithQuerySignsArrivesAsTyped) {
  // Each sign would damage an unescaped query: "&" starts a new parameter, "#" ends the query, and
  // "%20" would be decoded to a space. The log must give back the very same text, so the password
  // has to be escaped exactly once.
  auto odd = routes->addAccount({9010, "李华", "a&b=c #d%20", 77, 5, "", ""});
  enter(odd);
  EXPECT_EQ(check().route, EntryRoute::Student);
  EXPECT_EQ(server->log().entriesFor(EnglishManager::kMLoginPath).back().queryValue("passprot"), "a&b=c #d%20");
}

TEST_F(EnglishManagerTest, ClosedSchoolsWrongPasswordsAndFailuresStoreNothing) {
  // The school's state is judged ahead of the role: 202 leads to the guide for applying and 201 to
  // the one for a school that is not opened. With 0 the check goes on to the password.
  routes->setSchoolState(77, 202);
  EXPECT_EQ(check().route, EntryRoute::GuideApplying);
  routes->setSchoolState(77, 201);
  EXPECT_EQ(check().route, EntryRoute::GuideNotOpened);
  routes->setSchoolState(77, 0);
  SVKECSXYY::shareSingleton()->passWord = "wrong";
  EXPECT_EQ(check().route, EntryRoute::Stay);
  // One look at the end covers all three attempts, since any of them would have left a record
  // under this id.
  EXPECT_TRUE(EnglishManager::storedRecord(static_cast<int>(pupil.userId)).is_null());

  // A broken connection is a route of its own with an error text, distinct from Stay, which is the
  // result of a refused password.
  server->faults().inject(backend::HttpFault::ResetConnection, EnglishManager::kMLoginPath);
  const EntryResult failed = check();
  EXPECT_EQ(failed.route, EntryRoute::Failed);
  EXPECT_EQ(failed.error, "连接出错了");
}

}  // namespace

namespace {

using english::MenuCounts;

// Builds on the entry fixture for its session and signed-in pupil, and turns the counts callback
// into a returned value.
class EnglishMenuCountsTest : public EnglishManagerTest {
 protected:
  MenuCounts fetch() {
    std::optional<MenuCounts> counts;
    EnglishManager::current()->fetchMenuCounts([&](const MenuCounts& c) { counts = c; });
    EXPECT_TRUE(pumpUntil([&] { return counts.has_value(); }));
    return counts.value_or(MenuCounts{});
  }
};

TEST_F(EnglishMenuCountsTest, CountsAndPracticeTimeComeEachByItsOwnRule) {
  routes->setData("/v2/speeking/get_count_studentwork_by_uid", pupil.userId, 2);
  routes->setData("/v2/simulation/get_count_work", pupil.userId, 3);
  // In milliseconds this is 86400000 + 3600000 + 60000 + 1000, one each of day, hour, minute and
  // second, so a slip in any unit shows in the text.
  routes->setData("/v2/common/get_usertimerank", pupil.userId, {{"workTime", 90061000}});
  MenuCounts counts = fetch();
  EXPECT_EQ(counts.reading, 2);
  EXPECT_EQ(counts.listening, 3);
  EXPECT_EQ(counts.workTimeMs, 90061000);
  EXPECT_EQ(EnglishManager::practiceTimeText(*counts.workTimeMs), "1天1时1分1秒");
  // 3723 seconds are 3600 + 2 * 60 + 3. With less than a day, the text leaves the day part out.
  EXPECT_EQ(EnglishManager::practiceTimeText(3723000), "1时2分3秒");
  EXPECT_EQ(server->log().entriesFor("/v2/simulation/get_count_work").back().queryValue("userId"),
            std::to_string(pupil.userId));

  // A refused token: the read-aloud count stays unset, the mock-exam count reads 0.
  SVKECSXYY::shareSingleton()->access_token = "unknown";
  counts = fetch();
  EXPECT_EQ(counts.reading, std::nullopt);
  EXPECT_EQ(counts.listening, 0);
  EXPECT_EQ(counts.workTimeMs, std::nullopt);
  // The server did answer, so a refusal does not count as a failure; that flag is for a request
  // that breaks.
  EXPECT_FALSE(counts.countsFailed);

  // Entering again puts the valid token back in place of "unknown". Then just the time request is
  // broken, to show that the two failure flags are independent and that the counts still arrive.
  enter(pupil);
  server->faults().inject(backend::HttpFault::ResetConnection, "/v2/common/get_usertimerank");
  counts = fetch();
  EXPECT_TRUE(counts.timeFailed);
  EXPECT_FALSE(counts.countsFailed);
  EXPECT_EQ(counts.reading, 2);
}

}  // namespace

namespace {

using english::FeedbackForm;

TEST(EnglishFeedbackCheck, TheFirstProblemOfTheFormIsTheAlert) {
  struct Case {
    FeedbackForm form;
    std::optional<std::string> alert;
  };
  const FeedbackForm good{"程序错误", "听力题无法播放", "18512345678", "4821"};
  // Applies one change to a copy of the good form, so each row differs from a valid form only in
  // what it names.
  auto with = [&](auto change) {
    FeedbackForm form = good;
    change(form);
    return form;
  };
  // Empty fields are reported in the order content, contact, captcha: with contact and captcha
  // both empty, the contact's alert wins. A contact must also look like a mobile number. 185 and
  // 148 pass as beginnings, 125 and 175 are refused, and so is a number of ten digits.
  const std::vector<Case> cases = {
      {good, std::nullopt},
      {with([](FeedbackForm& f) { f.content.clear(); }), "反馈内容不能为空"},
      {with([](FeedbackForm& f) { f.contact.clear(); f.captcha.clear(); }), "联系方式不能为空"},
      {with([](FeedbackForm& f) { f.captcha.clear(); }), "验证码不能为空"},
      {with([](FeedbackForm& f) { f.contact = "12512345678"; }), "请输入正确的联系方式"},
      {with([](FeedbackForm& f) { f.contact = "17512345678"; }), "请输入正确的联系方式"},
      {with([](FeedbackForm& f) { f.contact = "1851234567"; }), "请输入正确的联系方式"},
      {with([](FeedbackForm& f) { f.contact = "14812345678"; }), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(EnglishManager::checkFeedback(c.form), c.alert) << c.form.contact;
}

TEST_F(EnglishManagerTest, FeedbackGoesWithItsKindAndTheCaptchasCookie) {
  auto manager = EnglishManager::current();
  // The outer optional says whether the callback has run, the inner one whether it brought a
  // picture; a flat optional could not tell a failed fetch from a pending one.
  std::optional<std::optional<std::string>> picture;
  // The captcha is fetched before anything is sent, because its cookie ties the later code to this
  // picture.
  manager->fetchFeedbackCaptcha([&](const std::optional<std::string>& p, bool) { picture = p; });
  ASSERT_TRUE(pumpUntil([&] { return picture.has_value(); }));
  ASSERT_TRUE(picture->has_value());

  std::optional<std::pair<bool, std::string>> answer;
  auto send = [&](const FeedbackForm& form) {
    // The previous answer is cleared, or the wait would end at once with the old result.
    answer.reset();
    manager->sendFeedback(form, [&](bool ok, const std::string& text) { answer = std::make_pair(ok, text); });
    EXPECT_TRUE(pumpUntil([&] { return answer.has_value(); }));
    return answer.value_or(std::make_pair(false, std::string("none")));
  };
  EXPECT_EQ(send({"问题咨询", "怎样重做 & 提交?", "18512345678", "0000"}), std::make_pair(false, std::string("验证码错误")));
  EXPECT_EQ(send({"问题咨询", "怎样重做 & 提交?", "18512345678", backend::EnglishRoutes::kCaptchaCode}),
            std::make_pair(true, std::string("反馈成功")));
  // One entry after two sends means that the attempt with the wrong code was not stored.
  ASSERT_EQ(routes->feedbacks().size(), 1u);
  const rt::Json sent = routes->feedbacks()[0];
  EXPECT_EQ(sent["feedbackType"], "问题咨询");
  EXPECT_EQ(sent["content"], "怎样重做 & 提交?");
  // The form has no field for uin or typeId; the manager adds them, with uin taken from the
  // signed-in user.
  EXPECT_EQ(sent["uin"], std::to_string(pupil.userId));
  EXPECT_EQ(sent["typeId"], "28");

  server->faults().inject(backend::HttpFault::ResetConnection, EnglishManager::kFeedbackPath);
  // When the connection breaks, the text is the general failure message and not the one about the
  // captcha.
  EXPECT_EQ(send({"问题咨询", "x", "18512345678", "4821"}), std::make_pair(false, std::string("反馈信息失败")));
}

}  // namespace
