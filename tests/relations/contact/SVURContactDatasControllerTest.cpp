#include "relations/contact/SVURContactDatasController.h"

#include <gtest/gtest.h>

#include "relations/contact/SVURContactRequestDataAn.h"
#include "relations/contact/SVURContactRequestHandle.h"
#include "request/core/RequestHosts.h"
#include "tests/request/RequestTestSupport.h"
#include "tools/backend/http/routes/AccountScreenRoutes.h"

namespace {

using request_test::Answer;
using request_test::RecordingRequestDelegate;

class SVURContactDatasControllerTest : public request_test::StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    signIn();
    controller = SVURContactDatasController::create();
    delegate = std::make_shared<RecordingRequestDelegate>();
    // The controller gets a weak pointer, so the fixture's own shared pointer is what keeps the
    // delegate alive while answers are on their way.
    controller->setDelegate(std::weak_ptr<SVRequestControllerDelegate>(delegate));
  }

  // Pumps until the delegate heard one more answer, then drains the main queue
  // so that a second, wrong answer would show.
  const Answer& nextAnswer() {
    // The target is counted from the answers already recorded: with two on the list it waits for
    // the third. Call it once after each send, before anything else runs the main loop, or an
    // answer that came early is counted as old and the wait is for one more.
    const std::size_t wanted = delegate->answers.size() + 1;
    EXPECT_TRUE(pumpUntil([&] { return delegate->answers.size() >= wanted; }));
    rt::RunLoop::main().drain();
    EXPECT_EQ(delegate->answers.size(), wanted);
    // This is a reference into the delegate's own list, so callers finish with it before they send
    // again.
    return delegate->answers.back();
  }

  std::shared_ptr<SVURContactDatasController> controller;
  std::shared_ptr<RecordingRequestDelegate> delegate;
};

TEST_F(SVURContactDatasControllerTest, EachOperationPostsItsFieldsWithTheSessionQueryAndHandsBackTheReply) {
  struct Case {
    const char* name;
    std::function<void(SVURContactDatasController&)> send;
    std::int32_t type;
    const char* path;
    backend::HttpFields form;
    rt::Json userInfo;  // what comes back
  };
  // The rows share one account and run in order. Unbinding needs the number that the row before it
  // bound, and the password change comes last because the first row still verifies "secret1".
  const std::vector<Case> cases{
      {"verify", [](auto& c) { c.verifyKey("secret1", "secret1"); }, 1, "/v2/user/verify_pwd",
       {{"pwd", "secret1"}}, "secret1"},
      {"bind", [](auto& c) { c.bindMobileWithMobilePhone("13800138000", "13800138000"); }, 5,
       "/v2/user/saveusermobile", {{"mobile", "13800138000"}}, "13800138000"},
      {"unbind", [](auto& c) { c.unbindMobileWithMobilePhone("13800138000", "13800138000"); }, 6,
       "/v2/user/unbind/mobile", {{"mobile", "13800138000"}}, "13800138000"},
      // The change does not hand its user info back.
      {"set password", [](auto& c) { c.alterOldKey("secret1", "secret22", "ignored"); }, 2, "/v2/user/set_pwd",
       {{"oldPwd", "secret1"}, {"newPwd", "secret22"}}, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Emptying the log lets the check below demand exactly one call for this row.
    server->log().clear();
    c.send(*controller);
    const Answer& answer = nextAnswer();
    ASSERT_TRUE(answer.finished) << (answer.error ? answer.error->toString() : "no error");
    ASSERT_TRUE(answer.request);
    EXPECT_EQ(answer.request->type(), c.type);
    EXPECT_EQ(answer.userInfo, c.userInfo);
    EXPECT_EQ(answer.result.dictionary()["ret"], 0);
    EXPECT_TRUE(answer.onMainThread);

    const auto calls = server->log().entries();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].method, "POST");
    EXPECT_EQ(calls[0].path, c.path);
    // The whole form is compared, so a session key that slipped into the body would fail here;
    // those keys are looked up in the query instead.
    EXPECT_EQ(calls[0].form, c.form);
    EXPECT_EQ(calls[0].queryValue("access_token"), user.accessToken);
    EXPECT_EQ(calls[0].queryValue("openid"), user.openId);
    EXPECT_EQ(calls[0].queryValue("client_id"), std::to_string(request_test::kClientId));
  }
  // Reads the server's own record, which shows that the last row changed the password and did not
  // merely get a friendly reply.
  EXPECT_EQ(server->data().user(user.userId)->password, "secret22");
}

