#include "english/request/SVKESDataController.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "english/model/EnglishReplyModels.h"
#include "english/request/SVKERequestDataAn.h"
#include "english/request/SVKERequestHandle.h"
#include "english/session/EnglishHosts.h"
#include "foundation/model/SVClassModel.h"
#include "tests/english/EnglishTestSupport.h"

namespace {

class SVKESDataControllerTest : public english_test::EnglishStandInTest {
 protected:
  void SetUp() override {
    EnglishStandInTest::SetUp();
    client = SVKESDataController::create();
    client->setDelegate(delegate);
  }
  void TearDown() override {
    client->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    EnglishStandInTest::TearDown();
  }
  // The result refers to an entry in the delegate's growing list, so a test should finish reading
  // it before it sends another request.
  const request_test::Answer& get(std::int32_t type, const rt::Json& params, const rt::Json& info = "tag") {
    const std::size_t before = delegate->answers.size();
    // The call returns true for a type it can send as a GET, so a wrong type shows up here and not
    // just as a wait that runs out.
    EXPECT_TRUE(client->httpRequestForType(type, params, info));
    EXPECT_TRUE(pumpUntil([&] { return delegate->answers.size() > before; }));
    return delegate->answers.back();
  }
  const request_test::Answer& post(std::int32_t type, const std::string& body) {
    const std::size_t before = delegate->answers.size();
    // The body is passed as finished text, which lets a test send something that is not JSON. The
    // tag is fixed and must come back with the answer.
    client->postRequestbody(body, type, "post-tag");
    EXPECT_TRUE(pumpUntil([&] { return delegate->answers.size() > before; }));
    return delegate->answers.back();
  }

  std::shared_ptr<SVKESDataController> client;
  std::shared_ptr<request_test::RecordingRequestDelegate> delegate =
      std::make_shared<request_test::RecordingRequestDelegate>();
};

// The odd spellings belong to the addresses the server answers, so "speeking" and "sumbit_answer"
// must not be corrected. Type 21 has no version prefix and type 34 has a capital S. Types 1 and 36
// share a path but differ in method, so a path alone does not identify a type.
TEST(SVKERequestHandleTable, TypesNameTheirPathsWithTheTablesExactSpellings) {
  struct Case {
    std::int32_t type;
    bool post;
    const char* path;
    const char* model;
  };
  const std::vector<Case> cases = {
      {1, true, "/v2/speeking/setteacher_marking_all", ""},
      {5, true, "/v2/simulation/sumbit_answer", ""},
      {7, true, "/v2/simulation/publishWork", ""},
      {10, false, "/v2/speeking/get_list_studentwork_by_uid", "SVKEreadingWorkModelDataModels"},
      {16, false, "/v2/simulation/get_paper", "SVKElisteningTestModelDataModel"},
      {20, false, "/v2/common/get_usertimerank", "SVKElisteningTestModelDataModel"},
      {21, false, "/speeking/get_count_studentwork_by_uid", "SVKElisteningTestModelDataModel"},
      {23, false, "/v2/common/get_usertimerank", "SVKETPracticeTimeDataModel"},
      {26, false, "/v2/speeking/getbook_unitlist_by_bookid", "SVKEBookDetailModelDataModels"},
      {34, false, "/v2/Simulation/list_answer", "SVKElisteningTestModelListWorkAnswerModels"},
      {36, false, "/v2/speeking/setteacher_marking_all", "SVKElisteningTestModelDataModel"},
      {39, false, "/v2/speeking/get_words_by_unit_id", "SVKEChapterDetailModelDataModels"},
  };
  for (const auto& c : cases) {
    auto entry = SVKERequestHandle::entryForType(c.type);
    ASSERT_TRUE(entry) << c.type;
    EXPECT_EQ(entry->post, c.post) << c.type;
    EXPECT_EQ(std::string(entry->path), c.path) << c.type;
    // The POST types in this table name no model, and their successful answer stays a dictionary.
    EXPECT_EQ(SVKESDataController::theModelClassOfType(c.type).name(), c.model) << c.type;
  }
  // The missing numbers include gaps such as 8 and 17, so a range check cannot replace the lookup.
  for (std::int32_t missing : {0, 8, 17, 40, 100}) EXPECT_FALSE(SVKERequestHandle::entryForType(missing)) << missing;
  // Both types ask the same address, yet the table above gives them different models, so the model
  // must be chosen by type and not by address.
  EXPECT_EQ(SVKERequestHandle::handleClass()->requestURLWithType(20),
            SVKERequestHandle::handleClass()->requestURLWithType(23));
}

TEST_F(SVKESDataControllerTest, AGetCarriesTheModuleSessionsValuesOverTheCallersAndBecomesItsModel) {
  routes->setData("/v2/speeking/getbook_unitlist_by_bookid", pupil.userId,
                  rt::Json::array({{{"unitId", 1}, {"unitName", "Unit 1"}}, {{"unitId", 2}, {"unitName", "Unit 2"}}}));
  // The caller passes its own client id and an outdated token on purpose. Both must be replaced by
  // the session's values, while "bookId" has to go through unchanged.
  const auto& answer = get(26, {{"bookId", 5}, {"client_id", "mine"}, {"access_token", "stale"}});
  ASSERT_TRUE(answer.finished);
  EXPECT_EQ(answer.userInfo, "tag");
  auto units = answer.result.objectAs<SVKEBookDetailModelDataModels>();
  ASSERT_TRUE(units);
  // The count is checked before the second entry is read.
  ASSERT_EQ(units->count(), 2u);
  ASSERT_TRUE(units->objectAtIndexAs<SVKEBookDetailModelDataModel>(1));
  EXPECT_EQ(*units->objectAtIndexAs<SVKEBookDetailModelDataModel>(1)->unitName, "Unit 2");
  ASSERT_TRUE(units->classMdel());

  const auto sent = server->log().entriesFor("/v2/speeking/getbook_unitlist_by_bookid").back();
  EXPECT_EQ(sent.queryValue("client_id"), "544943");
  EXPECT_EQ(sent.queryValue("access_token"), pupil.accessToken);
  EXPECT_EQ(sent.queryValue("openid"), pupil.openId);
  EXPECT_EQ(sent.queryValue("clientip"), routes->publicAddress());
  EXPECT_EQ(sent.queryValue("bookId"), "5");
}

TEST_F(SVKESDataControllerTest, TheParagraphReplysDataObjectFillsTheSingleModel) {
  routes->setData("/v2/speeking/get_work_detail_by_detid", pupil.userId,
                  {{"detId", 8}, {"courseCont", "Good morning."}, {"courseFile", "http://a/b.mp3"}});
  // Here the reply's data is a single object, so the answer is one model and not a list as for
  // type 26.
  const auto& answer = get(12, {{"detId", 8}});
  ASSERT_TRUE(answer.finished);
  auto paragraph = answer.result.objectAs<SVKEReadingParagraphModelDataModel>();
  ASSERT_TRUE(paragraph);
  EXPECT_EQ(paragraph->toDictionary().at("courseCont"), "Good morning.");
  EXPECT_EQ(*paragraph->courseFile, "http://a/b.mp3");
  EXPECT_EQ(*paragraph->detId, 8);
}

TEST_F(SVKESDataControllerTest, ARefusalIsTheRawReplyAndANonJsonBodyIsAFailure) {
  // A token the server does not know: errcode 401, handed on as the dictionary.
  SVKECSXYY::shareSingleton()->access_token = "unknown";
  const auto& refused = get(10, rt::Json::object());
  // A refusal still counts as finished. The receiver has to look at the result's "errcode",
  // because no error object reports it.
  ASSERT_TRUE(refused.finished);
  ASSERT_TRUE(refused.result.isDictionary());
  EXPECT_EQ(refused.result.dictionary()["errcode"], 401);

  // The valid session comes back first, otherwise the next request could be refused for its token
  // before the broken body is tested.
  enter(pupil);
  server->faults().inject(backend::HttpFault::MalformedJson, "/v2/simulation/get_paper");
  const auto& broken = get(16, rt::Json::object());
  ASSERT_FALSE(broken.finished) << "a body that is not JSON never reaches the screen as an empty model";
  ASSERT_TRUE(broken.error);
  EXPECT_EQ(broken.error->domain(), SVKERequestDataAn::kNotJsonMessage);
  EXPECT_EQ(broken.userInfo, "tag");

  // A paper whose data is an array (not an object) is an empty single model.
  server->faults().clear();
  // The fault has been cleared by now, so this reply is well-formed JSON whose data merely has the
  // wrong shape.
  routes->setData("/v2/simulation/get_paper", pupil.userId, rt::Json::array({1, 2}));
  const auto& paper = get(16, rt::Json::object());
  ASSERT_TRUE(paper.finished);
  auto model = paper.result.objectAs<SVKElisteningTestModelDataModel>();
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->Wid);
  // The list exists even in an empty model, so its count can be read without a null check.
  EXPECT_EQ(model->listBookTemplate->count(), 0u);
}

