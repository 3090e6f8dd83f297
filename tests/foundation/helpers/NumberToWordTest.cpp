/*
 * Checks the English reading of numbers, first through the main entry point and then through the
 * helpers for a group, a word and a row of digits.
 */
#include "foundation/helpers/NumberToWord.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

TEST(NumberToWordTest, ReadsNumbersInWords) {
  const NumberToWord words;
  // Numbers are read in groups of three digits, with "and" before a remainder under one hundred:
  // 1005 gives "one thousand and five". Digits after the point are read singly.
  const struct {
    rt::Json number;
    const char* expected;
  } cases[] = {
      {42, "forty two"},
      {100, "one hundred"},
      {105, "one hundred and five"},
      {21, "twenty one"},
      {1005, "one thousand and five"},
      {7654321, "seven million six hundred and fifty four thousand three hundred and twenty one"},
      {3.25, "three point two five"},
      {"1.05", "one point zero five"},
      {"12,345", "twelve thousand three hundred and forty five"},
      // The cases the word tables leave open.
      {0, "zero"},
      {1000, "one thousand"},
      {1000000, "one million"},
      {1000005, "one million and five"},
      {-12, "minus twelve"},
      {INT_MIN, "minus two billion one hundred and forty seven million four hundred and eighty three thousand six "
                "hundred and forty eight"},
  };
  // INT_MIN is in the table because its magnitude, 2147483648, does not fit an int.
  for (const auto& c : cases) EXPECT_EQ(words.theEnglishStringFromNumber(c.number), c.expected) << c.number;
}

TEST(NumberToWordTest, GroupAndWordReadingsAtTheirEdges) {
  const NumberToWord words;
  // The flag asks for the leading "and", which appears for 5 but not for 200; zero has no words of
  // its own here.
  EXPECT_EQ(words.theEnglishStringFromUnsignInt(5, true), "and five");
  EXPECT_EQ(words.theEnglishStringFromUnsignInt(5, false), "five");
  EXPECT_EQ(words.theEnglishStringFromUnsignInt(200, true), "two hundred");
  EXPECT_EQ(words.theEnglishStringFromUnsignInt(0, true), std::nullopt);
  EXPECT_EQ(words.wordFromNumber(99), "ninety nine");
  EXPECT_EQ(words.wordFromNumber(100), std::nullopt);
  EXPECT_EQ(words.wordFromNumber(-1), std::nullopt);
  EXPECT_EQ(words.sortpoint(305), "three zero five");
}

}  // namespace
