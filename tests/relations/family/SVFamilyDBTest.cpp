/*
 * Checks the table that answers a family relation code with the code used in return. A lookup
 * takes the code and the namer's sex, while a listing takes the sexes of namer and relative. One
 * test pins single rows, such as 103 named by a female answering 104. The other walks the four
 * pairings of sexes and searches each answer in the listing with the sexes swapped.
 */
#include "relations/family/SVFamilyDB.h"

#include <gtest/gtest.h>

#include <set>

#include "relations/model/SVFriendModel.h"

namespace family_test {

constexpr int kMale = 1;
constexpr int kFemale = 0;

TEST(SVFamilyDBTest, AFemaleCallingHerFatherIsCalledDaughterBack) {
  auto db = SVFamilyDB::shareInstance();
  auto row = db->getRelationIdWithFamilyId(103, kFemale);
  ASSERT_TRUE(row) << "family.db is built into the bundle's resources";
  EXPECT_EQ(row->RELATION_ID, 104);
  EXPECT_EQ(row->FAMILY_SEX, kMale);
  EXPECT_EQ(db->getRelationIdWithFamilyId(100, kMale)->RELATION_ID, 101);
  EXPECT_EQ(db->getRelationIdWithFamilyId(100, kFemale), nullptr) << "only a man has a wife";
  EXPECT_EQ(db->getRelationIdWithFamilyId(99, kMale), nullptr);
  // 3 is neither sex value, so no row matches. The listing answers with an empty list, whereas the
  // single lookups above answer null.
  auto none = db->getRelationIdWithSex1(3, 3);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->count(), 0u);
}

TEST(SVFamilyDBTest, EveryCodeIsOfferedWithTheSexItsNameImpliesAndAnswersWithACodeOfTheNamersSex) {
  auto db = SVFamilyDB::shareInstance();
  // A set, because a code listed for both a male and a female namer must count once towards the
  // 47.
  std::set<int> offered;
  for (int namer : {kMale, kFemale}) {
    for (int relative : {kMale, kFemale}) {
      auto rows = db->getRelationIdWithSex1(namer, relative);
      ASSERT_TRUE(rows);
      for (const auto& item : rows->items()) {
        auto row = std::static_pointer_cast<SVFamilyModel>(item);
        offered.insert(row->FAMILY_ID);
        SCOPED_TRACE(SVFriendModel::stringForRelationRole(row->FAMILY_ID));
        EXPECT_EQ(row->RELATION_SEX, namer);
        EXPECT_EQ(row->FAMILY_SEX, relative);
        EXPECT_FALSE(SVFriendModel::stringForRelationRole(row->RELATION_ID).empty());
        // The answer names the namer: some row gives that code to a relative of the namer's sex.
        auto back = db->getRelationIdWithSex1(relative, namer);
        bool found = false;
        for (const auto& other : back->items()) found |= std::static_pointer_cast<SVFamilyModel>(other)->FAMILY_ID == row->RELATION_ID;
        EXPECT_TRUE(found) << row->FAMILY_ID << " answers " << row->RELATION_ID;
      }
    }
  }
  EXPECT_EQ(offered.size(), 47u);
  // Names that imply a sex come only with that sex.
  for (auto [code, sex] : std::vector<std::pair<int, int>>{{102, kFemale}, {103, kMale}, {112, kFemale}, {121, kMale}}) {
    for (int namer : {kMale, kFemale}) {
      // Lists the relatives of the other sex: for 103, which implies a male, the female ones are
      // searched and must lack it.
      auto rows = db->getRelationIdWithSex1(namer, sex == kMale ? kFemale : kMale);
      for (const auto& item : rows->items()) EXPECT_NE(std::static_pointer_cast<SVFamilyModel>(item)->FAMILY_ID, code);
    }
  }
}

}  // namespace family_test
