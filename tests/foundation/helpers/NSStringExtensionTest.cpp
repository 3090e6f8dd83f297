/*
 * Covers the text helpers: localisation, digests, HTML and form escaping, pattern matching,
 * measured heights, index letters, relative times and the check for usable text. The helpers are
 * called statically, and results come from the arguments except where the clock or the font
 * metrics take part. For those, the test sets the clock by hand or computes the expected height
 * from the same metrics, so no font-dependent number is written down.
 */
#include "foundation/helpers/NSStringExtension.h"

#include <gtest/gtest.h>

#include "foundation/helpers/NSStringHTMLExtensions.h"
#include "foundation/helpers/NSStringValidateNSString.h"
#include "platform/ui/style/Font.h"
#include "platform/ui/text/TextMetrics.h"
#include "tests/foundation/helpers/ManualTime.h"

namespace {

TEST(NSStringExtensionTest, LocalisationFallsBackToTheKey) {
  EXPECT_EQ(NSStringExtension::_tr("no such key anywhere"), "no such key anywhere");
  EXPECT_EQ(NSStringExtension::_tr(""), "");
}

TEST(NSStringExtensionTest, DigestsAndEncodings) {
  EXPECT_EQ(NSStringExtension::base64encode("abc"), "YWJj");
  EXPECT_EQ(NSStringExtension::base64encode("ab"), "YWI=");
  EXPECT_EQ(NSStringExtension::base64encode(""), "");
  // Upper case here, unlike the lower-case digest of MyMD5, and an empty text gives an empty
  // result instead of the digest of no bytes.
  EXPECT_EQ(NSStringExtension::MD5("abc"), "900150983CD24FB0D6963F7D28E17F72");
  EXPECT_EQ(NSStringExtension::MD5(""), "");
  EXPECT_EQ(NSStringExtension::keyNames({"a", "b", "c"}), "a#b#c");
  EXPECT_EQ(NSStringExtension::keyNames({}), std::nullopt);
}

TEST(NSStringExtensionTest, HtmlEntities) {
  EXPECT_EQ(NSStringExtension::escapeHTML("a < b & c"), "a &lt; b &amp; c");
  EXPECT_EQ(NSStringExtension::escapeHTML("say \"hi\" >"), "say &quot;hi&quot; &gt;");
  EXPECT_EQ(NSStringExtension::unescapeHTML("a &lt; b &amp; c &quot;d&quot; &gt;"), "a < b & c \"d\" >");
  EXPECT_EQ(NSStringExtension::unescapeHTML("&"), "&");
  // Unescaping makes one pass: "&amp;lt;" becomes "&lt;" and is not turned into "<". An ampersand
  // that starts no entity stays.
  EXPECT_EQ(NSStringExtension::unescapeHTML("R&D &amp;lt;"), "R&D &lt;");

  // The table forms leave the double quote alone and never work twice on a text.
  EXPECT_EQ(NSStringHTMLExtensions::htmlEscapedString("a<b & \"c\""), "a&lt;b &amp; \"c\"");
  EXPECT_EQ(NSStringHTMLExtensions::htmlUnescapedString("&amp;lt; &lt;"), "&lt; <");
}

TEST(NSStringExtensionTest, FormValueEscaping) {
  // Characters outside ASCII are escaped byte by byte from their UTF-8 form, so one Chinese
  // character gives three escapes.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"a b", "a%20b"},  // the space is escaped before the "+" rule could see it
      {"1+1=2", "1%2B1%3D2"},
      {"x&y,z/w:v;u?t@s", "x%26y%2Cz%2Fw%3Av%3Bu%3Ft%40s"},
      {"#<>\"\t\n", "%23%3C%3E%22%09%0A"},
      {"中", "%E4%B8%AD"},
      {"plain-text_1.0~", "plain-text_1.0~"},
  };
  for (const auto& c : cases) EXPECT_EQ(NSStringExtension::encodeString(c.text), c.expected) << c.text;
}

