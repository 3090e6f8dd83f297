/*
 * Checks hanziPinyinInitial, which turns one UTF-16 unit into a lower-case letter or '#', by known
 * readings, by units outside the table and by a sweep of its whole range.
 */
#include "foundation/pinyin/PinyinInitial.h"

#include <gtest/gtest.h>

namespace {

TEST(PinyinInitialTest, CommonCharactersGiveTheFirstLetterOfTheirReading) {
  const std::pair<char16_t, char> cases[] = {
      {u'中', 'z'}, {u'国', 'g'}, {u'李', 'l'}, {u'王', 'w'}, {u'张', 'z'}, {u'阿', 'a'},
      {u'爱', 'a'}, {u'欧', 'o'}, {u'额', 'e'}, {u'吕', 'l'}, {u'绿', 'l'}, {u'钱', 'q'},
      {u'孙', 's'}, {u'杨', 'y'}, {u'赵', 'z'}, {u'一', 'y'}, {u'龥', 'y'},
  };
  for (auto [character, initial] : cases) {
    EXPECT_EQ(hanziPinyinInitial(character), initial) << static_cast<int>(character);
  }
}

TEST(PinyinInitialTest, EverythingOutsideTheTableIsHash) {
  // U+4DFF and U+9FA6 lie directly beside the table's two ends, so a bound that is off by one
  // shows here.
  for (char16_t unit : {u'A', u'z', u'1', u' ', u'\u4DFF', u'\u9FA6', u'\u3400', u'\uFF21',
                        static_cast<char16_t>(0xD83D)}) {
    EXPECT_EQ(hanziPinyinInitial(unit), '#') << static_cast<int>(unit);
  }
}

TEST(PinyinInitialTest, TheWholeRangeHoldsLettersOrHash) {
  int letters = 0;
  for (char32_t c = 0x4E00; c <= 0x9FA5; ++c) {
    char initial = hanziPinyinInitial(static_cast<char16_t>(c));
    ASSERT_TRUE(initial == '#' || (initial >= 'a' && initial <= 'z')) << static_cast<int>(c);
    // The range holds 0x9FA5 - 0x4E00 + 1 = 20902 characters, so the limit below leaves room for
    // at most 901 without a letter.
    if (initial != '#') ++letters;
  }
  // Nearly every character has a reading; a table full of '#' is broken.
  EXPECT_GT(letters, 20000);
}

}  // namespace
