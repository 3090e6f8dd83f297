/*
 * Checks how the teacher module's records are read from backend replies and written back as
 * dictionaries. The decode helper takes a reply through the request layer, from request type to
 * model class to typed object, so the type table is tested along with the models. The tests then
 * compare fields and toArray or toDictionary output, with attention to the difference between a
 * null, an absent and a wrongly typed value. The plain selection records at the end are built
 * directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "english/request/SVKERequestDataAn.h"
#include "english/request/SVKERequestHandle.h"
#include "english/teacher/models/SVKETClassListDataModel.h"
#include "english/teacher/models/SVKETClazz.h"
#include "english/teacher/models/SVKETListenBookDetailDataModel.h"
#include "english/teacher/models/SVKETListenBooksDataModel.h"
#include "english/teacher/models/SVKETParagragh.h"
#include "english/teacher/models/SVKETPracticeTimeDataModel.h"
#include "english/teacher/models/SVKETReadBooksDataModel.h"
#include "english/teacher/models/SVKETReadChapterParagraphDataModel.h"
#include "english/teacher/models/SVKETWord.h"

namespace teacher_models_test {

// The reply of a request type as the module's request layer decodes it.
template <typename T>
std::shared_ptr<T> decode(std::int32_t type, const rt::Json& reply) {
  // The numeric type selects the model class. An unknown type records a failure and gives null,
  // which is why callers assert the result before using it.
  auto entry = SVKERequestHandle::entryForType(type);
  EXPECT_TRUE(entry.has_value());
  if (!entry) return nullptr;
  // The reply is dumped to text first, so parsing is part of what is tested.
  RequestResult result =
      SVRequestDataAn::dataAnalysisWithClass(entry->model, type, reply.dump(), SVKERequestDataAn::analyserClass());
  return result.objectAs<T>();
}

TEST(TeacherAssignModels, ABookIsWrittenBackCutToItsKeysWithItsClassName) {
  auto books = decode<SVKETReadBooksDataModels>(
      24, {{"ret", 0}, {"data", rt::Json::array({{{"bookId", "17"}, {"bookName", "七年级上"}, {"cover", "http://c/1.png"},
                                                  {"unknown", 5}, {"grade", nullptr}}})}});
  ASSERT_TRUE(books);
  ASSERT_EQ(books->count(), 1u);
  // "unknown" is not a key of the model and is dropped, while "grade" was sent as null and is
  // written as null. "__className" is added on writing and names the record type.
  const rt::Json expected = {{"__className", "SVKETReadBooksDataModel"},
                             {"bookName", "七年级上"},
                             {"cover", "http://c/1.png"},
                             {"bookId", "17"},
                             {"grade", nullptr}};
  EXPECT_EQ(books->toArray(), rt::Json::array({expected}));
  // A text id stays text; null stays null; an absent key stays unset.
  auto book = books->element(0);
  EXPECT_EQ(*book->bookId, "17");
  EXPECT_TRUE(book->grade->is_null());
  EXPECT_FALSE(book->ord.has_value());
}

TEST(TeacherAssignModels, NextIsKeptOnlyWhenItIsNotZero) {
  struct Case {
    rt::Json next;
    bool written;
  };
  // Both values are text, so the zero check has to see the string "0" as zero and not just the
  // number.
  for (const Case& c : {Case{"2", true}, Case{"0", false}}) {
    auto record = SVKETListenBooksDataModel::createWithDictionary({{"bookId", 3}, {"next", c.next}});
    const rt::Json dict = record->toDictionary();
    EXPECT_EQ(dict.contains("next"), c.written) << c.next;
    if (c.written) {
      EXPECT_EQ(dict["next"], c.next);
    }
    EXPECT_EQ(dict["__className"], "SVKETListenBooksDataModel");
  }
}

TEST(TeacherAssignModels, EveryListTypeMakesItsOwnRecordsAndIsEmptyWithoutAnArray) {
  struct Case {
    std::int32_t type;
    std::string element;
  };
  const Case cases[] = {{24, "SVKETReadBooksDataModel"},
                        {25, "SVKETListenBooksDataModel"},
                        {27, "SVKETReadChapterParagraphDataModel"},
                        {28, "SVKETListenBookDetailDataModel"},
                        {29, "SVKETClassListDataModel"}};
  for (const Case& c : cases) {
    // Neither key belongs to the models, yet two elements still give two records. Their class
    // comes from the request type, not from the content.
    auto list = decode<SVModels>(c.type, {{"ret", 0}, {"data", rt::Json::array({{{"x", 1}}, {{"y", 2}}})}});
    ASSERT_TRUE(list) << c.type;
    ASSERT_EQ(list->count(), 2u) << c.type;
    EXPECT_EQ(list->objectAtIndex(1)->toDictionary()["__className"], c.element) << c.type;
    // An object or a null in place of the array gives a list with no records, not a null list, so
    // callers can read its count.
    for (const rt::Json& data : {rt::Json::object({{"bookId", 1}}), rt::Json(nullptr)}) {
      auto empty = decode<SVModels>(c.type, {{"ret", 0}, {"data", data}});
      ASSERT_TRUE(empty) << c.type;
      EXPECT_EQ(empty->count(), 0u) << c.type;
      EXPECT_EQ(empty->toArray(), rt::Json::array()) << c.type;
    }
  }
}

TEST(TeacherAssignModels, PracticeTimeIsOneRecordFromData) {
  // Here data is a single object, so the result is the record itself and not a list.
  auto record = decode<SVKETPracticeTimeDataModel>(23, {{"ret", 0}, {"data", {{"workTime", 61000}, {"rankNum", 4}}}});
  ASSERT_TRUE(record);
  EXPECT_EQ(*record->workTime, 61000);
  EXPECT_EQ(*record->rankNum, 4);
  EXPECT_FALSE(record->pointNum.has_value());
}

TEST(TeacherAssignModels, ClassGroupsAreANestedListWrittenBackAsDictionaries) {
  auto classes = decode<SVKETClassListDataModels>(
      29, {{"ret", 0},
           {"data", rt::Json::array({{{"m_Item1", 12}, {"m_Item2", "三年级1班"},
                                      {"m_Item3", rt::Json::array({{{"m_Item1", 5}, {"m_Item2", "全班"}}, "stray"})}},
                                     {{"m_Item1", 13}, {"m_Item2", "三年级2班"}},
                                     {{"m_Item1", 14}, {"m_Item3", "not a list"}}})}});
  ASSERT_TRUE(classes);
  ASSERT_EQ(classes->count(), 3u);
  auto first = classes->element(0);
  // The source array has two elements, but "stray" is no dictionary and is skipped, which leaves
  // one group.
  ASSERT_EQ(first->m_Item3->count(), 1u);
  EXPECT_EQ(*first->m_Item3->element(0)->m_Item2, "全班");
  const rt::Json array = classes->toArray();
  EXPECT_EQ(array[0]["m_Item3"],
            rt::Json::array({{{"__className", "SVKETClassListM_Item3Model"}, {"m_Item1", 5}, {"m_Item2", "全班"}}}));
  // A class without groups, or with a group value that is no list, writes an
  // empty group array and nothing invented.
  EXPECT_EQ(array[1]["m_Item3"], rt::Json::array());
  EXPECT_EQ(array[2]["m_Item3"], rt::Json::array());
  // An absent plain field is left out on writing, whereas the group list is written even when it
  // is empty.
  EXPECT_FALSE(array[2].contains("m_Item2"));
}

TEST(TeacherAssignModels, SelectionRecordsStartEmptyAndKeepValuesAsTheyCame) {
  SVKETParagragh segment;
  EXPECT_TRUE(segment.content.empty());
  EXPECT_TRUE(segment.video.empty());
  EXPECT_FALSE(segment.isSelected);
  EXPECT_FALSE(SVKETWord().isSelected);
  SVKETClazz group{"12", "三年级1班", rt::Json(5)};
  // The group id is held as raw JSON, so the number 5 stays a number and is not turned into text.
  EXPECT_TRUE(group.groudId.is_number());
}

}  // namespace teacher_models_test
