/*
 * Follows a listening paper from the server's JSON through the models to the question groups the
 * exam works on, and on to the archive and the request that fetches it. The models must keep
 * values as they were sent and supply empty lists where something is absent. questionGroupsOfPaper
 * then flattens the sections into one list of groups and parses the options texts. The last test
 * asks the test server for a paper through the data controller.
 */
#include <gtest/gtest.h>

#include <string>

#include "english/exam/ExamStore.h"
#include "english/exam/ListeningQuestionGroup.h"
#include "english/model/EnglishReplyModels.h"
#include "english/request/SVKESDataController.h"
#include "tests/english/EnglishTestSupport.h"
#include "tests/support/TestHome.h"

namespace {

// The types value is JSON, so that a test can send it as a number or as text.
rt::Json section(rt::Json types, const char* topic, rt::Json groups) {
  return {{"id", 1}, {"types", std::move(types)}, {"topic", topic}, {"listQuesSummary", std::move(groups)}};
}

rt::Json group(const char* attachment, const char* scene, const char* hearing, rt::Json questions) {
  return {{"attachment", attachment}, {"scene", scene}, {"hearing", hearing}, {"kind", 1},
          {"listQues", std::move(questions)}};
}

TEST(ListeningPaper, APaperWithOnlyAnIdWritesItsIdAndBothListsEmpty) {
  auto paper = SVModel::makeWithDictionary<SVKElisteningTestModelDataModel>(
      {{"id", 42}, {"listBookTemplate", rt::Json::array()}});
  // The input had no listWorkAnswer, yet the model has a list that can be counted without a null
  // check.
  EXPECT_EQ(paper->Wid, rt::Json(42));
  EXPECT_EQ(paper->listBookTemplate->count(), 0u);
  EXPECT_EQ(paper->listWorkAnswer->count(), 0u);
  rt::Json dict = paper->toDictionary();
  // The dictionary also holds two keys of the model's own; without them the rest can be compared
  // exactly.
  dict.erase("__className");
  dict.erase("next");
  EXPECT_EQ(dict, rt::Json({{"id", 42}, {"listWorkAnswer", rt::Json::array()}, {"listBookTemplate", rt::Json::array()}}));

  // Lists that are no arrays, and elements that are no objects, leave usable lists.
  auto odd = SVModel::makeWithDictionary<SVKElisteningTestModelDataModel>(
      {{"listBookTemplate", nullptr}, {"listWorkAnswer", rt::Json::array({1, {{"id", 3}}})}});
  EXPECT_EQ(odd->listBookTemplate->count(), 0u);
  // The number 1 is skipped and the object is kept, so two elements give one record.
  EXPECT_EQ(odd->listWorkAnswer->count(), 1u);
}

// "ture" is the spelling these records carry as a value, and the score is text; neither may be
// corrected or converted. A key that was not sent is not written either.
TEST(ListeningPaper, AnswerRecordsKeepTheirValuesAsSentAndSectionsTheirHeader) {
  const rt::Json answer = {{"publishQuestionID", 7}, {"isCorrect", "ture"}, {"questionScore", "0"}, {"fileUrl", ""}};
  auto record = SVModel::makeWithDictionary<SVKElisteningTestModelListWorkAnswerModel>(answer);
  rt::Json dict = record->toDictionary();
  EXPECT_EQ(dict["isCorrect"], "ture");
  EXPECT_EQ(dict["questionScore"], "0");
  EXPECT_FALSE(dict.contains("publishQuesSummaryId"));

  // Without a header in the input the section still writes an object for it, but one without the
  // fields that were never sent.
  auto noHeader = SVModel::makeWithDictionary<SVKElisteningTestModelListBookTemplateModel>({{"types", 1}});
  rt::Json sectionDict = noHeader->toDictionary();
  EXPECT_EQ(sectionDict["listQuesSummary"], rt::Json::array());
  EXPECT_TRUE(sectionDict["bookTemplate"].is_object());
  EXPECT_FALSE(sectionDict["bookTemplate"].contains("isUse"));
}

TEST(ListeningPaper, QuestionGroupsShareTheirSectionsFirstAudioAndParseTheirOptions) {
  const std::string options = R"({"A":"Yes","B":"No","C":"Maybe"})";
  const rt::Json paper = {
      {"id", 1},
      {"listBookTemplate",
       {section("2", "Answer the questions",
                {group("a1.mp3", "At school", "Passage one", {{{"id", 1}, {"options", options}}, {{"id", 2}, {"options", "{\"A\":1}"}}}),
                 group("a2.mp3", "At home", "Passage two", {{{"id", 3}, {"options", ""}}})}),
        section(1, "Empty", rt::Json::array()),
        section(4, "Look and say", rt::Json::array({group("", "", "", {{{"id", 4}, {"picture", "http://p.test/4.png"}}})}))}}};
  // Through the model and back, as the exam and the review take it.
  auto model = SVModel::makeWithDictionary<SVKElisteningTestModelDataModel>(paper);
  // The same checks run on the raw paper and on the paper after it went through the model, so a
  // field that the model lost or retyped fails in the second round.
  for (const rt::Json& input : {paper, model->toDictionary()}) {
    const auto groups = ListeningQuestionGroup::questionGroupsOfPaper(input);
    ASSERT_EQ(groups.size(), 3u) << "a section without groups adds none";
    EXPECT_EQ(groups[0].types, 2) << "a type sent as text reads as its number";
    // The second group sent "a2.mp3" and "At home" but takes both values from the first group of
    // its section. Its passage remains its own.
    EXPECT_EQ(groups[1].attachment, "a1.mp3");
    EXPECT_EQ(groups[1].scene, "At school");
    EXPECT_EQ(groups[1].content, "Passage two");
    EXPECT_EQ(groups[0].topic, "Answer the questions");
    const rt::Json& q = groups[0].questionArray;
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0]["options"], rt::Json({{"A", "Yes"}, {"B", "No"}, {"C", "Maybe"}}));
    // This text has seven characters, so it is left unparsed although it is valid JSON.
    EXPECT_EQ(q[1]["options"], "{\"A\":1}") << "8 characters or fewer stay text";
    EXPECT_EQ(groups[1].questionArray[0]["options"], "");
    EXPECT_EQ(groups[2].types, 4);
    EXPECT_EQ(groups[2].questionArray[0]["picture"], "http://p.test/4.png");
  }
}

