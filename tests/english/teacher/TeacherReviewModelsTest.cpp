/*
 * Checks how replies of the teacher's review requests become model records. Each test sends a JSON
 * reply through the same route as the app: the request type selects a registered entry, the entry
 * names the model, and the analyser fills it. Lists are then compared in dictionary form, which is
 * what the screens read.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "english/request/SVKERequestDataAn.h"
#include "english/request/SVKERequestHandle.h"
#include "english/teacher/models/SVKETListenStudentsDataModel.h"
#include "english/teacher/models/SVKETListenWorkListDataModel.h"
#include "english/teacher/models/SVKETReadWorkListDataModel.h"
#include "english/teacher/models/SVKETReadingCompleteStudentsDataModel.h"
#include "english/teacher/models/SVKETReadingWorkDetailDataModel.h"

namespace teacher_review_models_test {

// Decodes a reply as the given request type and returns the result as T. An unregistered type
// fails the test and gives nullptr, because ASSERT macros cannot be used in a function that
// returns a value; callers therefore check the pointer first.
template <typename T>
std::shared_ptr<T> decode(std::int32_t type, const rt::Json& reply) {
  auto entry = SVKERequestHandle::entryForType(type);
  EXPECT_TRUE(entry.has_value());
  if (!entry) return nullptr;
  return SVRequestDataAn::dataAnalysisWithClass(entry->model, type, reply.dump(), SVKERequestDataAn::analyserClass())
      .objectAs<T>();
}

TEST(TeacherReviewModels, EachListTypeMakesItsOwnRecords) {
  struct Case {
    std::int32_t type;
    std::string list;
    std::string element;
    std::string key;
  };
  // The four list types have similar names and keys, so each case names both the list class and
  // the element class it must produce.
  const Case cases[] = {{30, "SVKETReadWorkListDataModels", "SVKETReadWorkListDataModel", "status"},
                        {31, "SVKETListenWorkListDataModels", "SVKETListenWorkListDataModel", "status"},
                        {33, "SVKETReadingCompleteStudentsDataModels", "SVKETReadingCompleteStudentsDataModel", "isMark"},
                        {38, "SVKETListenStudentsDataModels", "SVKETListenStudentsDataModel", "status"}};
  for (const Case& c : cases) {
    // The extra key "unnamed" belongs to no model and must be gone from the dictionary, while the
    // value 0 must survive and not be treated as absent.
    auto list = decode<SVModels>(c.type, {{"ret", 0}, {"data", rt::Json::array({{{c.key, 0}, {"unnamed", 1}}})}});
    ASSERT_TRUE(list) << c.type;
    EXPECT_EQ(list->className(), c.list);
    ASSERT_EQ(list->count(), 1u);
    // A result that is not submitted is still a whole record.
    EXPECT_EQ(list->toArray()[0], rt::Json({{"__className", c.element}, {c.key, 0}})) << c.type;
  }
}

TEST(TeacherReviewModels, AMockExamKeepsItsIdUnderIdAndNotUnderWorkId) {
  // The row carries both id 8 and workId 99. The member workId is filled from "id", so it must
  // read 8, and the dictionary must write it back under "id". The class name likewise lives in
  // classNameText but keeps the key "className".
  auto works = decode<SVKETListenWorkListDataModels>(
      31, {{"ret", 0},
           {"data", rt::Json::array({{{"id", 8}, {"publishId", 70}, {"className", "三年级1班"}, {"workId", 99}}})}});
  ASSERT_TRUE(works);
  auto work = works->element(0);
  EXPECT_EQ(*work->workId, 8);
  EXPECT_EQ(*work->classNameText, "三年级1班");
  const rt::Json dict = works->toArray()[0];
  EXPECT_EQ(dict["id"], 8);
  EXPECT_FALSE(dict.contains("workId")) << "a key of another table does not reach the screens";
  EXPECT_EQ(dict["className"], "三年级1班");
}

TEST(TeacherReviewModels, TheWorkSummaryIsFilledOnlyFromADictionary) {
  auto summary = decode<SVKETReadingWorkDetailDataModel>(
      32, {{"ret", 0}, {"data", {{"detailId", 501}, {"average", 72.5}, {"standardCount", 3}, {"stuCount", 4}}}});
  ASSERT_TRUE(summary);
  EXPECT_EQ(*summary->detailId, 501);
  EXPECT_EQ(*summary->average, 72.5);
  // With an array as data the model object is still created, but its fields stay without a value,
  // so a reader has to test them before use.
  auto fromArray = decode<SVKETReadingWorkDetailDataModel>(32, {{"ret", 0}, {"data", rt::Json::array({{{"detailId", 1}}})}});
  ASSERT_TRUE(fromArray);
  EXPECT_FALSE(fromArray->detailId.has_value());
  EXPECT_FALSE(fromArray->average.has_value());
}

}  // namespace teacher_review_models_test
