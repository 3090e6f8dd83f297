/*
 * Feeds raw reply bodies to SVRequestDataAn::dataAnalysisWithClass and checks which outcome comes
 * back: an error, nothing, a model object or the plain dictionary. A body passes the envelope
 * check on "ret" and "errcode" first, and then its payload fills the requested class. Most tests
 * go through analyse(), which leaves the default envelope check in place, while LenientAnalyser
 * swaps in its own. What was logged is judged from the log file's text, which outlives a single
 * call, so some tests compare it before and after and others need a log without earlier matching
 * lines. The last test covers the SVNetWorkError factories alone.
 */
#include "request/core/SVRequestDataAn.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "foundation/files/SVHLogFile.h"
#include "foundation/model/profile/SVModelUserInfo.h"
#include "foundation/model/account/SVModelUser.h"
#include "platform/runtime/values/JsonValue.h"
#include "request/core/SVNetWorkError.h"

namespace {

// Flushes before it reads, so lines the logger still holds are in the text. Without a log path it
// gives an empty string, which callers can treat as a log with no lines.
std::string requestLog() {
  auto path = SVHLogFile().filePath();
  if (!path) return "";
  SVHLogFile::flush();
  std::ifstream file(*path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The search resumes one character after the last hit, so overlapping matches count too: "aa" is
// found twice in "aaa".
int countOf(const std::string& text, const std::string& part) {
  int n = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The null last argument selects the default envelope check. Type 101 takes the payload from
// "data"; pass 100 to have the whole reply read as the payload.
RequestResult analyse(const std::string& body, const AnswerClass& anClass, std::int32_t type = 101) {
  return SVRequestDataAn::dataAnalysisWithClass(anClass, type, body, nullptr);
}

TEST(SVRequestDataAnTest, EnvelopeFailuresBecomeErrorsWithTheServersTextAndCode) {
  // An empty domain marks a row that must succeed, and its code is then not looked at.
  struct Case {
    std::string body;
    std::string domain;
    long code;
    bool logged;
  };
  // The first three bodies do not parse to a JSON object, and they are logged. The next three
  // parse but have "ret" or "errcode" absent or null: same error, no log line. After that either
  // field being non-zero is enough to fail, so "ret":"1" with "errcode":"0" is an error whose code
  // is 0. "00012" is read as decimal 12, and without "msg" the code itself becomes the text,
  // "405".
  const Case cases[] = {
      {R"(<html>502 Bad Gateway</html>)", "服务器出错", 99999, true},
      {R"({"ret":0,"errcode":0,"msg":"")", "服务器出错", 99999, true},
      {R"([1,2])", "服务器出错", 99999, true},
      {R"({"errcode":0,"msg":"x"})", "服务器出错", 99999, false},
      {R"({"ret":0,"msg":"x"})", "服务器出错", 99999, false},
      {R"({"ret":null,"errcode":0})", "服务器出错", 99999, false},
      {R"({"ret":1,"errcode":405,"msg":"关闭"})", "关闭", 405, true},
      {R"({"ret":"1","errcode":"0","msg":"重复"})", "重复", 0, true},
      {R"({"ret":0,"errcode":"00012","msg":"m"})", "m", 12, true},
      {R"({"ret":1,"errcode":405})", "405", 405, true},
      {R"({"ret":"x","errcode":"abc","msg":"ok"})", "", 0, false},
  };
  for (const auto& c : cases) {
    const std::string before = requestLog();
    RequestResult result = analyse(c.body, AnswerClass::of<SVModelUserInfo>());
    // Cuts off what earlier rows wrote. This needs a log that only grows: were it shorter than
    // before, substr would throw.
    const std::string added = requestLog().substr(before.size());
    if (c.domain.empty()) {
      EXPECT_TRUE(result.isObject()) << c.body << ": a text that is no number counts as 0";
    } else {
      // Stops the whole test on failure, because error() is read next.
      ASSERT_TRUE(result.isError()) << c.body;
      EXPECT_EQ(result.error().domain(), c.domain) << c.body;
      EXPECT_EQ(result.error().code(), c.code) << c.body;
    }
    // The body is part of the search text, so log lines about other bodies do not count.
    EXPECT_EQ(countOf(added, "back --->  " + c.body), c.logged ? 1 : 0) << c.body;
  }
}

TEST(SVRequestDataAnTest, EmptyBodyGivesNothingAndIsLogged) {
  RequestResult result = analyse("", AnswerClass::dictionary());
  EXPECT_TRUE(result.isNothing());
  // Counts over the whole log, so no earlier call may have written this line to the same file.
  EXPECT_EQ(countOf(requestLog(), "https-->:JSON 解析数据为空,网络出错了"), 1);
}

TEST(SVRequestDataAnTest, ModelIsBuiltFromDataAndKeepsTheEnvelopeWithoutIt) {
  const std::string body = R"({"ret":0,"errcode":0,"msg":"","data":{"realName":"李雷","sex":"1"}})";
  auto model = analyse(body, AnswerClass::of<SVModelUserInfo>()).objectAs<SVModelUserInfo>();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->realName, "李雷");
  EXPECT_EQ(model->sex, "1");
  ASSERT_TRUE(model->classMdel());
  // Exactly three keys remain. "data" has gone into the model and is not held a second time in the
  // envelope.
  EXPECT_EQ(model->classMdel()->toDictionary(), (rt::Json{{"ret", 0}, {"errcode", 0}, {"msg", ""}}));
  EXPECT_FALSE(model->classMdel()->infos());
  // Searches the whole log, not just what this call added, so it needs a file without failure
  // lines from before.
  EXPECT_EQ(requestLog().find("back --->"), std::string::npos) << "a success writes no line";

  // The envelope is good, so a "data" of the wrong shape is no error: the caller gets a model with
  // unset fields and has to check them.
  auto unset = analyse(R"({"ret":0,"errcode":0,"data":[1]})", AnswerClass::of<SVModelUserInfo>())
                   .objectAs<SVModelUserInfo>();
  ASSERT_TRUE(unset);
  EXPECT_FALSE(unset->realName) << "a payload that is no object gives an empty model";
}

TEST(SVRequestDataAnTest, ListModelGetsOneElementPerArrayEntryInOrder) {
  const std::string body =
      R"({"ret":0,"errcode":0,"msg":"","data":[{"userId":"1","username":"a"},{"userId":"2","username":"b"}]})";
  auto list = analyse(body, AnswerClass::of<SVModelUsers>()).objectAs<SVModelUsers>();
  ASSERT_TRUE(list);
  ASSERT_EQ(list->count(), 2u);
  // The JSON key is "username" while the field is userName, so this also covers the key mapping.
  EXPECT_EQ(list->objectAtIndexAs<SVModelUser>(0)->userName, "a");
  EXPECT_EQ(list->objectAtIndexAs<SVModelUser>(1)->userId, "2");
  ASSERT_TRUE(list->classMdel());

  // An object where a list is expected yields a list of no elements, not an error, and the
  // envelope is still attached.
  auto empty = analyse(R"({"ret":0,"errcode":0,"data":{"a":1}})", AnswerClass::of<SVModelUsers>())
                   .objectAs<SVModelUsers>();
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->count(), 0u);
  EXPECT_TRUE(empty->classMdel());
}

TEST(SVRequestDataAnTest, DictionaryAndNoClassGiveTheReplyUntouched) {
  const std::string body = R"({"ret":0,"errcode":"0","msg":"","data":{"n":1.5},"extra":[true]})";
  // std::string stands for a class that is no model; it is handled like asking for no class at
  // all.
  for (const auto& anClass : {AnswerClass::dictionary(), AnswerClass::none(), AnswerClass::of<std::string>()}) {
    RequestResult result = analyse(body, anClass);
    ASSERT_TRUE(result.isDictionary()) << anClass.name();
    // Compares with the parsed body as a whole: "errcode" stays the text "0", and "data" and the
    // unknown key "extra" are still there.
    EXPECT_EQ(result.dictionary(), *rt::parseJson(body)) << anClass.name();
  }
}

TEST(SVRequestDataAnTest, TokenTypeReadsTheWholeReplyAsThePayload) {
  const std::string body = R"({"ret":0,"errcode":0,"userId":"9","username":"x","access_token":"t"})";
  // Type 100 is the one SVRequestHandle maps to /oauth/token. Its fields sit beside "ret" and
  // "errcode" instead of under "data".
  auto model = analyse(body, AnswerClass::of<SVModelUser>(), 100).objectAs<SVModelUser>();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->userId, "9");
  EXPECT_EQ(model->userName, "x");
  auto other = analyse(body, AnswerClass::of<SVModelUser>(), 101).objectAs<SVModelUser>();
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->userId) << "other types read only \"data\"";
}