// The choices are texts: an options text nested deeper (here to the bound of
// a reply) is no list of choices. Read into the question it made a tree past
// that bound, which the paper folder then wrote but could not read back.
TEST(ListeningPaper, AnOptionsTextNestedBeyondChoicesStaysTextAndThePaperIsKept) {
  // The object and the 511 arrays inside it make 512 levels.
  const std::string nested = R"({"A":)" + std::string(511, '[') + R"("x")" + std::string(511, ']') + "}";
  const rt::Json paper = {
      {"listBookTemplate",
       {section(1, "Choose",
                rt::Json::array({group("", "", "",
                                       {{{"id", 1}, {"options", nested}}, {{"id", 2}, {"options", R"({"A":"Yes","B":"No"})"}}})}))}}};
  const auto groups = ListeningQuestionGroup::questionGroupsOfPaper(paper);
  ASSERT_EQ(groups.size(), 1u);
  ASSERT_EQ(groups[0].questionArray.size(), 2u);
  // Comparing inside EXPECT_TRUE keeps the long text out of the failure message.
  EXPECT_TRUE(groups[0].questionArray[0]["options"] == nested) << "the nested options text stays text";
  EXPECT_EQ(groups[0].questionArray[1]["options"], rt::Json({{"A", "Yes"}, {"B", "No"}}));

  // Saving and reading back is the second half of the check: the archive must return the questions
  // with one options text untouched and the other parsed.
  const auto folder = testing_support::currentTestHome() / "paper";
  ASSERT_TRUE(ExamStore::savePaper(folder, groups).ok());
  const auto kept = ExamStore::readPaper(folder);
  ASSERT_TRUE(kept.has_value());
  ASSERT_EQ(kept->size(), 1u);
  EXPECT_EQ(kept->front().questionArray, groups[0].questionArray);
}

// Uses the fixture that brings the test server, its routes and a pupil, for the request that goes
// over the network.
class ListeningPaperRequestTest : public english_test::EnglishStandInTest {};

TEST_F(ListeningPaperRequestTest, ThePaperRequestCarriesItsFlagAndBecomesAPaper) {
  routes->setData("/v2/simulation/get_paper", pupil.userId,
                  {{"id", 9}, {"listBookTemplate", rt::Json::array({section(1, "Choose", rt::Json::array({group("", "", "", {{{"id", 1}}})}))})}});
  auto client = SVKESDataController::create();
  auto delegate = std::make_shared<request_test::RecordingRequestDelegate>();
  client->setDelegate(delegate);
  // Both spellings are sent in turn and must reach the server unchanged.
  for (const char* flag : {"ture", "true"}) {
    // The delegate keeps its answers from round to round, so the wait is for one more than before,
    // not for a list that is not empty.
    const std::size_t before = delegate->answers.size();
    ASSERT_TRUE(client->httpRequestForType(16, {{"doWorkId", 31}, {"hasAnswer", flag}}, "paperdetail"));
    ASSERT_TRUE(pumpUntil([&] { return delegate->answers.size() > before; }));
    const auto& answer = delegate->answers.back();
    ASSERT_TRUE(answer.finished);
    EXPECT_EQ(answer.userInfo, "paperdetail");
    // The result must already be the typed model, not plain JSON.
    auto paper = answer.result.objectAs<SVKElisteningTestModelDataModel>();
    ASSERT_TRUE(paper);
    EXPECT_EQ(paper->listBookTemplate->count(), 1u);
    const auto sent = server->log().entriesFor("/v2/simulation/get_paper").back();
    EXPECT_EQ(sent.queryValue("hasAnswer"), flag);
    EXPECT_EQ(sent.queryValue("doWorkId"), "31");
  }
  // Detaches the recorder, so that nothing the client still delivers is reported to it.
  client->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
}

}  // namespace
