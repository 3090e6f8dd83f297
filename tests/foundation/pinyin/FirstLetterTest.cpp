/*
 * Checks how text is reduced to initials and how names are then grouped by them. The first tests
 * run plain strings through the per-character helpers, and HTFirstLetter and NSStringFirstLetter
 * must agree on each case. The later ones pass records made by named() to SVSortPinYin and a JSON
 * array to NSArrayFirstLetterArray. The two groupers answer in different forms: the first gives a
 * list of keys with a parallel list of groups, the second a map looked up by key.
 */
#include <gtest/gtest.h>

#include <memory>

#include "foundation/pinyin/HTFirstLetter.h"
#include "foundation/pinyin/NSArrayFirstLetterArray.h"
#include "foundation/pinyin/NSStringEnumrateCharater.h"
#include "foundation/pinyin/NSStringFirstLetter.h"
#include "foundation/pinyin/SVSortPinYin.h"

namespace {

// A record that answers only "userName".
class NamedRecord : public ModelObject {
 public:
  explicit NamedRecord(std::optional<std::string> name) : name_(std::move(name)) {}
  rt::Json toDictionary() const override {
    rt::Json dict = rt::Json::object();
    // A record without a name leaves the key out instead of writing null, so a missing name and an
    // empty one reach the sorter as different inputs.
    if (name_) dict["userName"] = *name_;
    return dict;
  }

 private:
  std::optional<std::string> name_;
};

std::shared_ptr<ModelObject> named(std::optional<std::string> name) {
  return std::make_shared<NamedRecord>(std::move(name));
}

TEST(FirstLetterTest, InitialsOfEveryCharacterKeepLatinCase) {
  const std::pair<std::string, std::string> cases[] = {
      {"班级", "b j"}, {"Box", "B o x"}, {"3班", "# b"}, {"", ""}, {"aZ", "a Z"}, {"a b", "a # b"},
      {"\xEF\xA4\x80", "#"},        // U+F900, a compatibility ideograph outside the table
      {"\xF0\x9F\x98\x80", "# #"},  // outside the basic plane: two surrogate units
  };
  for (const auto& [text, letters] : cases) {
    EXPECT_EQ(HTFirstLetter::firstLetters(text), letters) << text;
    EXPECT_EQ(HTFirstLetter::firstLetterUsingSeperate(" ", text), letters) << text;
    EXPECT_EQ(NSStringFirstLetter::firstLetters(text), letters) << text;
    const std::string first = HTFirstLetter::firstLetter(text);
    // Each initial is one byte, so the first byte of the joined form is the first letter. For
    // empty text substr(0, 1) gives an empty string, so no special case is needed.
    EXPECT_EQ(first, letters.substr(0, 1)) << text;
    EXPECT_EQ(NSStringFirstLetter::firstLetter(text), first) << text;
  }
}

TEST(FirstLetterTest, EnumerationWalksUtf16UnitsAndStops) {
  std::u16string seen;
  NSStringEnumrateCharater::enumerateCharaterUsingBlock("a中\xF0\x9F\x98\x80", [&](char16_t unit, bool&) {
    seen.push_back(unit);
  });
  EXPECT_EQ(seen, (std::u16string{u'a', u'中', 0xD83D, 0xDE00}));
  int calls = 0;
  NSStringEnumrateCharater::enumerateCharaterUsingBlock("abc", [&](char16_t, bool& stop) {
    ++calls;
    stop = true;
  });
  EXPECT_EQ(calls, 1);
  // The counter is not reset: it must stay at 1, as empty text never calls the block.
  NSStringEnumrateCharater::enumerateCharaterUsingBlock("", [&](char16_t, bool&) { ++calls; });
  EXPECT_EQ(calls, 1);
}

TEST(FirstLetterTest, AllLettersIsThePinyinOfTheWholeText) {
  EXPECT_EQ(NSStringFirstLetter::allLetters("班级"), "ban ji");
  EXPECT_EQ(NSStringFirstLetter::allLetters("Box 3"), "Box 3");
}

TEST(FirstLetterTest, NamesGroupUnderUpperCaseKeysWithHashLast) {
  SVSortPinYin sorter;
  // The case of a Latin initial is kept at this step, so "bob" gives "b" and "Bob" gives "B". Only
  // the sort below brings both under the key "B".
  EXPECT_EQ(sorter.getFirstStrWith(*named("bob")), "b");
  EXPECT_EQ(sorter.getFirstStrWith(*named("Bob")), "B");
  EXPECT_EQ(sorter.getFirstStrWith(*named("班")), "b");
  EXPECT_EQ(sorter.getFirstStrWith(*named("\xEF\xA4\x80")), "#");
  EXPECT_EQ(sorter.getFirstStrWith(*named("\xF0\x9F\x98\x80")), "#");
  EXPECT_EQ(sorter.getFirstStrWith(*named("")), std::nullopt);
  EXPECT_EQ(sorter.getFirstStrWith(*named(std::nullopt)), std::nullopt);

  // Eight records go in and seven come out: the empty name has no initial and is dropped, while
  // "1号" and "%" share the "#" group.
  const auto sorted = sorter.sortArrayUsePinYinWithArray(
      {named("zed"), named("1号"), named("bob"), named(""), named("班长"), named("Bz"), named("Amy"), named("%")});
  EXPECT_EQ(sorted.keys, (std::vector<std::string>{"A", "B", "Z", "#"}));
  ASSERT_EQ(sorted.groups.size(), 4u);
  std::vector<std::string> b;
  for (const auto& record : sorted.groups[1]) b.push_back(*SVSortPinYin::userNameOf(*record));
  // Chinese collation: Chinese first, Latin letters whatever their case.
  EXPECT_EQ(b, (std::vector<std::string>{"班长", "bob", "Bz"}));
  EXPECT_EQ(sorted.groups[3].size(), 2u);

  const auto digits = sorter.sortArrayUsePinYinWithArray({named("1"), named("2")});
  EXPECT_EQ(digits.keys, (std::vector<std::string>{"#"}));
  EXPECT_EQ(digits.groups.size(), 1u);
  EXPECT_TRUE(sorter.sortArrayUsePinYinWithArray({}).keys.empty());
}

TEST(FirstLetterTest, PlainStringsGroupByInitialInCodeOrder) {
  // The number 7 and the empty string are left out. "Zoo" comes before "zed" because 'Z' (0x5A) is
  // below 'z' (0x7A), and the Chinese text sorts after both.
  const auto groups =
      NSArrayFirstLetterArray::sortedArrayUsingFirstLetter(rt::Json::array({7, "中文", "zed", "Zoo", "", "apple"}));
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups.at("Z"), (std::vector<std::string>{"Zoo", "zed", "中文"}));
  EXPECT_EQ(groups.at("A"), (std::vector<std::string>{"apple"}));
  EXPECT_TRUE(NSArrayFirstLetterArray::sortedArrayUsingFirstLetter(rt::Json::object()).empty());
}

}  // namespace
