/*
 * Runs the rt text helpers over tables of UTF-8 strings and compares the results exactly. The
 * inputs mix ASCII, accented Latin, Chinese and emoji, so a helper that worked byte by byte would
 * give wrong positions or case. Search answers in UTF-16 units, while the other helpers return
 * strings, lists or a sign. The tests share no state and can run in any order.
 */
#include "platform/runtime/text/StringOps.h"

#include <gtest/gtest.h>

namespace {

using rt::Range;
using rt::Search;

TEST(StringOpsTest, CaseInsensitiveCompareFoldsUnicode) {
  struct Case {
    std::string a, b;
    int expected;
  } cases[] = {
      {"abc", "ABC", 0}, {"Straße", "STRASSE", 0}, {"ÉCOLE", "école", 0}, {"a", "B", -1},
      {"b", "A", 1},     {"", "", 0},              {"", "a", -1},         {"中文", "中文", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.a + " / " + c.b);
    EXPECT_EQ(rt::caseInsensitiveCompare(c.a, c.b), c.expected);
  }
}

TEST(StringOpsTest, RangeOfStringCountsUtf16AndHonoursOptions) {
  // 你 0, 好 1, 😀 2-3, "Hello" 4-8, space 9, "hello" 10-14.
  const std::string s = "你好😀Hello hello";
  // The default range `{}` means not found, also for an empty needle or one longer than the text.
  // Anchored ties the match to the start, or with Backwards to the end: "Hello" at 4-8 fails both
  // ways, while "hello" at 10-14 closes the text. "好😀h" is 1 + 2 + 1 = 4 units long.
  struct Case {
    std::string needle;
    unsigned options;
    Range expected;
  } cases[] = {
      {"hello", Search::None, {10, 5}},
      {"hello", Search::CaseInsensitive, {4, 5}},
      {"HELLO", Search::CaseInsensitive | Search::Backwards, {10, 5}},
      {"😀", Search::None, {2, 2}},
      {"好😀h", Search::CaseInsensitive, {1, 4}},
      {"你好", Search::Anchored, {0, 2}},
      {"Hello", Search::Anchored, {}},
      {"hello", Search::Anchored | Search::Backwards, {10, 5}},
      {"Hello", Search::Anchored | Search::Backwards, {}},
      {"HELLO", Search::None, {}},
      {"", Search::None, {}},
      {s + "!", Search::None, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.needle + " options " + std::to_string(c.options));
    EXPECT_EQ(rt::rangeOfString(s, c.needle, c.options), c.expected);
  }
  EXPECT_FALSE(rt::rangeOfString("", "a").found());
}

TEST(StringOpsTest, TrimRemovesOnlyTheGivenCharactersAtTheEnds) {
  // The second string is a set of characters, not a prefix or suffix: "，。" takes the comma off the
  // front and the full stop off the back. An empty set leaves the text alone.
  struct Case {
    std::string text, characters, expected;
  } cases[] = {
      {"--a-b--", "-", "a-b"},
      {"xxx", "x", ""},
      {"", "x", ""},
      {"😀a😀b😀", "😀", "a😀b"},
      {"，中文。", "，。", "中文"},
      {"abc", "", "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rt::trim(c.text, c.characters), c.expected);
  }
  EXPECT_EQ(rt::trimWhitespace(" \t\n\u3000 中 文\u00A0\r\n"), "中 文");
  EXPECT_EQ(rt::trimWhitespace(" \n "), "");
}

TEST(StringOpsTest, SplitKeepsEmptyPartsAndJoinUndoesIt) {
  struct Case {
    std::string text, separator;
    std::vector<std::string> parts;
  } cases[] = {
      {"a,,b", ",", {"a", "", "b"}},
      {",a,", ",", {"", "a", ""}},
      {"", ",", {""}},
      {"a::b::c", "::", {"a", "b", "c"}},
      {"中#文", "#", {"中", "文"}},
      {"abc", "", {"abc"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rt::split(c.text, c.separator), c.parts);
    // An empty separator does not split, so "abc" stays one part; the round trip is checked for
    // real separators.
    if (!c.separator.empty()) {
      EXPECT_EQ(rt::join(c.parts, c.separator), c.text);
    }
  }
  EXPECT_EQ(rt::join({}, ","), "");
}

TEST(StringOpsTest, ReplaceAllGoesLeftToRightWithoutOverlap) {
  // "aaa" with "aa" uses up the first two letters and leaves the third, giving "ba". Inserted text
  // is not searched again, or "&" to "&amp;" would not end.
  struct Case {
    std::string text, from, to, expected;
  } cases[] = {
      {"aaa", "a", "b", "bbb"},     {"aaa", "aa", "b", "ba"},  {"x", "", "y", "x"},
      {"中文中", "中", "z", "z文z"}, {"a&b", "&", "&amp;", "a&amp;b"}, {"abc", "abc", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rt::replaceAll(c.text, c.from, c.to), c.expected);
  }
}

TEST(StringOpsTest, CaseMappingIsFullUnicode) {
  EXPECT_EQ(rt::toUpper("straße"), "STRASSE");
  EXPECT_EQ(rt::toUpper("Hello 世界 é"), "HELLO 世界 É");
  EXPECT_EQ(rt::toLower("ÉCOLE ΣΑΣ"), "école σας");  // final sigma
  EXPECT_EQ(rt::toLower("ABC😀"), "abc😀");
}

}  // namespace
