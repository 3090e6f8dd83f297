/*
 * Checks text measurement from the bottom up: widths of single strings, breaking into lines, the
 * byte and UTF-16 ranges of those lines, wrapped sizes, and truncation. The cases share a few
 * facts about the size 10 system font, such as its 12 point line and its 10 point ideographs and
 * ellipsis. A width or height of 0 means no limit. Many widths are exact literals, so the tests
 * depend on the installed fonts.
 */
#include "platform/ui/text/TextMetrics.h"

#include <gtest/gtest.h>

#include <limits>

namespace ui {
namespace {

// Shaped widths with the fonts scripts/install-deps pins (WenQuanYi Micro Hei,
// DejaVu Sans, Noto Color Emoji); a change here changes every screen's geometry.
TEST(TextMetricsTest, ShapedWidthsOfTextClasses) {
  struct Case {
    const char* text;
    Font font;
    double width;
  };
  const Font f17 = Font::systemFont(17);
  const double emoji = 21.166992;  // one colour emoji at 17 points
  // The rows can be checked against each other: "2024年" is one 17 point ideograph plus four digits
  // of 9.363281, together 54.453125. A family, a flag and a keycap are each several code points
  // but must measure as a single emoji.
  const Case cases[] = {
      {"", f17, 0},
      {"Hello", f17, 39.62793},
      {"Hello", Font::boldSystemFont(17), 39.62793},  // emboldened glyphs, same advances
      {"你好", f17, 34},                               // ideographs 1 em
      {"a，b", f17, 35.984375},                        // full-width comma 1 em
      {"2024年", f17, 54.453125},                      // digits stay text, not emoji
      {"Hi 👋", f17, 41.902344},
      {"👨‍👩‍👧", f17, emoji},  // a ZWJ sequence is one emoji
      {"🇨🇳", f17, emoji},                  // a flag is one emoji
      {"1️⃣", f17, emoji},             // keycap
      {"e\u0301", f17, 9.097656},         // the combining mark sits on its letter
      {"...", f17, 13.672852},
      {"A\tB", f17, 45.886719},  // a tab goes to the next tab stop
      {"$+", Font::systemFont(10), 11.015625},
      {"\u3000", Font::systemFont(10), 10},  // ideographic space
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_NEAR(TextMetrics::widthOfText(c.text, c.font), c.width, 1e-6);
  }
  // Sums are exact: 20 "W" at 13 points are 20 times one "W" (11765/1024 points).
  EXPECT_NEAR(TextMetrics::widthOfText(std::string(20, 'W'), Font::systemFont(13)), 229.785156, 1e-6);
  // Sizes are rounded up to whole points, 229.785156 to 230; the height 16 is the line height at
  // size 13.
  EXPECT_EQ(TextMetrics::sizeOfText(std::string(20, 'W'), Font::systemFont(13)), (Size{230, 16}));
}

TEST(TextMetricsTest, InvalidUtf8IsMeasuredNotRefused) {
  // Each bad byte is one replacement character.
  EXPECT_DOUBLE_EQ(TextMetrics::widthOfText("a\xff", Font::systemFont(10)),
                   TextMetrics::widthOfText("a\uFFFD", Font::systemFont(10)));
  // Rules out that the bad byte is simply skipped, which would give both texts the same width.
  EXPECT_GT(TextMetrics::widthOfText("a\xff", Font::systemFont(10)), TextMetrics::widthOfText("a", Font::systemFont(10)));
}

// Font 10: lower-case letters about 5.5, space 3, ideograph 10 points.
TEST(TextMetricsTest, LinesByWordAndByCharacter) {
  const Font f = Font::systemFont(10);
  struct Case {
    const char* name;
    const char* text;
    double width;
    LineBreakMode mode;
    std::vector<std::string> lines;
  };
  // Breaks depend on what still fits: at width 40, "ok 你好" takes about 34 points and one more
  // ideograph would make 44. Spaces at a line's end may run past the width and stay on that line.
  // CR LF counts as one break, a final break adds no empty line, and empty text has no lines at
  // all.
  const Case cases[] = {
      {"fits", "hello world", 100, LineBreakMode::WordWrap, {"hello world"}},
      {"word wrap", "hello world", 40, LineBreakMode::WordWrap, {"hello ", "world"}},
      {"char wrap", "hello world", 40, LineBreakMode::CharWrap, {"hello wo", "rld"}},
      {"long word broken", "abcdefghij", 22, LineBreakMode::WordWrap, {"abcd", "efgh", "ij"}},
      {"chinese between characters", "你好世界", 25, LineBreakMode::WordWrap, {"你好", "世界"}},
      {"mixed", "ok 你好世界", 40, LineBreakMode::WordWrap, {"ok 你好", "世界"}},
      {"hard breaks", "a\n\nb\r\nc", 0, LineBreakMode::WordWrap, {"a", "", "b", "c"}},
      {"trailing break", "a\n", 0, LineBreakMode::WordWrap, {"a"}},
      {"unbounded", "hello world", 0, LineBreakMode::WordWrap, {"hello world"}},
      {"spaces hang", "ab      cd", 12, LineBreakMode::WordWrap, {"ab      ", "cd"}},
      {"emoji kept whole",
       "👨‍👩‍👧👨‍👩‍👧",
       15,
       LineBreakMode::CharWrap,
       {"👨‍👩‍👧", "👨‍👩‍👧"}},
      {"truncating modes wrap by word",
       "hello world",
       40,
       LineBreakMode::TruncateTail,
       {"hello ", "world"}},
      {"empty", "", 40, LineBreakMode::WordWrap, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Lines keep their trailing spaces but not their line breaks.
    EXPECT_EQ(TextMetrics::lines(c.text, f, c.width, c.mode), c.lines);
  }
}

TEST(TextMetricsTest, LineRangesAreInBytesAndUtf16) {
  // The emoji is 4 bytes but 2 UTF-16 units. With the space, "a" and "b", line one has 7 bytes and
  // 5 units; the newline adds one to both, so line two starts at byte 8 and unit 6.
  const auto lines = TextMetrics::layoutLines("😀 ab\ncd", Font::systemFont(10), 0);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].utf16Start, 0u);
  EXPECT_EQ(lines[0].utf16Length, 5u);  // the emoji is two code units
  EXPECT_EQ(lines[0].byteLength, 7u);
  EXPECT_DOUBLE_EQ(lines[0].width, TextMetrics::widthOfText("😀 ab", Font::systemFont(10)));
  EXPECT_EQ(lines[1].utf16Start, 6u);
  EXPECT_EQ(lines[1].byteStart, 8u);
  EXPECT_EQ(lines[1].text, "cd");
}

TEST(TextMetricsTest, WrappedSizes) {
  const Font f = Font::systemFont(10);
  struct Case {
    const char* name;
    const char* text;
    Size constraint;
    Size size;
  };
  // The height decides how many lines count: 12 allows one, and 5 still allows one. The width is
  // that of the widest line kept, so 26 comes from "world" and drops to 23 when only "hello" is
  // left. Six ideographs at width 25 go two to a line, which gives 20 by 36.
  const Case cases[] = {
      {"one line", "hello world", {100, 0}, {51, 12}},  // 50.3 rounded up
      {"two lines", "hello world", {40, 0}, {26, 24}},  // trailing space not counted
      {"height limits lines", "hello world", {40, 12}, {23, 12}},
      {"at least one line", "hello world", {40, 5}, {23, 12}},
      {"chinese", "你好世界你好", {25, 1000}, {20, 36}},
      {"empty", "", {100, 100}, {0, 0}},
      // Heights beyond any count of lines are no limit.
      {"huge height", "hello world", {40, std::numeric_limits<double>::max() / 2}, {26, 24}},
      {"infinite height", "hello world", {40, std::numeric_limits<double>::infinity()}, {26, 24}},
      {"no height", "hello world", {40, std::numeric_limits<double>::quiet_NaN()}, {26, 24}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextMetrics::sizeOfText(c.text, f, c.constraint), c.size);
  }
}

TEST(TextMetricsTest, TruncationKeepsWhatFits) {
  const Font f = Font::systemFont(10);  // "…" is 10 points
  struct Case {
    const char* name;
    const char* text;
    double width;
    LineBreakMode mode;
    std::string result;
  };
  // The ellipsis uses up part of the width: at 50 points 40 are left for text, enough for "hello
  // wo". At 38 only 28 are left, which ends after the space, and that space is dropped. If the
  // ellipsis alone is too wide, the result is empty. Clip has the full 50 points, just short of
  // the 50.3 of the whole text, so it loses one letter.
  const Case cases[] = {
      {"fits", "hi", 50, LineBreakMode::TruncateTail, "hi"},
      {"tail", "hello world", 50, LineBreakMode::TruncateTail, "hello wo…"},
      {"head", "hello world", 50, LineBreakMode::TruncateHead, "…llo world"},
      {"middle", "hello world", 50, LineBreakMode::TruncateMiddle, "hell…orld"},
      {"tail drops the space before the ellipsis", "hello world", 38, LineBreakMode::TruncateTail,
       "hello…"},
      {"clip cuts without ellipsis", "hello world", 50, LineBreakMode::Clip, "hello worl"},
      {"chinese tail", "你好世界", 35, LineBreakMode::TruncateTail, "你好…"},
      {"nothing fits", "hello", 5, LineBreakMode::TruncateTail, ""},
      {"later lines mark the cut", "ab\ncd", 100, LineBreakMode::TruncateTail, "ab…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(TextMetrics::truncate(c.text, f, c.width, c.mode), c.result);
    if (!c.result.empty() && c.mode != LineBreakMode::Clip) {
      // The ellipsis itself must fit within the width as well.
      EXPECT_LE(TextMetrics::widthOfText(c.result, f), c.width);
    }
  }
}

TEST(TextMetricsTest, LastKeptLineTakesTheRestTruncated) {
  const Font f = Font::systemFont(10);
  EXPECT_EQ(TextMetrics::lines("hello world again", f, 40, LineBreakMode::TruncateTail, 1),
            std::vector<std::string>{"hello…"});
  // The last kept line is cut from everything still to come, here "world again", not from its
  // wrapped part "world ", which would have fitted without an ellipsis.
  EXPECT_EQ(TextMetrics::lines("hello world again", f, 40, LineBreakMode::TruncateTail, 2),
            (std::vector<std::string>{"hello ", "world…"}));
  // Cutting at the head keeps the end of the whole remaining text, so the single line shows the
  // last word.
  EXPECT_EQ(TextMetrics::lines("hello world again", f, 40, LineBreakMode::TruncateHead, 1),
            std::vector<std::string>{"…again"});
  // Wrap modes just drop the lines past the limit.
  EXPECT_EQ(TextMetrics::lines("hello world again", f, 40, LineBreakMode::WordWrap, 2),
            (std::vector<std::string>{"hello ", "world "}));
  const auto lines =
      TextMetrics::layoutLines("hello world again", f, 40, LineBreakMode::TruncateTail, 1);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].truncated);
  // The width is that of the shortened text with its ellipsis, not of the text before the cut.
  EXPECT_DOUBLE_EQ(lines[0].width, TextMetrics::widthOfText("hello…", f));
}

}  // namespace
}  // namespace ui