TEST_F(SVURContactDatasControllerTest, AMissingRequiredValueSendsNothingAndTellsNobody) {
  controller->verifyKey(std::nullopt, "info");
  // Both passwords are required, so each is left out once while the other is given.
  controller->alterOldKey(std::nullopt, "secret22", nullptr);
  controller->alterOldKey("secret1", std::nullopt, nullptr);
  controller->bindMobileWithMobilePhone(std::nullopt, nullptr);
  controller->unbindMobileWithMobilePhone(std::nullopt, nullptr);
  // Runs whatever was queued on the main loop, so that an answer posted late would be on the list
  // before it is checked.
  rt::RunLoop::main().drain();
  EXPECT_TRUE(delegate->answers.empty());
  EXPECT_EQ(server->log().size(), 0u);
}

TEST_F(SVURContactDatasControllerTest, RefusedRequestsReachTheDelegateAsErrorsWithTheServersCode) {
  // Another account holds the number first.
  backend::BackendUser other;
  other.realName = "韩梅梅";
  other.password = "secret9";
  // The returned record replaces the local one because the token and open id used next are read
  // from it.
  other = server->data().addUser(other);
  // The controller was created under the first account. Changing the shared session is enough to
  // send as the other one, because the session keys are read when a request is built.
  SVKPManager::sharedInstance()->setAccessToken(other.accessToken);
  SVKPManager::sharedInstance()->setOpenID(other.openId);
  controller->bindMobileWithMobilePhone("13900139000", nullptr);
  ASSERT_TRUE(nextAnswer().finished);
  // Goes back to the fixture's account; otherwise "taken" would be asked by the very account that
  // holds the number.
  signIn();

  struct Case {
    const char* name;
    std::function<void(SVURContactDatasController&)> send;
    long code;
  };
  // "Taken" depends on 13900139000 having been bound above, while "not bound" uses a number that
  // no step of this test binds.
  const std::vector<Case> cases{
      {"wrong password", [](auto& c) { c.verifyKey("nope", "nope"); }, backend::kErrcodeWrongPassword},
      {"landline", [](auto& c) { c.bindMobileWithMobilePhone("010-12345678", nullptr); }, backend::kErrcodeBadMobile},
      {"taken", [](auto& c) { c.bindMobileWithMobilePhone("13900139000", nullptr); }, backend::kErrcodeMobileTaken},
      {"not bound", [](auto& c) { c.unbindMobileWithMobilePhone("13700137000", nullptr); },
       backend::kErrcodeMobileNotBound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.send(*controller);
    const Answer& answer = nextAnswer();
    ASSERT_FALSE(answer.finished);
    ASSERT_TRUE(answer.error);
    EXPECT_EQ(answer.error->code(), c.code);
    EXPECT_FALSE(answer.error->domain().empty());
  }
}

TEST_F(SVURContactDatasControllerTest, AReplyThatIsNoJsonObjectIsTheServerError10001) {
  server->faults().inject(backend::HttpFault::MalformedJson, "/v2/user/verify_pwd", 1);
  // The password is the right one, so the error can come only from the unreadable reply and not
  // from a refusal.
  controller->verifyKey("secret1", nullptr);
  const Answer& answer = nextAnswer();
  ASSERT_FALSE(answer.finished);
  ASSERT_TRUE(answer.error);
  EXPECT_EQ(answer.error->domain(), "服务器出错");
  EXPECT_EQ(answer.error->code(), 10001);
}

TEST(SVURContactRequestDataAnTest, ChecksTheEnvelopeReadingAMissingKeyAsZero) {
  struct Case {
    const char* name;
    std::optional<rt::Json> reply;
    bool isError;
    long code;
    std::string domain;
  };
  // A reply is an error when ret or errcode is not zero, and numbers written as text count too.
  // With ret "2" and no errcode the result is an error whose code is 0, so code 0 alone does not
  // mean success. The code is taken from errcode, not ret: ret 1 with errcode 4113 gives 4113. The
  // message becomes the domain.
  const std::vector<Case> cases{
      {"no reply", std::nullopt, true, 10001, "服务器出错"},
      {"errcode", rt::Json{{"ret", 1}, {"errcode", 4113}, {"msg", "已绑定"}}, true, 4113, "已绑定"},
      {"ret only", rt::Json{{"ret", "2"}, {"msg", "失败"}}, true, 0, "失败"},
      {"no envelope", rt::Json{{"data", rt::Json::array()}}, false, 0, ""},
      {"errcode only, zero", rt::Json{{"errcode", 0}}, false, 0, ""},
      {"success", rt::Json{{"ret", 0}, {"errcode", "0"}, {"msg", ""}, {"data", nullptr}}, false, 0, ""},
  };
  const auto& analyser = *SVURContactRequestDataAn::analyserClass();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A null pointer stands for no reply at all, which differs from a reply that lacks the
    // envelope keys: the first is error 10001, the second passes.
    const auto dict = c.reply ? std::make_shared<const rt::Json>(*c.reply) : nullptr;
    const RequestResult result = analyser.dataAnalysisCutomerActionWithDictionary(dict, AnswerClass::dictionary(), 1);
    ASSERT_EQ(result.isError(), c.isError);
    if (c.isError) {
      EXPECT_EQ(result.error().code(), c.code);
      EXPECT_EQ(result.error().domain(), c.domain);
    } else {
      // A reply that passes is handed back whole, envelope included.
      EXPECT_EQ(result.dictionary(), *c.reply);
    }
  }
}

