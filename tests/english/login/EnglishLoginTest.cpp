#include "english/login/EnglishLogin.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "english/login/EnglishSavedUsers.h"
#include "english/session/SVKECSXYY.h"
#include "foundation/files/SVFileMange.h"
#include "platform/runtime/storage/Files.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tools/backend/http/routes/EnglishAccountRoutes.h"

namespace {

using english::EnglishLogin;
using english::LookupOutcome;
using english::LookupResult;
using english::SignInResult;

class EnglishLoginTest : public english_screen_test::EnglishScreenTest {
 protected:
  void SetUp() override {
    EnglishScreenTest::SetUp();
    backend::EnglishAccountRoutes::install(*server, routes);
  }
  // Turns the callback into a return value by pumping the loop until the result is there. Without
  // a reply the EXPECT fails and a default result comes back, so the calling test carries on.
  LookupResult lookup(const std::string& school, const std::string& name, const std::string& password) {
    std::optional<LookupResult> result;
    EnglishLogin::lookup(alive, school, name, password, [&](const LookupResult& r) { result = r; });
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
    return result.value_or(LookupResult{});
  }
  SignInResult signIn(const english::LoginForm& form) {
    std::optional<SignInResult> result;
    EnglishLogin::signIn(alive, form, [&](const SignInResult& r) { result = r; });
    EXPECT_TRUE(pumpUntil([&] { return result.has_value(); }));
    return result.value_or(SignInResult{});
  }
  // Builds the form as it stands once an account has been chosen. The user id becomes text here,
  // while the lookup returns it as a number.
  english::LoginForm formFor(const backend::EnglishRoutes::Account& account) {
    english::LoginForm form;
    form.schoolDic = {{"schoolId", account.schoolId}, {"schoolName", "实验小学"}};
    form.userName = account.userName;
    form.passWords = account.password;
    form.selectUserId = std::to_string(account.userId);
    form.role = account.role;
    return form;
  }

  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

TEST_F(EnglishLoginTest, TheLookupSendsNameAndPasswordAsTypedAndSortsTheAccountsByRole) {
  // Space, "&" and "%" have a meaning in a query string. Sent unescaped, they would split or
  // change the values, and the log would not show the same text again.
  const auto odd = routes->addAccount({9101, "李 雷&", "p&%w d", 77, 1, "", ""});
  // Differs from the account above only in id and role, so the role alone decides that one account
  // remains.
  routes->addAccount({9102, "李 雷&", "p&%w d", 77, 4, "", ""});
  const LookupResult one = lookup("77", odd.userName, odd.password);
  ASSERT_EQ(one.outcome, LookupOutcome::One) << one.alert;
  ASSERT_EQ(one.accounts.size(), 1u) << "the account of role 4 is left out";
  EXPECT_EQ(one.accounts[0]["userId"], 9101);
  const auto sent = server->log().entriesFor(EnglishLogin::kLookupPath).back();
  EXPECT_EQ(sent.queryValue("username"), "李 雷&");
  EXPECT_EQ(sent.queryValue("passprot"), "p&%w d");
  EXPECT_EQ(sent.queryValue("schoolid"), "77");

  struct Case {
    const char* school;
    const char* name;
    const char* password;
    LookupOutcome outcome;
    const char* alert;
  };
  // At school 78 one name has a pupil and a teacher account with the same password, and another
  // name has an account of role 4 only.
  routes->addAccount({9103, "张三", "pw", 78, 1, "", ""});
  routes->addAccount({9104, "张三", "pw", 78, 2, "", ""});
  routes->addAccount({9105, "老王", "pw", 78, 4, "", ""});
  // The three refusals differ in their message: a known name with a wrong password, an unknown
  // name, and a correct login whose role is neither pupil nor teacher.
  const Case cases[] = {
      {"78", "张三", "pw", LookupOutcome::Several, ""},
      {"78", "张三", "wrong", LookupOutcome::Refused, EnglishLogin::kWrongPassword},
      {"78", "nobody", "pw", LookupOutcome::Refused, EnglishLogin::kNoRoles},
      {"78", "老王", "pw", LookupOutcome::Refused, EnglishLogin::kNotPupilOrTeacher},
  };
  for (const auto& c : cases) {
    const LookupResult result = lookup(c.school, c.name, c.password);
    EXPECT_EQ(result.outcome, c.outcome) << c.name << " " << c.password;
    EXPECT_EQ(result.alert, c.alert) << c.name << " " << c.password;
  }
  EXPECT_EQ(lookup("78", "张三", "pw").accounts.size(), 2u);
}

TEST_F(EnglishLoginTest, ASignInFillsTheSessionKeepsTheAvatarAndSavesTheUserFirst) {
  // Emptied first, so that the token found afterwards can only come from this sign-in.
  SVKECSXYY::shareSingleton()->access_token.clear();
  const SignInResult result = signIn(formFor(moduleTeacher));
  ASSERT_TRUE(result.signedIn) << result.alert;
  auto session = SVKECSXYY::shareSingleton();
  EXPECT_EQ(session->access_token, moduleTeacher.accessToken);
  EXPECT_EQ(session->openid, moduleTeacher.openId);
  EXPECT_EQ(session->userId, moduleTeacher.userId);
  EXPECT_EQ(session->role, 2);
  EXPECT_EQ(session->schoolId, 77);
  const auto token = server->log().entriesFor(EnglishLogin::kTokenPath).back();
  EXPECT_EQ(token.queryValue("password"), moduleTeacher.password);
  EXPECT_EQ(token.queryValue("client_id"), "544943");
  // The user information request passes on what the token reply contained, including the refresh
  // token and the lifetime, so it can only follow that reply.
  const auto info = server->log().entriesFor(EnglishLogin::kUserInfoPath).back();
  EXPECT_EQ(info.queryValue("expires_in"), "7776000");
  EXPECT_EQ(info.queryValue("refresh_token"), "refresh-" + moduleTeacher.accessToken);

  EXPECT_EQ(result.avatarPath, "/userPic/9002.png");
  ASSERT_FALSE(result.avatar.empty());
  auto folder = SVFileMange::getKelpaEnglish_FilePath();
  ASSERT_TRUE(folder);
  // The kept file sits below the module's folder under the same relative path as avatarPath, and
  // its bytes equal the ones handed to the caller.
  auto kept = rt::Files::readAll(*folder / "userPic" / "9002.png");
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept.value(), result.avatar);

