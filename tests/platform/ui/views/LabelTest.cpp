/*
 * Checks how a label measures, shrinks and colours its text. Sizes come from the text metrics and,
 * for attributed text, from the text layout, and the label must agree with both. The settings that
 * feed the measure are the font, the line limit and the offered width; the state only affects the
 * colour.
 */
#include "platform/ui/views/Label.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/text/TextLayout.h"
#include "platform/ui/text/TextMetrics.h"

namespace ui {
namespace {

// Widths round up, so 39.6 becomes 40. At 14 points, 60 holds four CJK characters (56), so eight
// take two lines of round(16.8) = 17, which makes 34. Ten would need a third line, which the limit
// of two cuts off.
TEST(LabelSize, FitsItsTextByTheMetricModel) {
  struct Case {
    const char* name;
    std::string text;
    Font font;
    int lines;
    double fitWidth;  // the width offered to sizeThatFits
    Size expected;
  };
  // "Hello" is 39.6 points at 17; CJK characters 1 em; line height round(1.2 * size).
  const std::vector<Case> cases = {
      {"one line", "Hello", Font::systemFont(17), 1, 0, {40, 20}},
      {"one line ignores the offered width", "你好世界你好世界", Font::systemFont(14), 1, 60,
       {112, 17}},
      {"wrapped at the offered width", "你好世界你好世界", Font::systemFont(14), 0, 60, {56, 34}},
      {"limited to two lines", "你好世界你好世界你好", Font::systemFont(14), 2, 60, {56, 34}},
      {"bold", "Hello", Font::boldSystemFont(10), 1, 0, {24, 12}},
      {"empty", "", Font::systemFont(17), 0, 100, {0, 0}},
  };
  for (const auto& c : cases) {
    // The label starts at the offered width because sizeToFit wraps at the label's current width
    // and must reach the same size as sizeThatFits.
    auto label = Label::create(RectMake(5, 6, c.fitWidth, 10));
    label->setFont(c.font);
    label->setNumberOfLines(c.lines);
    label->setText(c.text);
    EXPECT_EQ(label->sizeThatFits({c.fitWidth, 0}), c.expected) << c.name;
    label->sizeToFit();
    EXPECT_EQ(label->frame(), (Rect{{5, 6}, c.expected})) << c.name << ": sizeToFit keeps the origin";
  }

  auto label = Label::create(RectMake(0, 0, 60, 100));
  label->setFont(Font::systemFont(14));
  label->setNumberOfLines(0);
  label->setText("你好世界你好世界");
  EXPECT_EQ(TextMetrics::sizeOfText(label->text(), label->font(), {60, 0}), label->sizeThatFits({60, 0}));
  // The 0 lifts the line limit, so both wrapped lines count until the bounds cut them off, as in
  // the next check, where 34 becomes 20.
  EXPECT_EQ(label->textRectForBounds(label->bounds(), 0), RectMake(0, 0, 56, 34));
  EXPECT_EQ(label->textRectForBounds(RectMake(0, 0, 60, 20), 0), RectMake(0, 0, 56, 20))
      << "clipped to the bounds";
}

TEST(LabelFont, ShrinksToFitTheWidthDownToItsMinimum) {
  auto label = Label::create(RectMake(0, 0, 30, 20));
  label->setText("Hello");  // 39.6 points wide at 17
  label->setAdjustsFontSizeToFitWidth(true);
  // 17 * 30 / 39.6 is about 12.88; the size is taken down to 12.8, as rounding up to 12.9 would be
  // wider than 30.
  EXPECT_DOUBLE_EQ(label->effectiveFont().pointSize(), 12.8);
  EXPECT_LE(TextMetrics::widthOfText("Hello", label->effectiveFont()), 30);
  // The minimum wins over fitting: at 14 the text is about 32.6 wide and no longer fits in 30.
  label->setMinimumFontSize(14);
  EXPECT_DOUBLE_EQ(label->effectiveFont().pointSize(), 14);
  label->setNumberOfLines(2);
  EXPECT_DOUBLE_EQ(label->effectiveFont().pointSize(), 17) << "only single lines shrink";
}

TEST(LabelText, AttributedTextBringsItsOwnMeasure) {
  auto label = Label::create(RectMake(0, 0, 200, 40));
  AttributedString text("Hi 你好");
  // The range is a start and a length counted in characters: the two CJK characters after "Hi ".
  text.addFont(Font::boldSystemFont(20), {3, 2});
  label->setAttributedText(text);
  EXPECT_EQ(label->text(), "Hi 你好");
  TextLayoutOptions options;
  options.maxLines = 1;
  // Text outside the bold range has no font of its own and takes the label's, so the layout needs
  // the same default to match.
  options.defaultFont = label->font();
  EXPECT_EQ(label->sizeThatFits({}), TextLayout(text, options).size());
  label->setText("plain");
  EXPECT_FALSE(label->attributedText()) << "plain text drops the attributes";
}

TEST(LabelText, DrawsInTheColourOfItsState) {
  auto label = Label::create();
  label->setTextColor(Color::red());
  EXPECT_EQ(label->drawingTextColor(), Color::red());
  label->setHighlighted(true);
  // Being highlighted changes nothing until a highlighted colour exists; the normal colour is the
  // fallback.
  EXPECT_EQ(label->drawingTextColor(), Color::red()) << "no highlighted colour set";
  label->setHighlightedTextColor(Color::whiteColor());
  EXPECT_EQ(label->drawingTextColor(), Color::whiteColor());
  EXPECT_FALSE(label->isUserInteractionEnabled());
}

}  // namespace
}  // namespace ui
