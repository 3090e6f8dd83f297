#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "english/homework/SVKESHHGHomework.h"
#include "english/homework/SVKESHHGTest.h"
#include "english/model/EnglishReplyModels.h"
#include "english/request/SVKESDataController.h"
#include "tests/english/EnglishTestSupport.h"

namespace {

TEST(ReadingWorkRowModel, KeepsValuesAsReceivedAndLeavesAbsentKeysOut) {
  // The score comes as text and the count under "workNum", while the record looks for "worknum";
  // both are deliberate inputs for the checks below.
  const rt::Json row = {{"detId", 7},        {"workId", 30},        {"workNum", 4},    {"msgType", 1},
                        {"ntype", 2},        {"endTime", 1800000000000LL}, {"remark", ""}, {"addTime", 5},
                        {"msgcont", "m.mp3"}, {"remarkType", -1},   {"score", "85"},   {"workName", "Unit 1"}};
  auto record = SVModel::makeWithDictionary<SVKEreadingWorkModelDataModel>(row);
  EXPECT_EQ(record->score, rt::Json("85"));
  EXPECT_FALSE(record->worknum) << "\"workNum\" is not the row's \"worknum\"";
  const rt::Json dict = record->toDictionary();
  EXPECT_FALSE(dict.contains("worknum"));
  EXPECT_FALSE(dict.contains("workNum"));
  // A value this large does not fit in 32 bits, so it has to stay 64 bits wide all the way through
  // the record and the state.
  EXPECT_EQ(dict["endTime"], 1800000000000LL);
  EXPECT_EQ(dict["__className"], "SVKEreadingWorkModelDataModel");

  // An absent key must stay absent in the dictionary instead of coming back as null or 0.
  rt::Json noScore = row;
  noScore.erase("score");
  EXPECT_FALSE(SVModel::makeWithDictionary<SVKEreadingWorkModelDataModel>(noScore)->toDictionary().contains("score"));

  // The state is built from the record's dictionary, not from the raw row. The id is detId 7
  // rather than workId 30, the text "85" becomes the number 85, and the missing worknum becomes 0.
  const SVKESHHGHomework state = SVKESHHGHomework::fromRow(dict);
  EXPECT_EQ(state.homeworkId, 7);
  EXPECT_FLOAT_EQ(state.score, 85);
  EXPECT_EQ(state.workNum, 0);
  EXPECT_EQ(state.endTime, 1800000000000LL);
  EXPECT_FALSE(state.isShow);
}

TEST(ListeningWorkRowModel, WritesWorkIdUnderIdAndOnlyTheKeysItHas) {
  auto record = SVModel::makeWithDictionary<SVKElisteningWorkModelDataModel>({{"id", 12}, {"chapterName", "Paper A"}});
  EXPECT_FALSE(record->noteType);
  rt::Json dict = record->toDictionary();
  // These two entries are no part of the row, so they are taken out before the exact comparison.
  dict.erase("__className");
  dict.erase("next");
  EXPECT_EQ(dict, rt::Json({{"id", 12}, {"chapterName", "Paper A"}}));

  const SVKESHHGTest test = SVKESHHGTest::fromRow({{"id", 12}, {"totalScore", 87.5}, {"endTime", 1800000000000LL}});
  EXPECT_EQ(test.homeWorkId, 12);
  // The fraction is cut off, not rounded: 87.5 becomes 87.
  EXPECT_FLOAT_EQ(test.totalScore, 87.0f);
  EXPECT_EQ(test.endTime, 1800000000000LL);
  EXPECT_FALSE(test.isShow);
}

class HomeworkListReplyTest : public english_test::EnglishStandInTest {
 protected:
  void SetUp() override {
    EnglishStandInTest::SetUp();
    client = SVKESDataController::create();
    client->setDelegate(delegate);
  }
  void TearDown() override {
    // Detaches the delegate before the base fixture is taken down, so that a late answer is no
    // longer delivered to it.
    client->setDelegate(std::weak_ptr<SVRequestControllerDelegate>());
    EnglishStandInTest::TearDown();
  }
  // Notes the number of answers before sending and pumps until there is one more, so an answer
  // from an earlier case is not mistaken for the new one. The reference points into the delegate's
  // answers and is meant to be read before the next request.
  const request_test::Answer& get(std::int32_t type) {
    const std::size_t before = delegate->answers.size();
    EXPECT_TRUE(client->httpRequestForType(type, {{"pageIndex", 1}, {"pageSize", 20}, {"uId", pupil.userId}}, "intime"));
    EXPECT_TRUE(pumpUntil([&] { return delegate->answers.size() > before; }));
    return delegate->answers.back();
  }

  std::shared_ptr<SVKESDataController> client;
  std::shared_ptr<request_test::RecordingRequestDelegate> delegate =
      std::make_shared<request_test::RecordingRequestDelegate>();
};

TEST_F(HomeworkListReplyTest, ListTypesReadTheirRowsIntoTheirRecordsAndOtherDataIntoNone) {
  struct Case {
    std::int32_t type;
    const char* path;
    rt::Json data;
    std::size_t rows;
  };
  // Types 10 and 11 yield reading records, 14 and 15 listening records. Type 14 is given an object
  // instead of an array: the request still finishes, with a list of 0 rows rather than no list.
  const Case cases[] = {
      {10, "/v2/speeking/get_list_studentwork_by_uid", rt::Json::array({{{"detId", 1}}, {{"detId", 2}}}), 2},
      {11, "/v2/speeking/get_list_student_history_work", rt::Json::array(), 0},
      {15, "/v2/simulation/get_list_work", rt::Json::array({{{"id", 3}, {"noteType", 0}}}), 1},
      {14, "/v2/simulation/get_list_endwork", rt::Json::object({{"id", 3}}), 0},
  };
  for (const Case& c : cases) {
    routes->setData(c.path, pupil.userId, c.data);
    const auto& answer = get(c.type);
    ASSERT_TRUE(answer.finished) << c.type;
    auto list = answer.result.objectAs<SVModels>();
    ASSERT_TRUE(list) << c.type;
    ASSERT_EQ(list->count(), c.rows) << c.type;
    // The checks below look at the first element, which an empty list does not have.
    if (c.rows == 0) continue;
    if (c.type >= 14) {
      EXPECT_TRUE(list->objectAtIndexAs<SVKElisteningWorkModelDataModel>(0)) << c.type;
      EXPECT_EQ(list->toArray()[0]["id"], 3);
    } else {
      EXPECT_TRUE(list->objectAtIndexAs<SVKEreadingWorkModelDataModel>(0)) << c.type;
      // Index 1 exists because the only reading case that gets this far is type 10, with two rows.
      EXPECT_EQ(list->toArray()[1]["detId"], 2);
    }
  }
}

}  // namespace