// A feature area's analyser replaces the envelope check alone.
class LenientAnalyser : public SVRequestDataAn {
 public:
  // Receives the parsed reply and returns either an error, which ends the analysis, or an envelope
  // whose infos become the payload for the model.
  RequestResult dataAnalysisCutomerActionWithDictionary(const std::shared_ptr<const rt::Json>& dict,
                                                          const AnswerClass&, std::int32_t) const override {
    // dict is null when the body could not be parsed, as with "nope" below, so it must be checked
    // before use.
    if (!dict) return RequestResult::error(rt::Status::Error("none", 1, ""));
    auto envelope = SVClassModel::create();
    // Hands over the whole reply as payload. That is why "userId" is found at the top level below
    // even though the type is 101.
    envelope->setInfos(dict);
    return RequestResult::object(envelope);
  }
};

TEST(SVRequestDataAnTest, AnalyserClassReplacesOnlyTheEnvelopeCheck) {
  // This body has neither "ret" nor "errcode"; the default check would turn it into error 99999.
  auto model = SVRequestDataAn::dataAnalysisWithClass(AnswerClass::of<SVModelUser>(), 101, R"({"userId":"5"})",
                                                      SVRequestDataAn::classOf<LenientAnalyser>())
                   .objectAs<SVModelUser>();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->userId, "5");
  auto error = SVRequestDataAn::dataAnalysisWithClass(AnswerClass::of<SVModelUser>(), 101, "nope",
                                                      SVRequestDataAn::classOf<LenientAnalyser>());
  EXPECT_EQ(error.error().domain(), "none");
}

