// The reply models of the relation searches that carry behaviour of their own.

#include <gtest/gtest.h>

#include "foundation/model/SVModels.h"
#include "platform/runtime/values/JsonValue.h"
#include "relations/search/SVModelFriend.h"
#include "relations/search/SVURMemberDataModel.h"
#include "relations/search/SVURUserInfoModelLanguageModels.h"

namespace search_models_test {

// "#" comes last although its character code is below that of "A", so the titles are not in plain
// byte order.
TEST(SVURMemberDataModelsTest, GroupsMembersByIndexLetterWithHashLast) {
  auto members = SVModel::make<SVURMemberDataModels>();
  for (const char* name : {"张三", "9号", "李四", "abc", "Ann", "李明"}) {
    members->addValueWithDictionary({{"userName", name}, {"userId", 1}});
  }
  members->addValueWithDictionary({{"userId", 2}});  // no name: in no section
  const auto grouped = members->sort();
  EXPECT_EQ(grouped.titles, (std::vector<std::string>{"A", "L", "Z", "#"}));
  // An assertion, not an expectation: the lines below index four sections and must not run past
  // the end.
  ASSERT_EQ(grouped.sections.size(), 4u);
  auto names = [](const std::vector<std::shared_ptr<SVURMemberDataModel>>& section) {
    std::vector<std::string> out;
    for (const auto& member : section) out.push_back(rt::stringValue(*member->userName));
    return out;
  };
  // Order within a section ignores case: by bytes "Ann" would come before "abc".
  EXPECT_EQ(names(grouped.sections[0]), (std::vector<std::string>{"abc", "Ann"}));
  EXPECT_EQ(names(grouped.sections[1]), (std::vector<std::string>{"李明", "李四"})) << "ming before si";
  EXPECT_EQ(names(grouped.sections[2]), std::vector<std::string>{"张三"});
  EXPECT_EQ(names(grouped.sections[3]), std::vector<std::string>{"9号"});
}

TEST(SVURUserInfoModelLanguageModelsTest, KeepsDictionariesAsModelsAndTextsAsTextsAndSkipsTheRest) {
  auto list = SVModel::make<SVURUserInfoModelLanguageModels>();
  // One dictionary, one text and one number go in; the number is dropped, which leaves two items.
  list->addValueWithArray(rt::Json::array({{{"name", "English"}}, "中文", 7}));
  ASSERT_EQ(list->count(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<SVURUserInfoModelLanguageModel>(list->items()[0]));
  // Texts are wrapped in SVBoxedValue so that they share one item list with the models, and a
  // dynamic cast tells the two kinds apart.
  auto text = std::dynamic_pointer_cast<SVBoxedValue>(list->items()[1]);
  ASSERT_TRUE(text);
  EXPECT_EQ(text->value, "中文");
  // The list already holds two items, so appending would give a count of 3.
  list->initWithArray(rt::Json::array({"日本語"}));
  EXPECT_EQ(list->count(), 1u) << "init starts over";
}

TEST(SVModelFriendTest, WritesOnlyTheSixKeysThatAreSet) {
  // Five keys go in and three come out: userRole and duties are lost, while userId stays a number
  // and type stays a string.
  auto record = SVModelFriend::createWithDictionary(
      {{"userId", 5}, {"userName", "李雷"}, {"type", "1"}, {"userRole", 2}, {"duties", "班长"}});
  EXPECT_FALSE(record->userRole) << "userRole is not read";
  EXPECT_EQ(record->toDictionary(), (rt::Json{{"userId", 5}, {"userName", "李雷"}, {"type", "1"}}));
}

}  // namespace search_models_test
