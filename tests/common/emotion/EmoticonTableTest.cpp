/*
 * Checks the table that pairs emoticon codes with image names, the pattern that finds codes in
 * text, and the delete key's handling of codes. Lookup is exact, while the pattern and deletion
 * also accept codes in another case. The table tests fix the size and sample pairs, since a shift
 * in either list would show wrong faces.
 */
#include "common/emotion/EmoticonTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(EmoticonTableTest, PairsEachCodeWithItsImage) {
  ASSERT_EQ(EmoticonTable::codes().size(), 60u);
  ASSERT_EQ(EmoticonTable::imageNames().size(), 60u);
  struct Case {
    const char* code;
    const char* image;
  };
  for (const Case& c : {Case{"/微笑", "f000.png"}, Case{"/疯了", "f034.png"}, Case{"/OH YEAH", "f027.png"},
                        Case{"/拉风", "f048.png"}, Case{"/OK", "f053.png"}, Case{"/干杯", "f059.png"}}) {
    EXPECT_EQ(EmoticonTable::imageNameForCode(c.code), c.image) << c.code;
  }
  // Lookups are exact: other cases, partial codes and plain text find nothing.
  for (const char* code : {"/ok", "/Oh Yeah", "/微", "微笑", "/微笑 ", ""}) {
    EXPECT_FALSE(EmoticonTable::indexOfCode(code).has_value()) << code;
  }
  // The last valid index is 59; one past it gives an empty name instead of a failure.
  EXPECT_EQ(EmoticonTable::imageNameAtIndex(60), "");
}

// If one code began another, a match could stop at the shorter one and leave the rest as text.
// Comparing all pairs both ways rules that out.
TEST(EmoticonTableTest, NoCodeBeginsAnotherAndThePatternFindsEveryCodeInText) {
  const auto& codes = EmoticonTable::codes();
  EXPECT_EQ(std::set<std::string>(codes.begin(), codes.end()).size(), 60u);
  for (const auto& a : codes) {
    for (const auto& b : codes) {
      if (a != b) {
        EXPECT_FALSE(b.starts_with(a)) << a << " begins " << b;
      }
    }
  }
  std::string text;
  // The letter between the codes makes sure that each match starts and ends at its own code.
  for (const auto& code : codes) text += "x" + code;
  const auto matches = EmoticonTable::codeRegex().matches(text);
  ASSERT_EQ(matches.size(), 60u);
  for (std::size_t i = 0; i < 60; ++i) EXPECT_EQ(matches[i].text(), codes[i]);
  // The pattern finds both codes in lower case, although the exact lookup above rejects "/ok".
  EXPECT_EQ(EmoticonTable::codeRegex().matches("/ok /oh yeah").size(), 2u);
}

// Only a complete code at the very end goes as a whole, in any case: "x/ok" becomes "x", but "x/OH
// YEA" just loses its last letter. Otherwise one whole character goes, however many bytes it
// takes, as the emoji rows show.
TEST(EmoticonTableTest, DeleteRemovesATrailingCodeWholeOtherwiseOneCharacter) {
  struct Case {
    const char* before;
    const char* after;
  };
  const Case cases[] = {
      {"abc/微笑", "abc"},      {"abc/微笑x", "abc/微笑"}, {"abc/", "abc"},     {"/微笑/", "/微笑"},
      {"a/b", "a/"},            {"x/OH YEAH", "x"},        {"x/ok", "x"},       {"", ""},
      {"abc", "ab"},            {"/微笑", ""},              {"/微笑/微笑", "/微笑"}, {"/微笑啊", "/微笑"},
      {"a/x微笑", "a/x微"},     {"hi 😀", "hi "},          {"/😀", "/"},       {"/微笑😀", "/微笑"},
      {"/大囧", ""},            {"x/OH YEA", "x/OH YE"},
  };
  for (const Case& c : cases) EXPECT_EQ(EmoticonTable::deleteBackward(c.before), c.after) << c.before;
}

}  // namespace
