#include "request/legacy/SVInfomationAnalyzer.h"

#include <gtest/gtest.h>

#include "platform/runtime/values/JsonValue.h"
#include "request/legacy/AppManager.h"
#include "tests/request/RequestTestSupport.h"

namespace request_test {
namespace {

using backend::ApiCall;
using backend::ApiReply;
using backend::HttpFault;

// The defaults describe a failure without result or error, which is also what roundTrip() returns
// when no report came.
struct Report {
  rt::Json userInfo;
  bool isSuccess = false;
  rt::Json result;
  std::optional<std::string> error;
};

class RecordingAnalyzerDelegate : public SVInfomationAnalyzerDelegate {
 public:
  void getDataWithDic(const rt::Json& userInfo, bool isSuccess, const rt::Json& result,
                      const std::optional<std::string>& error) override {
    // Keeps copies, because the arguments are references and the tests read the reports after the
    // callback has returned.
    reports.push_back(Report{userInfo, isSuccess, result, error});
  }
  std::vector<Report> reports;
};

class SVInfomationAnalyzerTest : public StandInTest {
 protected:
  void SetUp() override {
    StandInTest::SetUp();
    // The requests carry the session's access token, so the user is signed in before anything is
    // sent.
    signIn();
    analyzer = SVInfomationAnalyzer::create();
    delegate = std::make_shared<RecordingAnalyzerDelegate>();
    analyzer->setDelegate(delegate);
  }
  // Serves `reply` at the path for both methods.
  void serve(const std::string& path, const ApiReply& reply) {
    for (const char* method : {"GET", "POST"}) {
      // The path comes without its leading slash, as the analyzer takes it. The reply is captured
      // by value, so callers may pass a temporary.
      server->addApiRoute(method, "/" + path, [reply](ApiCall&) { return reply; });
    }
  }
  // Sends one request and waits for its report.
  Report roundTrip(const std::string& path, int method, const rt::Json& params = rt::Json::object()) {
    // Reports pile up over a test, so a new one is recognised by the count growing past this
    // value.
    const std::size_t before = delegate->reports.size();
    analyzer->requestWithUrl(path, method, 7, params);
    EXPECT_TRUE(pumpUntil([&] { return delegate->reports.size() > before; })) << path;
    // After a timeout this avoids back() on an empty vector and avoids handing out the report of
    // an earlier request.
    return delegate->reports.size() > before ? delegate->reports.back() : Report{};
  }

