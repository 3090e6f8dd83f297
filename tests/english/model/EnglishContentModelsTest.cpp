/*
 * Feeds reply dictionaries to the English content models and checks what comes back from their
 * typed fields and from toDictionary. List models build one element object per array entry and
 * keep the order, and callers fetch an element by index and type. Fields are optional: a key
 * missing from the reply leaves the field unset and is left out again on writing, and a value
 * keeps the JSON type it was sent with.
 */
#include <gtest/gtest.h>

#include <memory>

#include "english/model/SVKEBookDetailModelDataModel.h"
#include "english/model/SVKEChapterDetailModelDataModel.h"
#include "english/model/SVKEReadingDetailModelDataModel.h"
#include "english/model/SVKEReadingParagraphModelDataModel.h"

namespace {

// A word with all its keys but "symbol", which serves as the missing one. "ord" is deliberately
// text here, although the unit list below sends it as a number.
const rt::Json kWord = {{"unitId", 3},         {"wordPic", "p.png"}, {"wordFile", "w.mp3"},
                        {"bookId", 7},         {"wordType", 1},      {"sentFile", "s.mp3"},
                        {"wId", 42},           {"words", "apple"},   {"ord", "12"},
                        {"pretations", "苹果"}, {"syllable", "ap-ple"}, {"sentences", "An apple."}};

TEST(EnglishContentModels, AUnitListKeepsItsUnitsInReplyOrderAndAnEmptyListHasNone) {
  SVKEBookDetailModelDataModels empty;
  empty.initWithArray(rt::Json::array());
  EXPECT_EQ(empty.count(), 0u);

  SVKEBookDetailModelDataModels units;
  // Unit 9 comes before unit 4, so sorting by id would be noticed. The first lacks shortName and
  // the second ord, which puts the unset case in both elements.
  units.initWithArray(rt::Json::array({{{"unitId", 9}, {"unitName", "Unit 9"}, {"ord", 2}, {"bookId", 5}},
                                       {{"unitId", 4}, {"unitName", "Unit 4"}, {"shortName", "U4"}}}));
  ASSERT_EQ(units.count(), 2u);
  auto first = units.objectAtIndexAs<SVKEBookDetailModelDataModel>(0);
  auto second = units.objectAtIndexAs<SVKEBookDetailModelDataModel>(1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(*first->unitId, 9);
  EXPECT_EQ(*first->ord, 2);
  EXPECT_FALSE(first->shortName);
  EXPECT_EQ(*second->unitName, "Unit 4");
  EXPECT_EQ(*second->shortName, "U4");
  EXPECT_FALSE(second->toDictionary().contains("ord"));
}

TEST(EnglishContentModels, AWordKeepsValuesAsSentAndLeavesAMissingKeyOutOfItsDictionary) {
  SVKEChapterDetailModelDataModels words;
  words.initWithArray(rt::Json::array({kWord}));
  auto word = words.objectAtIndexAs<SVKEChapterDetailModelDataModel>(0);
  ASSERT_TRUE(word);
  EXPECT_FALSE(word->symbol);
  // A number sent as text stays text.
  ASSERT_TRUE(word->ord);
  EXPECT_TRUE(word->ord->is_string());
  EXPECT_EQ(*word->wId, 42);
  const rt::Json written = word->toDictionary();
  EXPECT_FALSE(written.contains("symbol"));
  // The keys are compared one by one and not as whole dictionaries, because the written one also
  // carries "__className".
  for (const auto& [key, value] : kWord.items()) EXPECT_EQ(written.at(key), value) << key;
}

TEST(EnglishContentModels, TheUnitsWordsAndTheHomeworksWordsReadOneElementAlike) {
  rt::Json element = kWord;
  element["symbol"] = "[ˈæpl]";
  // The same element goes through both classes, so any field that just one of them reads would
  // make the dictionaries differ.
  auto chapter = SVKEChapterDetailModelDataModel::createWithDictionary(element);
  auto reading = SVKEReadingDetailModelDataModel::createWithDictionary(element);
  rt::Json a = chapter->toDictionary();
  rt::Json b = reading->toDictionary();
  EXPECT_EQ(a.at("__className"), "SVKEChapterDetailModelDataModel");
  EXPECT_EQ(b.at("__className"), "SVKEReadingDetailModelDataModel");
  // The class name is the one expected difference and is taken out before comparing.
  a.erase("__className");
  b.erase("__className");
  EXPECT_EQ(a, b);
  // The 12 keys of kWord and the added "symbol" make 13, so no key was lost in both classes alike,
  // which the comparison of the two would not show.
  EXPECT_EQ(a.size(), 13u);
}

TEST(EnglishContentModels, TheParagraphWritesBackTheTextAndAudioTheReadAloudScreensRead) {
  // "extra" is a key the model does not know and must drop, while status and paperId are not sent
  // and must stay unset. The quotes in the text and the fraction 1.5 check that values pass
  // through unchanged.
  auto paragraph = SVKEReadingParagraphModelDataModel::createWithDictionary(
      {{"detId", 8}, {"courseCont", "Hello, \"world\"."}, {"courseFile", "c.mp3"}, {"workName", "第一课"},
       {"ploidy", 1.5}, {"extra", true}});
  const rt::Json written = paragraph->toDictionary();
  EXPECT_EQ(written.at("courseCont"), "Hello, \"world\".");
  EXPECT_EQ(written.at("courseFile"), "c.mp3");
  EXPECT_EQ(written.at("ploidy"), 1.5);
  EXPECT_FALSE(written.contains("extra"));
  EXPECT_FALSE(written.contains("status"));
  EXPECT_FALSE(paragraph->paperId);
}

}  // namespace
