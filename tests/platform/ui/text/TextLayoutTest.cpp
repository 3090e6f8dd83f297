/*
 * Lays out attributed strings and checks the resulting lines and runs: their ranges, positions,
 * baselines and total size, then the way back from a point to a character. Expected horizontal
 * positions are computed with TextMetrics instead of being written as literals, so layout and
 * measurement must agree. Vertical positions are literals based on the 12 point line of the size
 * 10 font.
 */
#include "platform/ui/text/TextLayout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/text/TextMetrics.h"

namespace ui {
namespace {

// A width of 0 leaves lines unbounded and a maxLines of 0 sets no limit. The default font applies
// where the string gives none.
TextLayoutOptions options(double width, int maxLines = 0) {
  TextLayoutOptions o;
  o.width = width;
  o.maxLines = maxLines;
  o.defaultFont = Font::systemFont(10);  // ideograph 10 points; line 12 (9 + 3)
  return o;
}

double width(const char* text, const Font& font = Font::systemFont(10)) {
  return TextMetrics::widthOfText(text, font);
}

TEST(TextLayoutTest, RunsOfALineCarryTheirFontsWidthsAndRanges) {
  AttributedString s("ab你");
  // Only "b" gets the larger bold font, which splits the line into three runs.
  s.addAttributes(TextAttributes().withFont(Font::boldSystemFont(20)).withColor(Color::red()),
                  {1, 1});
  const TextLayout layout(s, options(0));

  ASSERT_EQ(layout.lines().size(), 1u);
  const TextLayoutLine& line = layout.lines()[0];
  ASSERT_EQ(line.runs.size(), 3u);
  struct Want {
    rt::Range range;
    std::string text;
    double x, width;
  };
  const double a = width("a");
  const double b = width("b", Font::boldSystemFont(20));
  // Each x is the sum of the widths before it: 0, then a, then a + b. The ideograph is one em, 10
  // points.
  const Want want[] = {{{0, 1}, "a", 0, a}, {{1, 1}, "b", a, b}, {{2, 1}, "你", a + b, 10}};
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(line.runs[i].range, want[i].range);
    EXPECT_EQ(line.runs[i].text, want[i].text);
    EXPECT_NEAR(line.runs[i].x, want[i].x, 1e-6);
    EXPECT_NEAR(line.runs[i].width, want[i].width, 1e-6);
  }
  EXPECT_EQ(line.runs[1].color, Color::red());
  EXPECT_EQ(line.runs[0].color, Color::black());  // the default
  // The line is as tall as its tallest run: bold 20 has ascender 19, descender 5.
  EXPECT_EQ(line.ascent, 19);
  EXPECT_EQ(line.descent, 5);
  // The origin sits on the baseline, so its y is the line's ascent below the top. The height is 19
  // + 5 = 24, and the width is rounded up to a whole point.
  EXPECT_EQ(line.origin, (Point{0, 19}));
  EXPECT_EQ(layout.size(), (Size{std::ceil(a + b + 10), 24}));
}

TEST(TextLayoutTest, AttachmentTakesItsBoundsInTheLine) {
  auto attachment =
      std::make_shared<TextAttachment>(TextAttachment{nullptr, RectMake(0, -2, 20, 20)});
  AttributedString s("x");
  s.append(AttributedString::withAttachment(attachment));
  s.appendString("y");
  const TextLayout layout(s, options(0));
  const TextLayoutLine& line = layout.lines().at(0);
  ASSERT_EQ(line.runs.size(), 3u);
  EXPECT_EQ(line.runs[1].attachment, attachment);
  EXPECT_EQ(line.runs[1].range, (rt::Range{1, 1}));
  EXPECT_EQ(line.runs[1].width, 20);
  // The bounds start 2 below the baseline and are 20 high, so 20 - 2 = 18 stand above it.
  EXPECT_EQ(line.runs[1].ascent, 18);
  EXPECT_EQ(line.runs[1].descent, 2);
  EXPECT_DOUBLE_EQ(line.runs[2].x, width("x") + 20);
  EXPECT_EQ(line.height, 21);  // ascent 18 (attachment) + descent 3 (font)
}

TEST(TextLayoutTest, LinesForAWidthWithSpacingAlignmentAndTruncation) {
  AttributedString s("hello world",
                     TextAttributes().withParagraph(ParagraphStyle().withLineSpacing(5)));
  const TextLayout wrapped(s, options(40));
  ASSERT_EQ(wrapped.lines().size(), 2u);
  // The range still covers the space after "hello", although the width leaves it out; the second
  // line therefore starts at 6 with no gap in the indices.
  EXPECT_EQ(wrapped.lines()[0].range, (rt::Range{0, 6}));
  EXPECT_DOUBLE_EQ(wrapped.lines()[0].width, width("hello"));  // the hanging space is not counted
  EXPECT_EQ(wrapped.lines()[1].range, (rt::Range{6, 5}));
  // Line one is 12 high and the spacing 5, so line two starts at 17. Its baseline is 17 + 9 = 26
  // and the total height 17 + 12 = 29, with no spacing after the last line.
  EXPECT_EQ(wrapped.lines()[1].top, 17);
  EXPECT_EQ(wrapped.lines()[1].origin.y, 26);
  EXPECT_EQ(wrapped.height(), 29);

  AttributedString centred(
      "hi", TextAttributes().withParagraph(ParagraphStyle().withAlignment(TextAlignment::Center)));
  // Alignment shifts the line's origin within the 40 point layout width, not within the text's own
  // width.
  EXPECT_DOUBLE_EQ(TextLayout(centred, options(40)).lines()[0].origin.x, (40 - width("hi")) / 2);
  AttributedString right(
      "hi", TextAttributes().withParagraph(ParagraphStyle().withAlignment(TextAlignment::Right)));
  EXPECT_DOUBLE_EQ(TextLayout(right, options(40)).lines()[0].origin.x, 40 - width("hi"));

  AttributedString cut("hello world again",
                       TextAttributes().withParagraph(
                           ParagraphStyle().withLineBreakMode(LineBreakMode::TruncateTail)));
  const TextLayout one(cut, options(40, 1));
  ASSERT_EQ(one.lines().size(), 1u);
  const TextLayoutLine& line = one.lines()[0];
  EXPECT_TRUE(line.truncated);
  // The ellipsis is a run of its own. The space before it is dropped, so it starts right where
  // "hello" ends.
  ASSERT_EQ(line.runs.size(), 2u);
  EXPECT_EQ(line.runs[0].text, "hello");
  EXPECT_TRUE(line.runs[1].isEllipsis);
  EXPECT_DOUBLE_EQ(line.runs[1].x, width("hello"));
  EXPECT_DOUBLE_EQ(line.width, width("hello") + width("…"));
}

TEST(TextLayoutTest, HitTestingByPoint) {
  AttributedString s("abc\nde");
  s.addAttribute("link", rt::Json(true), {1, 1});
  const TextLayout layout(s, options(0));
  const double a = width("a");
  const double b = width("b");
  struct Case {
    Point p;
    // `caret` is the nearest insertion position, while `character` is the one actually under the
    // point, or NotFound when there is none.
    std::size_t caret, character;
  };
  // The newline is index 3, so the second line holds 4 and 5. To the right of "abc" the caret
  // stops at 3, before the newline. Below the last line the caret still goes to that line, but no
  // character is hit.
  const Case cases[] = {
      {{1, 5}, 0, 0},
      {{a + 1, 5}, 1, 1},      // left half of "b"
      {{a + b - 1, 5}, 2, 1},  // right half of "b"
      {{100, 5}, 3, rt::Range::NotFound},
      {{1, 13}, 4, 4},  // second line
      {{1, 100}, 4, rt::Range::NotFound},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p);
    EXPECT_EQ(layout.indexAtPoint(c.p), c.caret);
    EXPECT_EQ(layout.characterIndexAtPoint(c.p), c.character);
  }
  // Index 5 is "e": it lies after "d" and one 12 point line down.
  EXPECT_EQ(layout.rectForIndex(5), RectMake(width("d"), 12, width("e"), 12));
  // Each result pairs a rectangle with its run; only "b" carries the link.
  const auto links = layout.runsWithAttribute("link");
  ASSERT_EQ(links.size(), 1u);
  EXPECT_EQ(links[0].first, RectMake(a, 0, b, 12));
  EXPECT_EQ(links[0].second->text, "b");
}

}  // namespace
}  // namespace ui
