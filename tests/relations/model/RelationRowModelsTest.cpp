/*
 * Builds relation models (friends, groups, classes, discussions, public accounts) from JSON
 * dictionaries and checks what they hold, what they write back and how they sort. Each test makes
 * its own models and reads them directly, so the tests share no state. The later part compares two
 * routes to one order: sortByKey on a whole list, and compare on pairs of models. Both depend on
 * how a name is spelled, so the spellings and the sort texts a friend keeps are checked there too.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "foundation/pinyin/SVURKeyModel.h"

#include "relations/model/RelationPinyin.h"
#include "relations/model/SVDiscussionMember.h"
#include "relations/model/SVFriendModel.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelDiscussInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/model/SVModelPublic.h"
#include "relations/search/SVURGroupCreateParam.h"
#include "relations/search/SVURGroupSearchParam.h"

namespace row_models_test {

// Ids are parsed as decimal numbers and written as text: "0123" loses its leading zero and gives
// "123", and "x", which does not parse, gives "0" rather than an unset field.
TEST(RelationRowModelsTest, FriendIdsBecomeDecimalTextAndTheDictionaryKeepsItsFixedKeys) {
  struct Case {
    rt::Json userId;
    std::optional<std::string> expected;
  };
  for (const auto& c : std::vector<Case>{{123, "123"}, {"0123", "123"}, {"x", "0"}, {nullptr, std::nullopt}}) {
    rt::Json dict{{"mobile", "138"}, {"updateType", 2}, {"groupId", -2}};
    // The null case stands for a missing key, not a JSON null: the dictionary goes in without
    // userId, and the field must then stay unset instead of becoming "0".
    if (!c.userId.is_null()) dict["userId"] = c.userId;
    auto model = SVFriendModel::createWithDictionary(dict);
    EXPECT_EQ(model->userId ? std::optional<std::string>(model->userId->get<std::string>()) : std::nullopt, c.expected);
    const rt::Json out = model->toDictionary();
    // The fixed keys are written even when the input lacked them, with empty text or 0 as their
    // value.
    EXPECT_EQ(out["userName"], "");
    EXPECT_EQ(out["groupOrClassType"], 0);
    EXPECT_EQ(out["groupId"], "-2");
    // These keys do not reach the output although mobile and updateType were in the input, so a
    // friend's dictionary is not a copy of the one it was built from.
    EXPECT_FALSE(out.contains("mobile"));
    EXPECT_FALSE(out.contains("updateType"));
    EXPECT_FALSE(out.contains("__className"));
  }
}

// userName() is a read that changes the model: with userName_ unset it takes realName and stores
// it in userName_. The check of the bare field therefore has to come before the first call.
TEST(RelationRowModelsTest, DisplayNameFallsBackToTheRealNameAndKeepsIt) {
  auto model = SVFriendModel::createWithDictionary({{"realName", "李雷"}});
  EXPECT_FALSE(model->userName_);
  EXPECT_EQ(model->userName(), "李雷");
  EXPECT_EQ(model->userName_, rt::Json("李雷"));
  auto nameless = SVFriendModel::createWithDictionary(rt::Json::object());
  EXPECT_EQ(nameless->userName(), "");
  // The empty fallback is not stored, so userName_ stays unset when there is neither name.
  EXPECT_FALSE(nameless->userName_);
  EXPECT_EQ(nameless->sortStringOfKey(""), "#");
}

TEST(RelationRowModelsTest, IndexLettersAndOrderComeFromThePinyinOfTheDisplayName) {
  struct Case {
    const char* name;
    const char* letter;
  };
  // The letter is the upper-cased first character of the spelling. "lucy" gives L although its
  // spelling stays lower case, and "7号" is spelled "7HAO", so its leading digit puts it under "#".
  for (const auto& c : std::vector<Case>{{"张三", "Z"}, {"阿姨", "A"}, {"lucy", "L"}, {"Bob", "B"}, {"7号", "#"},
                                         {"😀笑", "#"}, {"_x", "#"}, {"绿", "L"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SVFriendModel::createWithDictionary({{"userName", c.name}})->sortStringOfKey(""), c.letter);
  }
  auto li = SVFriendModel::createWithDictionary({{"userName", "李雷"}});
  auto han = SVFriendModel::createWithDictionary({{"userName", "韩梅梅"}});
  // HAN MEI MEI comes before LI LEI because H is before L. By code point the order would be the
  // reverse (李 is U+674E, 韩 is U+97E9), so this pair tells a spelled comparison from a raw one.
  EXPECT_EQ(han->compare(*li, ""), std::weak_ordering::less);
  EXPECT_EQ(li->compare(*han, ""), std::weak_ordering::greater);
}

TEST(RelationRowModelsTest, CodeTablesNameTheirCodesAndNothingOutside) {
  EXPECT_EQ(SVFriendModel::stringForRole(5), "学生和家长");
  EXPECT_EQ(SVFriendModel::stringForRole(7), "学生和家长和老师");
  EXPECT_EQ(SVFriendModel::stringForGroupRole(3), "群主");
  EXPECT_EQ(SVFriendModel::stringForRelationRole(100), "妻子");
  EXPECT_EQ(SVFriendModel::stringForRelationRole(146), "孩子");
  EXPECT_EQ(SVFriendModel::stringForRelationRole(121), "舅舅");
  for (int code : {8, -1}) EXPECT_EQ(SVFriendModel::stringForRole(code), "");
  for (int code : {0, 4}) EXPECT_EQ(SVFriendModel::stringForGroupRole(code), "");
  // 100 and 146 have names and 99 and 147 do not, which fixes both ends of the range. The extreme
  // values matter for a table lookup by offset, since subtracting 100 from the smallest int would
  // overflow.
  for (int code : {99, 147, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
    EXPECT_EQ(SVFriendModel::stringForRelationRole(code), "");
}

TEST(RelationRowModelsTest, GroupCountIsReadAndWrittenUnderCount) {
  // The dictionary key is "count" while the field is memberCount, and creatorId "007" is
  // normalised to "7" like the other ids.
  auto group = SVModelGroupInfo::createWithDictionary({{"groupId", 88}, {"count", 35}, {"creatorId", "007"}});
  EXPECT_EQ(group->memberCount, rt::Json(35));
  EXPECT_EQ(group->creatorId, rt::Json("7"));
  const rt::Json out = group->toDictionary();
  EXPECT_EQ(out["count"], 35);
  EXPECT_EQ(out["groupId"], "88");
  EXPECT_FALSE(out.contains("memberCount"));
}

TEST(RelationRowModelsTest, ClassIdsAreNormalisedAndOnlyColumnsAreStored) {
  auto info = SVModelClassInfo::createWithDictionary({{"classId", 1203},
                                                      {"periodId", "7"},
                                                      {"gradeID", "x"},
                                                      {"owner", "5"},
                                                      {"memberCount", "30"},
                                                      {"school", {{"schoolId", 301}, {"schoolName", "实验小学"}}}});
  EXPECT_EQ(info->classId, rt::Json("1203"));
  EXPECT_EQ(info->periodId, rt::Json("7"));
  EXPECT_EQ(info->gradeID, rt::Json("0"));
  const rt::Json all = info->toDictionary();
  EXPECT_TRUE(all.contains("owner"));
  EXPECT_TRUE(all.contains("__className"));
  // storageDictionary is the narrower of the two forms: owner and __className are in toDictionary
  // but must be absent here, because a key without a column has no place in the table.
  const rt::Json stored = info->storageDictionary();
  for (const char* key : {"owner", "memberCount", "ownerName", "qunType", "__className"}) EXPECT_FALSE(stored.contains(key)) << key;
  // The school goes out as JSON text and comes back as the same school.
  auto again = SVModelClassInfo::createWithDictionary(all);
  EXPECT_EQ((*again->school)["schoolName"], "实验小学");
  EXPECT_FALSE(SVModelClassInfo::createWithDictionary({{"classId", 1}})->toDictionary().contains("school"));
}

// Spellings of Chinese characters are upper case, so 数学班 starts with S and sorts before "abc班",
// which starts with a lower-case a. Beta and 阿尔法 both start with a capital, so there the letters
// decide and A precedes B.
TEST(RelationRowModelsTest, ClassesStartingWithACapitalLetterComeFirst) {
  auto maths = SVModelClassInfo::createWithDictionary({{"className", "数学班"}});
  auto abc = SVModelClassInfo::createWithDictionary({{"className", "abc班"}});
  auto beta = SVModelClassInfo::createWithDictionary({{"className", "Beta"}});
  auto alpha = SVModelClassInfo::createWithDictionary({{"className", "阿尔法"}});
  EXPECT_EQ(maths->compare(*abc, ""), std::weak_ordering::less);
  EXPECT_EQ(beta->compare(*alpha, ""), std::weak_ordering::greater);
}

TEST(RelationRowModelsTest, DiscussionCountIsAnIntegerWrittenAsText) {
  auto discussion = SVModelDiscussInfo::createWithDictionary({{"groupId", 88}, {"count", "5"}});
  EXPECT_EQ(discussion->groupId, rt::Json("88"));
  // Unlike a group's memberCount, which keeps its JSON value, this count is a plain integer: the
  // text "5" is parsed on the way in and turned back into text on the way out.
  EXPECT_EQ(discussion->count, 5);
  EXPECT_EQ(discussion->toDictionary()["count"], "5");
  // The statement is optional, and query type 4 has none for either model, so a caller has to
  // check the result before using it.
  EXPECT_FALSE(discussion->getSqlWithQueryType(4));
  EXPECT_FALSE(SVModelClassInfo::create()->getSqlWithQueryType(4));
}

TEST(RelationRowModelsTest, PublicAccountsWithoutMenusWriteNoMenusAndTheUpdateBindsEveryValue) {
  auto account = SVModelPublic::createWithDictionary({{"publicId", 12}, {"type", "1"}, {"publicName", "Maths"}});
  EXPECT_EQ(account->publicId, rt::Json("12"));
  EXPECT_FALSE(account->toDictionary().contains("menus"));
  // publicId and type appear both among the values set and in the condition. The pair selects the
  // row, and a named parameter used twice takes one bound value.
  EXPECT_EQ(account->sqlForUpdates(),
            "UPDATE t_public_info SET publicName = :publicName,type = :type,publicId = :publicId,lastTime = "
            ":lastTime where publicId = :publicId and type = :type");
  EXPECT_FALSE(SVModelPublic::createWithDictionary(rt::Json::object())->publicId);
}

TEST(RelationRowModelsTest, SearchAndCreateParametersWriteOnlyTheirOwnKeys) {
  auto search = SVModel::makeWithDictionary<SVURGroupSearchParam>({{"period", 0}, {"page", 3}, {"search", "英语"}});
  // groupType is written as 0 though the input named none, while the given period does not appear
  // in the output.
  EXPECT_EQ(search->toDictionary(), (rt::Json{{"search", "英语"}, {"groupType", 0}, {"page", 3}}));
  auto create = SVModel::makeWithDictionary<SVURGroupCreateParam>({{"groupName", "读书会"}, {"schoolId", "301"}});
  const rt::Json out = create->toDictionary();
  EXPECT_EQ(out.size(), 8u) << "no description or note, no model keys";
  // Here the conversion runs from text to number, the opposite of the ids in the row models.
  EXPECT_EQ(out["schoolId"], 301);
  EXPECT_EQ(out["groupName"], "读书会");
}

}  // namespace row_models_test

namespace row_models_test {

// The sections spell each item once and order it by its spelling; the order
// must be the one compare gives pair by pair, equal spellings keeping their
// arrival order.
template <typename List, typename Model>
void expectSectionsInCompareOrder(const char* nameKey) {
  // The names include ties: 张三 appears twice, and 李四 and 李思 are both spelled LI SI. The empty name
  // and "123" share the "#" section, and mixed case sets capitals against lower-case letters.
  const std::vector<std::string> names = {"张三", "zhang san", "Zhang", "李四", "阿尔法", "abc班", "Beta", "",
                                          "数学班", "张三", "123", "Ästhetik", "李思", "aa"};
  auto list = SVModel::make<List>();
  std::vector<std::shared_ptr<Model>> models;
  for (std::size_t i = 0; i < names.size(); ++i) {
    auto model = Model::createWithDictionary({{nameKey, names[i]}, {"userId", std::to_string(i + 1)}});
    models.push_back(model);
    list->addObject(model);
  }
  std::map<std::string, std::vector<std::shared_ptr<Model>>> expected;
  // The expected grouping comes from each model's own sortStringOfKey, so this checks that the
  // list agrees with its models, not which letter is right.
  for (const auto& model : models) expected[*model->sortStringOfKey("")].push_back(model);
  auto sections = list->sortByKey("");
  ASSERT_EQ(sections->count(), expected.size());
  for (const auto& item : sections->items()) {
    auto section = std::dynamic_pointer_cast<SVURKeyModel>(item);
    ASSERT_NE(section, nullptr);
    // Indexing the map creates an empty entry for a section key no model gave; the size check
    // below then catches a section that holds items under such a key.
    auto oracle = expected[section->key()];
    std::stable_sort(oracle.begin(), oracle.end(), [](auto& a, auto& b) { return a->compare(*b, "") < 0; });
    const auto& got = section->models()->items();
    ASSERT_EQ(got.size(), oracle.size()) << section->key();
    // The shared pointers are compared, not the names, so two items with equal spellings in
    // swapped places are noticed.
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], oracle[i]) << section->key() << " at " << i;
  }
}

// Readings are kept per character once spelled: a name spelled again, or
// after other names, is spelled the same.
TEST(RelationRowModelsTest, SpellingsAreUpperCaseReadingsSeparatedByBlanks) {
  struct Case {
    const char* name;
    const char* spelling;
  };
  // A blank follows a reading when more text comes after it, but nothing separates other text from
  // the reading behind it: 李lucy雷 becomes "LI lucyLEI" and 7号 becomes "7HAO", with no blank at the
  // end.
  const std::vector<Case> cases = {{"张三", "ZHANG SAN"}, {"绿", "LV"}, {"李lucy雷", "LI lucyLEI"},
                                   {"7号", "7HAO"},      {"", ""},    {"吕女士", "LV NV SHI"}};
  for (int round = 0; round < 2; ++round) {
    for (const auto& c : cases) EXPECT_EQ(relations::pinyinOf(c.name), c.spelling) << c.name << " round " << round;
  }
}

// A friend keeps its sort texts from its first sort; a name changed since
// (userName set, or only a realName, or a number) is spelled again, and a
// copy of the model sorts by its own name.
TEST(RelationRowModelsTest, AFriendsKeptSortTextsFollowItsName) {
  auto person = SVFriendModel::createWithDictionary({{"userName", "张三"}});
  EXPECT_EQ(person->sortTextsOfKey("")->ordering, "ZHANG SAN");
  // The field is assigned directly, with no call that could drop the kept texts, so sortTextsOfKey
  // has to notice the new name by itself.
  person->userName_ = rt::Json("李四");
  EXPECT_EQ(person->sortTextsOfKey("")->ordering, "LI SI");
  EXPECT_EQ(*person->sortStringOfKey(""), "L");
  person->userName_.reset();
  person->realName = rt::Json("王五");
  EXPECT_EQ(person->sortTextsOfKey("")->ordering, "WANG WU");
  person->userName_ = rt::Json(42);
  EXPECT_EQ(person->sortTextsOfKey("")->ordering, "42");
  EXPECT_EQ(*person->sortStringOfKey(""), "#");
  // The copy is taken after the texts for "42" were kept. Renaming it must neither return those
  // old texts nor disturb the ones of the original.
  SVFriendModel copy = *person;
  copy.userName_ = rt::Json("Ann");
  EXPECT_EQ(copy.sortTextsOfKey("")->ordering, "Ann");
  EXPECT_EQ(person->sortTextsOfKey("")->ordering, "42");
}

TEST(RelationRowModelsTest, SectionsAreInTheOrderCompareGives) {
  expectSectionsInCompareOrder<SVFriendModels, SVFriendModel>("userName");
  expectSectionsInCompareOrder<SVDiscussionMembers, SVDiscussionMember>("userName");
  expectSectionsInCompareOrder<SVModelClassInfos, SVModelClassInfo>("className");
}

}  // namespace row_models_test