TEST(SVURContactRequestHandleTest, SendsTheClientIdAlwaysAndTheTokenOnlyWhileThereIsOne) {
  RequestHosts::Hosts hosts;
  hosts.apiHost = "api.example";
  hosts.apiPort = 8087;
  RequestHosts::configure(hosts);
  SVKPManager::sharedInstance()->initializeWithAppkey(request_test::kClientId, "client-key", 2);
  const auto& handle = *SVURContactRequestHandle::handleClass();

  EXPECT_EQ(handle.requestURLWithType(5), "http://api.example:8087/v2/user/saveusermobile");
  // A type without a path gives the bare base address instead of failing; 55 is the first number
  // after the last entry, 54.
  EXPECT_EQ(handle.requestURLWithType(99), "http://api.example:8087");
  EXPECT_EQ(handle.requestURLWithType(55), "http://api.example:8087");
  // Types sharing a path, and the table's ends.
  EXPECT_EQ(SVURContactRequestHandle::pathForType(9), SVURContactRequestHandle::pathForType(10));
  EXPECT_EQ(SVURContactRequestHandle::pathForType(19), SVURContactRequestHandle::pathForType(20));
  EXPECT_EQ(SVURContactRequestHandle::pathForType(0), SVURContactRequestHandle::pathForType(34));
  EXPECT_EQ(SVURContactRequestHandle::pathForType(7), "/friendscircle/getusernewmsg");
  EXPECT_EQ(SVURContactRequestHandle::pathForType(54), "/v3/notice/refuse");
  EXPECT_EQ(SVURContactRequestHandle::pathForType(-1), std::nullopt);
  // Without an address there is no description at all, even though parameters were given.
  EXPECT_FALSE(handle.paramsWithURL(std::nullopt, {{"mobile", "1"}}));

  const std::string url = RequestHosts::current().apiBaseURL() + "/v2/user/getmobiles";
  auto description = handle.paramsWithURL(url, {{"mobile", "13800138000"}});
  ASSERT_TRUE(description);
  EXPECT_EQ((*description)["WParams"], (rt::Json{{"mobile", "13800138000"}}));
  // The whole object is compared, so this also proves that access_token and openid are left out,
  // not sent empty, while there is no session.
  EXPECT_EQ((*description)["WGetParams"], (rt::Json{{"client_id", request_test::kClientId},
                                                    {"termtype", 2},
                                                    {"scope", "all"},
                                                    {"oauth_version", "2.0"}}));

  SVKPManager::sharedInstance()->setAccessToken("token");
  SVKPManager::sharedInstance()->setOpenID("open");
  // The same handle now sees the token, and null parameters turn into an empty object rather than
  // a null.
  description = handle.paramsWithURL(url, nullptr);
  EXPECT_EQ((*description)["WParams"], rt::Json::object());
  EXPECT_EQ((*description)["WGetParams"]["access_token"], "token");
  EXPECT_EQ((*description)["WGetParams"]["openid"], "open");
}

}  // namespace
