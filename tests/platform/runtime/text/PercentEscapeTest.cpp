/*
 * Checks percent escaping against several sets of allowed characters, and unescaping as its
 * inverse. Escaping works on UTF-8 bytes, so one character may give several escapes. Unescaping
 * returns no value when the sequence or the resulting text is invalid.
 */
#include "platform/runtime/text/PercentEscape.h"

#include <gtest/gtest.h>

namespace {

TEST(PercentEscapeTest, EscapesEveryByteOutsideTheSet) {
  // 中 is the three bytes E4 B8 AD and so becomes three escapes. With only "a" allowed, the b in
  // "ab" becomes %62, its ASCII code in hex.
  struct Case {
    std::string text;
    std::string_view allowed;
    std::string expected;
  } cases[] = {
      {"a b", rt::kUrlLegalCharacters, "a%20b"},
      {"中", rt::kUrlLegalCharacters, "%E4%B8%AD"},
      {"100%", rt::kUrlLegalCharacters, "100%25"},
      {"'a','b'", rt::kUrlLegalCharacters, "'a','b'"},
      {"x=\"<y>\"", rt::kUrlLegalCharacters, "x=%22%3Cy%3E%22"},
      {"http://h/p?a=1&b=#f", rt::kUrlLegalCharacters, "http://h/p?a=1&b=#f"},
      {"[{|}]", rt::kUrlLegalCharacters, "%5B%7B%7C%7D%5D"},
      {"a&b=c/d?e", rt::kUrlQueryValueCharacters, "a%26b%3Dc%2Fd%3Fe"},
      {"~", rt::kUrlQueryValueCharacters, "%7E"},
      {"~", rt::kUrlUnreservedCharacters, "~"},
      {"a#b", rt::kUrlQueryCharacters, "a%23b"},
      {"\n\x7F", "", "%0A%7F"},
      {"ab", "a", "a%62"},
      {"é", "é", "%C3%A9"},  // only ASCII characters can be allowed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(rt::percentEscape(c.text, c.allowed), c.expected);
  }
}

TEST(PercentEscapeTest, QueryValueSetEscapesTheUrlDelimiters) {
  const std::string delimiters = ":/?#[]@!$ &'()*+,;=\"<>%{}|\\^~`";
  std::string escaped = rt::percentEscape(delimiters, rt::kUrlQueryValueCharacters);
  // Three characters for each: every one was escaped.
  EXPECT_EQ(escaped.size(), delimiters.size() * 3);
  EXPECT_EQ(rt::percentUnescape(escaped), delimiters);
  EXPECT_EQ(rt::percentEscape("a-b.c_d", rt::kUrlQueryValueCharacters), "a-b.c_d");
}

TEST(PercentEscapeTest, UnescapeRoundTrips) {
  const std::string texts[] = {"", "a b", "中文😀", "100%", "a+b&c=d", "%25"};
  for (const auto& text : texts) {
    // The default string_view allows nothing, so every byte is escaped. "%25" becomes "%2525" on
    // the way, and unescaping must undo just one layer.
    for (auto set : {rt::kUrlLegalCharacters, rt::kUrlQueryValueCharacters, std::string_view()}) {
      SCOPED_TRACE(text + " in " + std::string(set));
      EXPECT_EQ(rt::percentUnescape(rt::percentEscape(text, set)), text);
    }
  }
  EXPECT_EQ(rt::percentUnescape("%e4%b8%ad"), "中");
  // A plus sign stays as it is; it isn't read as a space, as form encoding would.
  EXPECT_EQ(rt::percentUnescape("a+b"), "a+b");
}

TEST(PercentEscapeTest, UnescapeRefusesBadSequences) {
  // The first six have missing or wrong hex digits. The last three are well-formed escapes whose
  // bytes aren't valid UTF-8: a byte that never occurs, a character cut short, and an overlong
  // form of the slash.
  const std::string bad[] = {"%", "a%", "%2", "%zz", "a%G1", "%%41", "%FF", "%E4%B8", "%C0%AF"};
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(rt::percentUnescape(text).has_value());
  }
}

}  // namespace