TEST_F(SVKESDataControllerTest, PostTypesAreNotGetsAndPostsSucceedOnlyWithRetZero) {
  // Type 5 is in the table but is a POST, and type 0 is not in it. Both are turned down by the
  // return value.
  EXPECT_FALSE(client->httpRequestForType(5, rt::Json::object()));
  EXPECT_FALSE(client->httpRequestForType(0, rt::Json::object()));

  const auto& saved = post(5, R"({"workId":3,"answers":["a","b"]})");
  ASSERT_TRUE(saved.finished);
  EXPECT_EQ(saved.userInfo, "post-tag");
  // The reply carries "ret" as the string "0", not as a number, and that value marks a post as
  // successful.
  EXPECT_EQ(saved.result.dictionary()["ret"], "0");
  // One entry shows that the body arrived once, and the next line that its array survived.
  ASSERT_EQ(routes->posted("/v2/simulation/sumbit_answer").size(), 1u);
  EXPECT_EQ(routes->posted("/v2/simulation/sumbit_answer")[0]["answers"][1], "b");
  // The session's values travel in the query even for a POST, so the JSON body holds just what the
  // caller passed.
  const auto sent = server->log().entriesFor("/v2/simulation/sumbit_answer").back();
  EXPECT_EQ(sent.queryValue("oauth_version"), "2.a");
  EXPECT_EQ(sent.queryValue("scope"), "all");
  EXPECT_EQ(sent.header("Content-Type"), "application/json");

  // The body is refused as malformed, so the answer must be a failure with the code and the
  // message in the error. The tag comes back here too, which lets a screen tell which request
  // failed.
  const auto& rejected = post(6, "not json");
  ASSERT_FALSE(rejected.finished);
  ASSERT_TRUE(rejected.error);
  EXPECT_EQ(rejected.error->code(), 400);
  EXPECT_EQ(rejected.error->domain(), "请求格式错误");
  EXPECT_EQ(rejected.userInfo, "post-tag");
}

}  // namespace