  const rt::Json saved = EnglishSavedUsers::list();
  ASSERT_EQ(saved.size(), 1u);
  // The saved id is text, as in the form, while the session above holds it as a number.
  EXPECT_EQ(saved[0]["selectUserId"], "9002");
  EXPECT_EQ(saved[0]["access_token"], moduleTeacher.accessToken);
  EXPECT_EQ(saved[0]["passWords"], moduleTeacher.password);
  EXPECT_EQ(saved[0]["role"], 2);
  EXPECT_EQ(saved[0]["isAutoLogin"], "ture");
}

TEST_F(EnglishLoginTest, ARefusedTokenOrUserInformationEndsWithAMessageAndSavesNothing) {
  auto wrong = formFor(modulePupil);
  // Only the password is changed, so the refusal comes from the token step.
  wrong.passWords = "not-it";
  EXPECT_EQ(signIn(wrong).alert, "用户名或密码错误");

  // A token the user information does not accept: the sign-in ends with a
  // message instead of waiting for good.
  auto impostor = routes->addAccount({9201, "假人", "pw", 77, 1, "", ""});
  // The fault is tied to the user information path. The token step still succeeds for this
  // account, and the sign-in breaks one step later.
  server->faults().inject(backend::HttpFault::MalformedJson, EnglishLogin::kUserInfoPath);
  const SignInResult refused = signIn(formFor(impostor));
  EXPECT_FALSE(refused.signedIn);
  EXPECT_EQ(refused.alert, EnglishLogin::kNoUserInfo);
  // A granted token is not enough to save a user: after two failed sign-ins the list is still
  // empty.
  EXPECT_TRUE(EnglishSavedUsers::list().empty());

  // The earlier fault is removed first, so that the reset connection is the only one in effect.
  // The form is correct this time, which shows that a lost connection gets its own message and not
  // the one for a wrong password.
  server->faults().clear();
  server->faults().inject(backend::HttpFault::ResetConnection, EnglishLogin::kTokenPath);
  EXPECT_EQ(signIn(formFor(modulePupil)).alert, "无法连接服务器");
}

}  // namespace