  std::shared_ptr<SVInfomationAnalyzer> analyzer;
  // The fixture holds the delegate itself, so its reports can still be read after the analyzer is
  // gone.
  std::shared_ptr<RecordingAnalyzerDelegate> delegate;
};

TEST_F(SVInfomationAnalyzerTest, SuccessfulRepliesBecomeTheRecordsOfTheirPath) {
  struct Case {
    std::string path;
    // The payload of the reply. Some paths send a single object and others an array; for the
    // record paths a single object is reported as an array of one.
    rt::Json data;
    // Null where a successful call has nothing to hand on, as for client/addRecordApp.
    rt::Json expected;
  };
  // Records name their type under __className and mostly turn numbers into text: classId 12
  // becomes "12". The user id goes the other way, from "31" to 31. Some keys change on the way:
  // classAvatar to classLogo, periodName to periosName, classMemberNum to memberCount, and the
  // nested school's schoolName moves up into the class record. Advertisements keep their values
  // and only gain the type name, while the hot apps lose their fields and keep only the type name.
  // user/info passes through unchanged.
  const std::vector<Case> cases = {
      {"v2/groups/search",
       rt::Json::array({{{"classId", 12}, {"className", "数学组"}, {"classAvatar", "a.png"}, {"hot", 3}, {"maxMem", 200},
                         {"memberCount", "9"}, {"owner", 7}, {"qunType", 1}, {"money", 0}}}),
       rt::Json::array({{{"__className", "ClassDetailInfo"}, {"classId", "12"}, {"className", "数学组"},
                         {"classLogo", "a.png"}, {"hot", "3"}, {"maxMem", "200"}, {"memberCount", "9"},
                         {"owner", "7"}, {"qunType", "1"}, {"money", "0"}}})},
      {"v2/groups/single",
       {{"classId", 5}, {"className", "G"}, {"periodName", 2014}, {"ownerName", "王"}, {"memberCount", 3}},
       rt::Json::array({{{"__className", "ClassDetailInfo"}, {"classId", "5"}, {"className", "G"},
                         {"periosName", "2014"}, {"ownerName", "王"}, {"memberCount", "3"}}})},
      {"v2/groups/members/join", {{"gType", 2}}, "2"},
      {"v2/groups/create", {{"ID", 900}, {"GroupClassName", "兴趣小组"}}, "恭喜您创建成功\n群ID:900\n群名称:兴趣小组"},
      {"v2/groups/members",
       rt::Json::array({{{"userId", "31"}, {"userName", "韩梅梅"}, {"avatar", "h.png"}, {"isadmin", 1}}}),
       rt::Json::array({{{"__className", "UserInfo"}, {"userID", 31}, {"userName", "韩梅梅"}, {"avatar", "h.png"},
                         {"isAdmin", "1"}}})},
      {"v2/classes/single",
       {{"classId", 8}, {"classMemberNum", 40}, {"roomUserID", 77}, {"school", {{"schoolName", "一中"}}}},
       rt::Json::array({{{"__className", "ClassDetailInfo"}, {"classId", "8"}, {"roomUserID", "77"},
                         {"memberCount", "40"}, {"schoolName", "一中"}}})},
      {"v2/comp/myschool",
       rt::Json::array({{{"schoolName", "一中"}, {"schoolId", 3}, {"phone", 12345},
                         {"classList", rt::Json::array({{{"classId", 8}, {"className", "一班"}}})}}}),
       rt::Json::array({{{"__className", "SchoolInfoModel"}, {"schoolName", "一中"}, {"schoolId", "3"}, {"phone", "12345"},
                         {"classList", rt::Json::array({{{"__className", "SVClassInfo"}, {"classId", "8"},
                                                         {"className", "一班"}}})}}})},
      {"v2/comp/scoredetail", rt::Json::array({{{"compId", "c1"}, {"number", "9"}, {"highScore", "98"}}}),
       rt::Json::array({{{"__className", "SVCompetitionHeighestScrore"}, {"compId", "c1"}, {"number", "9"},
                         {"highScore", "98"}}})},
      {"v2/comp/advertisements", rt::Json::array({{{"adId", 1}, {"adName", "春季赛"}}}),
       rt::Json::array({{{"adId", 1}, {"adName", "春季赛"}, {"__className", "SVCompetitionAdvertisement"}}})},
      {"client/getHotsApps", rt::Json::array({{{"appId", 1}}, {{"appId", 2}}}),
       rt::Json::array({{{"__className", "SVMainApps"}}, {{"__className", "SVMainApps"}}})},
      {"client/getNewAddApps", {{"appId", 1}}, nullptr},
      {"client/addRecordApp", {{"ok", 1}}, nullptr},
      {"user/info", {{"userId", 7}, {"realName", "李雷"}}, {{"userId", 7}, {"realName", "李雷"}}},
  };
  for (const auto& c : cases) {
    auto reply = ApiReply::ok(c.data);
    // Gives the success a message as well, so that the check for no error below shows it is not
    // taken for one.
    reply.msg = "成功";
    // The stand-in answers the school list from the user's own schools.
    if (c.path == "v2/comp/myschool") {
      server->data().setSchools(user.userId, c.data);
    } else {
      serve(c.path, reply);
    }
    Report report = roundTrip(c.path, SVInfomationAnalyzer::kGet);
    EXPECT_TRUE(report.isSuccess) << c.path;
    EXPECT_EQ(report.result, c.expected) << c.path;
    EXPECT_FALSE(report.error) << c.path;
  }

  // Quitting answers the server's message; joining a class the whole reply text.
  serve("v2/classes/members/quit", [] {
    auto reply = ApiReply::ok();
    reply.msg = "已退出班级";
    return reply;
  }());
  EXPECT_EQ(roundTrip("v2/classes/members/quit", SVInfomationAnalyzer::kPost).result, "已退出班级");
  serve("v2/classes/members/join", ApiReply::ok({{"classId", 8}}));
  auto joined = roundTrip("v2/classes/members/join", SVInfomationAnalyzer::kPost);
  // The result here is text, not JSON, so it is parsed again before its data is compared.
  auto text = rt::parseJson(joined.result.get<std::string>());
  ASSERT_TRUE(text);
  EXPECT_EQ((*text)["data"], (rt::Json{{"classId", 8}}));
}

TEST_F(SVInfomationAnalyzerTest, FailuresCarryWhatTheirPathSays) {
  struct Case {
    std::string path;
    // When true, the result holds the reply as text, from which the caller can still read the
    // error code; otherwise it is null.
    bool resultIsReplyText;
    // When true, the error is the server's own message; otherwise the failure is reported without
    // any error text.
    bool errorIsMessage;
  };
  const std::vector<Case> cases = {{"v2/groups/search", true, true},
                                   {"v2/groups/members/join", true, true},
                                   {"v2/groups/create", false, true},
                                   {"v2/user/groups", false, true},
                                   {"client/delAddApp", false, false}};
  for (const auto& c : cases) {
    serve(c.path, ApiReply::failure(4012, "群已满"));
    Report report = roundTrip(c.path, SVInfomationAnalyzer::kGet);
    EXPECT_FALSE(report.isSuccess) << c.path;
    if (c.resultIsReplyText) {
      ASSERT_TRUE(report.result.is_string()) << c.path;
      // Reading 4012 back out of the text shows that the whole reply was passed on, not just its
      // message.
      EXPECT_EQ(rt::intValue((*rt::parseJson(report.result.get<std::string>()))["errcode"]), 4012) << c.path;
    } else {
      EXPECT_TRUE(report.result.is_null()) << c.path;
    }
    EXPECT_EQ(report.error, c.errorIsMessage ? std::optional<std::string>("群已满") : std::nullopt) << c.path;
  }
}

TEST_F(SVInfomationAnalyzerTest, BrokenRepliesAndTransportFailuresAreFailures) {
  // The route itself answers correctly, so each failure below comes from the injected fault alone.
  serve("v2/user/groups", ApiReply::ok(rt::Json::array()));
  struct Case {
    HttpFault fault;
    std::string error;
  };
  // Where the server did answer, with unreadable content or status 500, the error blames the
  // server; only the lost connection is reported as a failed request.
  const std::vector<Case> cases = {{HttpFault::MalformedJson, "服务器出错"},
                                   {HttpFault::MissingEnvelope, "服务器出错"},
                                   {HttpFault::Status500, "服务器出错"},
                                   {HttpFault::ResetConnection, "请求失败"}};
  for (const auto& c : cases) {
    // Removes the previous case's fault, so that each request meets only its own.
    server->faults().clear();
    server->faults().inject(c.fault, "/v2/user/groups");
    Report report = roundTrip("v2/user/groups", SVInfomationAnalyzer::kGet);
    EXPECT_FALSE(report.isSuccess) << c.error;
    EXPECT_EQ(report.error, c.error);
  }
  // One report for each request: a failure is neither dropped nor reported twice.
  EXPECT_EQ(delegate->reports.size(), cases.size());
}

TEST_F(SVInfomationAnalyzerTest, RequestsCarryTheSessionQueryEscapedParametersAndTheirUserInfo) {
  serve("user/info", ApiReply::ok({{"userId", 7}}));
  // The value holds &, a space and =, which would break the query apart if they were not escaped.
  analyzer->requestWithUrl("user/info", SVInfomationAnalyzer::kGet, 42, {{"q", "a&b c=d"}, {"userId", 7}});
  // Takes the base address from the caller; the report still names the path alone, and the last
  // argument comes back under "flag".
  analyzer->requestWithHttpPrefix(server->endpoints().apiBaseURL() + "/", "user/info", SVInfomationAnalyzer::kGet, 3,
                                  rt::Json::object(), {{"row", 2}});
  analyzer->requestWithUrl("user/info", SVInfomationAnalyzer::kPost, 5, {{"note", "x&y"}});
  analyzer->requestWithUrl("user/info", 2, 5, rt::Json::object());  // no such method: nothing sent
  // The three requests run without waiting for each other, so the checks below search the reports
  // and do not rely on their order.
  ASSERT_TRUE(pumpUntil([&] { return delegate->reports.size() == 3; }));

  std::vector<rt::Json> infos;
  for (const auto& report : delegate->reports) infos.push_back(report.userInfo);
  auto has = [&](const rt::Json& info) { return std::find(infos.begin(), infos.end(), info) != infos.end(); };
  EXPECT_TRUE(has({{"url", "user/info"}, {"getDataType", "42"}}));
  EXPECT_TRUE(has({{"url", "user/info"}, {"getDataType", "3"}, {"flag", {{"row", 2}}}}));
  // The POST reports only its path: the 5 given as its data type does not come back.
  EXPECT_TRUE(has({{"url", "user/info"}}));

  auto calls = server->log().entriesFor("/user/info");
  ASSERT_EQ(calls.size(), 3u);
  for (const auto& call : calls) {
    EXPECT_EQ(call.queryValue("access_token"), user.accessToken);
    EXPECT_EQ(call.queryValue("termtype"), "2");
    // Only one of the two GET requests has this parameter, so the other is passed over.
    if (call.method == "GET" && call.queryValue("q")) {
      EXPECT_EQ(call.queryValue("q"), "a&b c=d");
    }
    if (call.method == "POST") {
      EXPECT_EQ(call.formValue("note"), "x&y");
    }
  }
  // Finished requests leave the array, and the one with the unknown method never stays in it.
  EXPECT_TRUE(analyzer->requestArray().empty());
}

TEST_F(SVInfomationAnalyzerTest, SetMiddleWinsAndUnknownPathsAreNotReported) {
  // A query set by hand replaces the one built from the session.
  AppManager::sharedAppManger()->setSvHttpMiddle("?fixed=1");
  EXPECT_EQ(SVInfomationAnalyzer::httpMiddle(), "?fixed=1");
  // Empty means not set, so the query is built again. The reset also keeps the fixed text out of
  // later requests, because the manager is shared.
  AppManager::sharedAppManger()->setSvHttpMiddle("");
  // With position 0, rfind looks only at the start, so this tests the prefix without knowing the
  // token.
  EXPECT_EQ(SVInfomationAnalyzer::httpMiddle().rfind("?client_id=100018&access_token=", 0), 0u);

  serve("v2/unknown", ApiReply::ok());
  analyzer->requestWithUrl("v2/unknown", SVInfomationAnalyzer::kGet, 0, rt::Json::object());
  // No report will come for this path, so the end of the request is seen by the array running
  // empty.
  ASSERT_TRUE(pumpUntil([&] { return analyzer->requestArray().empty(); }));
  // Lets a report that is still queued arrive before the check that there is none.
  rt::RunLoop::main().drain();
  EXPECT_TRUE(delegate->reports.empty());
}

TEST_F(SVInfomationAnalyzerTest, GoingAwayCancelsWithoutAReport) {
  serve("user/info", ApiReply::ok());
  server->faults().inject(HttpFault::Delay, "/user/info");
  analyzer->requestWithUrl("user/info", SVInfomationAnalyzer::kGet, 0, rt::Json::object());
  // Makes sure that the request has reached the server, so the analyzer goes away in the middle of
  // it.
  ASSERT_TRUE(waitForRequests(1));
  // Drops the fixture's reference while the reply is held back; the delegate must hear nothing,
  // not even a failure.
  analyzer.reset();
  server->faults().clear();
  rt::RunLoop::main().drain();
  EXPECT_TRUE(delegate->reports.empty());
}

}  // namespace
}  // namespace request_test
