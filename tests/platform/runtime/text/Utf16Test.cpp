#include "platform/runtime/text/Utf16.h"

#include <gtest/gtest.h>

namespace {

using rt::Range;

// "a😀中b": a (unit 0, byte 0), 😀 (units 1-2, bytes 1-4), 中 (unit 3, bytes 5-7), b (unit 4, byte 8).
const std::string kMixed = "a\xF0\x9F\x98\x80\xE4\xB8\xAD" "b";

TEST(Utf16Test, LengthCountsUtf16Units) {
  const std::pair<std::string, size_t> cases[] = {
      {"", 0},
      {"abc", 3},
      {"中文", 2},
      {"😀", 2},
      {kMixed, 5},
      {"👨‍👩‍👧", 8},  // three emoji joined by two zero-width joiners
      {"e\xCC\x81", 2},    // e + combining acute
      {"\xFF", 1},         // a bad byte counts as one replacement character
      {"a\xE4\xB8", 2},    // a truncated sequence too
  };
  for (const auto& [text, units] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(rt::utf16Length(text), units);
    EXPECT_EQ(rt::toUtf16(text).size(), units);
  }
}

TEST(Utf16Test, SubstringsAreTakenInUnitsAndClamped) {
  struct Case {
    size_t location, length;
    std::string expected;
  } cases[] = {
      {0, 1, "a"},
      {1, 2, "😀"},
      {3, 1, "中"},
      {1, 3, "😀中"},
      {3, 100, "中b"},
      {5, 1, ""},
      {10, 1, ""},
      {1, 1, "\xEF\xBF\xBD"},  // half of a surrogate pair becomes U+FFFD
      {2, 2, "\xEF\xBF\xBD中"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.location << "," << c.length);
    EXPECT_EQ(rt::utf16Substring(kMixed, c.location, c.length), c.expected);
  }
}

TEST(Utf16Test, RangesConvertBetweenUnitsAndBytes) {
  struct Case {
    Range units, bytes;
  } exact[] = {
      {{0, 1}, {0, 1}}, {{1, 2}, {1, 4}}, {{1, 3}, {1, 7}}, {{3, 2}, {5, 4}}, {{5, 0}, {9, 0}},
  };
  for (const auto& c : exact) {
    SCOPED_TRACE(testing::Message() << c.units.location << "," << c.units.length);
    EXPECT_EQ(rt::utf16RangeToUtf8(kMixed, c.units), c.bytes);
    EXPECT_EQ(rt::utf8RangeToUtf16(kMixed, c.bytes), c.units);
  }
  // Boundaries inside a character move to its start; ends past the text clamp.
  EXPECT_EQ(rt::utf16RangeToUtf8(kMixed, {2, 1}), (Range{1, 4}));
  EXPECT_EQ(rt::utf8RangeToUtf16(kMixed, {2, 4}), (Range{1, 2}));
  EXPECT_EQ(rt::utf16RangeToUtf8(kMixed, {3, Range::NotFound}), (Range{5, 4}));
  EXPECT_FALSE(rt::utf16RangeToUtf8(kMixed, Range{}).found());
  EXPECT_FALSE(rt::utf8RangeToUtf16(kMixed, Range{}).found());
}

TEST(Utf16Test, ConversionRoundTripsAndRepairs) {
  for (const std::string text : {"", "plain", "中文😀", kMixed.c_str()}) {
    EXPECT_EQ(rt::fromUtf16(rt::toUtf16(text)), text);
  }
  EXPECT_EQ(rt::fromUtf16(u"x\xD83D" u"y"), "x\xEF\xBF\xBDy");
  EXPECT_EQ(rt::toUtf16("\xC3\x28"), u"\xFFFD(");
}

TEST(Utf16Test, ValidUtf8) {
  const std::pair<std::string, bool> cases[] = {
      {"", true},           {"中文😀", true},     {"\xFF", false},         {"\xC3\x28", false},
      {"\xE4\xB8", false},  {"\xC0\xAF", false},  // overlong "/"
      {"\xED\xA0\x80", false},                    // an encoded surrogate
  };
  for (const auto& [text, valid] : cases) {
    EXPECT_EQ(rt::isValidUtf8(text), valid) << testing::PrintToString(text);
  }
}

}  // namespace