TEST(SVNetWorkErrorTest, MessagesAndCodes) {
  // The code may come as text or as a number. Without a message its digits serve as the domain.
  auto withMessage = SVNetWorkError::networkErrorWithMessage("用户不存在", "4101");
  EXPECT_EQ(withMessage.domain(), "用户不存在");
  EXPECT_EQ(withMessage.code(), 4101);
  auto withoutMessage = SVNetWorkError::networkErrorWithMessage(nullptr, 405);
  EXPECT_EQ(withoutMessage.domain(), "405");
  EXPECT_EQ(withoutMessage.code(), 405);

  struct Case {
    std::string code;
    std::optional<std::string> domain;
    long number;
  };
  // "0" and "200" mean success and give no error at all. A code without a text of its own, such as
  // "500" or the empty one, falls back to the timeout text and to number 180, not to its own
  // number.
  const Case cases[] = {{"0", std::nullopt, 0},
                        {"200", std::nullopt, 0},
                        {"102", "该用户名已被使用", 102},
                        {"500", "服务器连接超时!", 180},
                        {"", "服务器连接超时!", 180}};
  for (const auto& c : cases) {
    auto error = SVNetWorkError::networkErrorWithCode(c.code);
    // Once both sides agree on having a value, the dereferences after the continue are valid.
    ASSERT_EQ(error.has_value(), c.domain.has_value()) << c.code;
    if (!error) continue;
    EXPECT_EQ(error->domain(), *c.domain) << c.code;
    EXPECT_EQ(error->code(), c.number) << c.code;
  }
}

}  // namespace