TEST(NSStringExtensionTest, PosixPatternsWithTheirGroups) {
  std::vector<std::string> groups;
  // The pattern may match anywhere in the text. The groups leave out the whole match, and an
  // optional group that took no part is reported as an empty text, which keeps the positions
  // steady.
  EXPECT_TRUE(NSStringExtension::matches("user-42 at 9", "([a-z]+)-([0-9]+)( x)?", &groups));
  EXPECT_EQ(groups, (std::vector<std::string>{"user", "42", ""}));

  std::vector<std::string> untouched{"kept"};
  EXPECT_FALSE(NSStringExtension::matches("abc", "[0-9]+", &untouched));
  // A pattern that does not compile counts as no match, and like a plain mismatch it leaves the
  // caller's groups alone.
  EXPECT_FALSE(NSStringExtension::matches("abc", "(unclosed", &untouched));
  EXPECT_EQ(untouched, std::vector<std::string>{"kept"});
  EXPECT_TRUE(NSStringExtension::matches("abc", "b"));
}

TEST(NSStringExtensionTest, MeasuredHeightAddsPaddingAndOnePointTruncated) {
  const ui::Font font = ui::Font::fontWithName("Helvetica", 15);
  const double lineHeight = ui::TextMetrics::lineHeight(font);
  // Two lines at a width that holds one Chinese word of four characters.
  const double width = ui::TextMetrics::widthOfText("一二三四", font);
  // The padding of 4.5 counts twice and one point is added before truncation. The final argument,
  // 99, has no effect on the height of this text.
  EXPECT_EQ(NSStringExtension::measureFrameHeightForText("一二三四五六七八", "Helvetica", 15, width, 4.5, 99),
            std::trunc(4.5 * 2 + 2 * lineHeight + 1));
  EXPECT_EQ(NSStringExtension::measureFrameHeightForText("", "Helvetica", 15, width, 4.5, 0), 0);
  // The first inset, 3, is counted twice; the third, 0, is not used for the other side.
  EXPECT_EQ(NSStringExtension::labelHeightWithWidth("一", 100, "Helvetica", 15, ui::EdgeInsets{3, 1, 0, 0}),
            std::trunc(3 * 2 + lineHeight + 1));
}

TEST(NSStringExtensionTest, IndexLetterOfAName) {
  // Chinese names give the lower-case first letter of their pinyin, while a Latin letter keeps its
  // case. Other openings, a leading space included, fall under "#", and an empty name has no
  // letter.
  const struct {
    const char* name;
    std::optional<std::string> expected;
  } cases[] = {
      {"张三", "z"}, {"王", "w"}, {"alice", "a"}, {"Bob", "B"}, {"9lives", "#"},
      {"😀x", "#"},  {" x", "#"}, {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NSStringExtension::getFirstCharacter(c.name), c.expected) << c.name;
}

TEST(NSStringExtensionTest, RelativeTimeShowsTodayWithoutPrefix) {
  manual_time::setNow(2014, 3, 15, 12, 0, 0);
  EXPECT_EQ(NSStringExtension::getDate(manual_time::millisecondsAgo(30)), "刚刚");
  // 45 minutes before noon is 11:15 of the same day, shown bare; a full day back gains the word
  // for yesterday.
  EXPECT_EQ(NSStringExtension::getDate(manual_time::millisecondsAgo(45 * 60)), "11:15");
  EXPECT_EQ(NSStringExtension::getDate(manual_time::millisecondsAgo(24 * 3600)), "昨天12:00");
}

TEST(NSStringValidateNSStringTest, UsableTexts) {
  EXPECT_FALSE(NSStringValidateNSString::isAvailableNSString(rt::Json()));
  EXPECT_FALSE(NSStringValidateNSString::isAvailableNSString(rt::Json(12)));
  EXPECT_FALSE(NSStringValidateNSString::isAvailableNSString(rt::Json("")));
  // "nullable" is refused although it merely contains "null", while "Null" passes, so the
  // comparison minds case.
  EXPECT_FALSE(NSStringValidateNSString::isAvailableNSString(rt::Json("nullable")));
  EXPECT_TRUE(NSStringValidateNSString::isAvailableNSString(rt::Json("Null")));
  EXPECT_TRUE(NSStringValidateNSString::isAvailableNSString("text"));
}

}  // namespace
