/*
 * Checks how a label styles a read-aloud sentence from word scores and then draws it. The `scored`
 * helper builds a label in status 2 from a text, a word list and an optional total, and `colours`
 * flattens its styled text to one colour per character, so the tests can compare by position. They
 * go from the score bands and the search for words to the small total after the sentence and the
 * other statuses. The last test renders the view and looks at pixels instead of attributes.
 */
#include "english/screens/readaloud/SVKESHHGAttibuteStringLabel.h"

#include <gtest/gtest.h>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/views/View.h"

namespace {

const ui::Color kRed = ui::Color::rgb255(255, 0, 0);
const ui::Color kOrange = ui::Color::rgb255(255, 150, 0);
const ui::Color kGreen = ui::Color::rgb255(0, 153, 47);
const ui::Color kTail = ui::Color::rgb255(102, 102, 102);

rt::Json words(const std::vector<std::pair<std::string, double>>& entries) {
  rt::Json array = rt::Json::array();
  for (const auto& [w, s] : entries) array.push_back({{"word", w}, {"score", s}});
  return array;
}

// Leaves the label in status 2, the state in which word scores colour the text. A test that needs
// another status sets it afterwards, and the styled text then follows the later value.
std::shared_ptr<SVKESHHGAttibuteStringLabel> scored(const std::string& text, rt::Json array,
                                                     const std::string& total = "", std::size_t strLength = 0) {
  auto label = ui::View::make<SVKESHHGAttibuteStringLabel>(ui::RectMake(0, 0, 300, 80));
  label->setText(text);
  label->setArray(std::move(array));
  label->setTotalScore(total);
  label->setStrLength(strLength);
  label->setStatus(2);
  return label;
}

// The colour of each character of the styled text; black where none is set.
std::vector<ui::Color> colours(const SVKESHHGAttibuteStringLabel& label) {
  auto styled = label.styledText();
  std::vector<ui::Color> out;
  // An unset colour is folded into black here, so this helper cannot tell plain text from text set
  // to black. Where that matters, a test reads the optional colour itself.
  for (std::size_t i = 0; i < styled.length(); ++i) out.push_back(styled.attributesAtIndex(i).color.value_or(ui::Color::black()));
  return out;
}

TEST(SVKESHHGAttibuteStringLabelTest, RepeatedWordsTakeTheirOwnScoresAndPunctuationStaysBlack) {
  // The entries are matched from left to right, so a repeated word takes the next occurrence. The
  // second "I" scores 5 and turns index 11 red, while the first, with 9, stays green at index 0.
  auto label = scored("I like it, I like it.", words({{"I", 9}, {"like", 7}, {"it", 3}, {"I", 5}, {"like", 9.5}, {"it", 10}}));
  const auto c = colours(*label);
  const ui::Color b = ui::Color::black();
  const std::vector<ui::Color> expected{kGreen, b,    kOrange, kOrange, kOrange, kOrange, b,      kRed,  kRed,   b,     b,
                                        kRed,   b,    kGreen,  kGreen,  kGreen,  kGreen,  b,      kGreen, kGreen, b};
  EXPECT_EQ(c, expected);
  // Index 9 is the comma, which no word entry covers, so this shows that the 20 point font reaches
  // unscored text too.
  auto font = label->styledText().attributesAtIndex(9).font;
  ASSERT_TRUE(font);
  EXPECT_DOUBLE_EQ(font->pointSize(), 20);
}

TEST(SVKESHHGAttibuteStringLabelTest, ScoreBoundsAndWordsThatMatchInsideOthers) {
  // Upper bounds belong to the lower band: 6 is still red and 8.5 still orange. Values outside 0
  // to 10 fall back to red instead of being clamped, so 10.5 is not green.
  const std::pair<double, ui::Color> bounds[] = {{0, kRed},     {6, kRed},    {6.01, kOrange}, {8.5, kOrange},
                                                 {8.51, kGreen}, {10, kGreen}, {10.5, kRed},    {-1, kRed}};
  for (const auto& [s, colour] : bounds) EXPECT_EQ(SVKESHHGAttibuteStringLabel::colorOfScore(s), colour) << s;
  // NaN fails every ordered comparison, so it has to end in the red fallback.
  EXPECT_EQ(SVKESHHGAttibuteStringLabel::colorOfScore(NAN), kRed);

  // "a" claims the "a" inside "cat"; "cat" then finds none; "dog" is absent.
  auto label = scored("cat a", words({{"dog", 9}, {"a", 9}, {"cat", 5}}));
  // The absent "dog" does not move the search on, so "a" is still found at index 1. "cat" is then
  // looked for after that point, where only "t a" is left, and the final "a" stays black because
  // its entry is already spent.
  const auto c = colours(*label);
  const ui::Color b = ui::Color::black();
  EXPECT_EQ(c, (std::vector<ui::Color>{b, kGreen, b, b, b}));
}

TEST(SVKESHHGAttibuteStringLabelTest, TheScoreTailIsSmallAndGreyOnlyAfterTheSentence) {
  auto label = scored("0123456789    85'", words({}), "85", 10);
  auto styled = label->styledText();
  for (std::size_t i = 0; i < styled.length(); ++i) {
    // The sentence takes indexes 0 to 9 and the spaces 10 to 13, so "85" sits at 14 and 15. The
    // mark after it at 16 keeps the normal size and no grey.
    const bool tail = i == 14 || i == 15;
    auto attributes = styled.attributesAtIndex(i);
    EXPECT_EQ(attributes.color.value_or(ui::Color::black()), tail ? kTail : ui::Color::black()) << i;
    ASSERT_TRUE(attributes.font);
    EXPECT_DOUBLE_EQ(attributes.font->pointSize(), tail ? 14 : 20) << i;
  }
  // A score text beyond the text, or not after the sentence, styles nothing more.
  for (auto [total, length] : {std::pair<const char*, std::size_t>{"85", 40}, {"01", 10}}) {
    // The text has 17 characters, so a sentence length of 40 lies past its end. "01" does occur,
    // but at index 0, before the sentence length of 10.
    auto other = scored("0123456789    85'", words({}), total, length);
    for (const auto& colour : colours(*other)) EXPECT_EQ(colour, ui::Color::black()) << total;
  }
}

TEST(SVKESHHGAttibuteStringLabelTest, UnreadAndReadingIgnoreScoresOtherStatusesDrawPlain) {
  const std::pair<int, std::optional<ui::Color>> cases[] = {
      {0, ui::Color::rgb255(153, 153, 153)}, {1, ui::Color::rgb255(28, 128, 255)}, {7, std::nullopt}};
  for (const auto& [status, colour] : cases) {
    // Both a top word score and a total after the nine-character sentence are supplied, so a
    // status that still used either would break the single colour.
    auto label = scored("I like it 90", words({{"like", 10}}), "90", 9);
    label->setStatus(status);
    auto styled = label->styledText();
    // The optionals are compared directly because status 7 must set no colour at all, which black
    // would hide.
    for (std::size_t i = 0; i < styled.length(); ++i) EXPECT_EQ(styled.attributesAtIndex(i).color, colour) << status;
  }
}

TEST(SVKESHHGAttibuteStringLabelTest, DrawsOnlyTheLinesThatFitBelowTheInset) {
  auto label = ui::View::make<SVKESHHGAttibuteStringLabel>(ui::RectMake(0, 0, 120, 40));
  label->setText("Reading aloud every morning helps a lot");
  label->setStatus(1);
  // At scale 1 a pixel matches a point of the 120 by 40 frame, so the loops below can use view
  // coordinates.
  auto rendered = ui::ScreenRenderer::render(*label, 1);
  ASSERT_TRUE(rendered.ok());
  auto picture = rendered.value();
  // Some blue ink inside the box, none above the top inset.
  bool inked = false, aboveInset = false;
  for (int y = 0; y < 40; ++y) {
    for (int x = 0; x < 120; ++x) {
      auto p = picture->pixelAt(x, y);
      // A loose threshold is used because softened glyph edges do not carry the exact status 1
      // colour.
      const bool blue = p.a > 0 && p.b > 128 && p.r < 128;
      inked = inked || blue;
      aboveInset = aboveInset || (blue && y < 10);
    }
  }
  EXPECT_TRUE(inked);
  EXPECT_FALSE(aboveInset);
}

}  // namespace
