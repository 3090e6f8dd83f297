/*
 * Checks the text label from parsing to touch. Text or a post goes through SVFZLabelPase, which
 * gives runs with the fonts, colours and touch groups of a style; SVFZLabel then measures them
 * into a parm, draws them and reports taps to its delegate. Measuring alone leaves the runs
 * without fragments, so a test that needs to know where a run lies must render the label first.
 * The fixture puts the label on a recording row and sends touches through a simulator, so it shows
 * both what the label reports and what it lets through.
 */
#include "common/coretext/SVFZLabel.h"

#include <gtest/gtest.h>

#include "common/coretext/SVFZCoreTextEmoji.h"
#include "common/coretext/SVFZCoreTextText.h"
#include "common/coretext/SVFZLabelPase.h"
#include "foundation/model/friendzone/SVFZContentModel.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/text/TextMetrics.h"

namespace {

// Keeps the reports of both kinds in one list, so a test can tell that a gesture gave exactly one
// report and which kind it was. The rectangles are not kept.
class Recorder : public SVFZLabelDelegate {
 public:
  struct Call {
    bool longTap;
    SVFZCoreTextBase::RunArray runs;
    int groupId;
  };
  void didTap(SVFZLabel&, const SVFZCoreTextBase::RunArray& runs, int groupId, const std::vector<ui::Rect>&) override {
    calls.push_back({false, runs, groupId});
  }
  void didLongTap(SVFZLabel&, const SVFZCoreTextBase::RunArray& runs, int groupId,
                  const std::vector<ui::Rect>&) override {
    calls.push_back({true, runs, groupId});
  }
  std::vector<Call> calls;
};

// The view under the label: records the touches the label passes on.
class Row : public ui::View {
 public:
  void touchesBegan(const ui::TouchSet&, const std::shared_ptr<ui::Event>&) override { ++began; }
  int began = 0;
};

// Style 5: system 15, line box 18 (ascender 14, descender -4), line spacing 2.
constexpr double kLine = 20;
// The last line has no spacing below it, so n lines take 18 + (n - 1) * 20; two lines are 38 high.
constexpr double kOneLine = 18;

// Gives an empty string for a run that is not text, so emoticons can be passed over without a
// check at the call.
std::string textOf(const std::shared_ptr<SVFZCoreTextBase>& run) {
  auto text = std::dynamic_pointer_cast<SVFZCoreTextText>(run);
  return text ? text->text() : std::string();
}

class SVFZLabelTest : public ::testing::Test {
 protected:
  // With the manual clock, long presses and highlight delays depend on the time a test lets pass
  // and not on how fast it runs.
  void SetUp() override { rt::Clock::shared().setManual(true); }

  std::shared_ptr<SVFZLabel> show(const std::string& text, double width = 300, int style = 5) {
    root = ui::View::make<Row>({0, 0, 320, 568});
    // The height of 10 is only a start value: with automatic sizing the label takes its height
    // from the text.
    label = SVFZLabel::create({10, 20, width, 10}, style);
    label->setDelegate(recorder);
    label->setText(text);
    root->addSubview(label);
    touch = std::make_unique<ui::TouchSimulator>(root);
    // Drawing fills in the fragments that fragmentOf looks up, so every show ends with a render.
    EXPECT_TRUE(ui::ScreenRenderer::render(*label).ok());
    return label;
  }
  // Fragments are measured from the label's corner and touches from the root's. With the label at
  // (10, 20), a fragment centred on (50, 9) is touched at (60, 29).
  ui::Point inRoot(const ui::Rect& rect) const {
    return {label->frame().origin.x + rect.midX(), label->frame().origin.y + rect.midY()};
  }
  // The first fragment a run of this text drew.
  ui::Rect fragmentOf(const std::string& text) const {
    // The run's whole text must match, and of a run broken over several lines only the first piece
    // is given. Without a match the test is marked as failed and the empty rectangle keeps the
    // caller going.
    for (const auto& run : label->parm()->coretextArray)
      if (textOf(run) == text && !run->pos().dic.empty()) return run->pos().dic.front().rect;
    ADD_FAILURE() << "no fragment of " << text;
    return {};
  }

  std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
  std::shared_ptr<Row> root;
  std::shared_ptr<SVFZLabel> label;
  std::unique_ptr<ui::TouchSimulator> touch;
};

// Style 42 is expected to look just like style 0, so an unlisted number gets a usable look too.
TEST_F(SVFZLabelTest, StylesGiveFontsColoursShadowsAndTouch) {
  struct Case {
    int style;
    double size;
    ui::Color plain;
    bool shadow;
  };
  const std::vector<Case> cases = {
      {0, 14, ui::Color::black(), true},          {1, 14, ui::Color::whiteColor(), false},
      {2, 14, ui::Color::rgb255(17, 17, 17), true}, {5, 15, ui::Color::rgb255(17, 17, 17), true},
      {7, 14, ui::Color::black(), true},          {9, 13, ui::Color::rgb255(69, 69, 69), true},
      {42, 14, ui::Color::black(), true},
  };
  for (const auto& c : cases) {
    const auto runs = SVFZLabelPase::shared()->parseOfText(SVFZLabelText::create("hi http://a.com/ /微笑"), {}, c.style);
    ASSERT_TRUE(runs);
    // The runs are "hi ", the link, the space between and the emoticon, which fixes the indexes
    // used below.
    ASSERT_EQ(runs->size(), 4u) << c.style;
    auto plain = std::static_pointer_cast<SVFZCoreTextText>((*runs)[0]);
    auto link = std::static_pointer_cast<SVFZCoreTextText>((*runs)[1]);
    auto emoji = std::dynamic_pointer_cast<SVFZCoreTextEmoji>((*runs)[3]);
    ASSERT_TRUE(emoji);
    EXPECT_EQ(plain->font().pointSize(), c.size) << c.style;
    // The descender is negative, so taking it away adds to the height: for system 15 that is 14 +
    // 4 = 18, the width of a face beside that text.
    EXPECT_EQ(emoji->drawnSize().width, std::ceil(ui::TextMetrics::ascender(emoji->font()) -
                                                  ui::TextMetrics::descender(emoji->font())));
    EXPECT_EQ(*plain->fontColor(), c.plain) << c.style;
    EXPECT_EQ(*link->fontColor(), ui::Color::blue()) << c.style;
    EXPECT_EQ(link->underline(), 1) << c.style;
    EXPECT_TRUE(link->isRespondTouch()) << c.style;
    EXPECT_FALSE(plain->isRespondTouch()) << c.style;
    EXPECT_EQ(plain->hasShadow(), c.shadow) << c.style;
    if (c.shadow) {
      EXPECT_EQ(plain->shadowColor(), ui::Color::rgb255(244, 244, 245));
    }
  }
}

// In style 7 a topic has its own colour, no underline and its own touch group. In style 3 all the
// runs, the face included, share touch group 1, so a touch on one of them counts for the whole
// text.
TEST_F(SVFZLabelTest, StyleSevenColoursTopicsAndStyleThreeIsOneTarget) {
  const auto runs = *SVFZLabelPase::shared()->parseOfText(SVFZLabelText::create("a #t# b"), {}, 7);
  ASSERT_EQ(runs.size(), 3u);
  auto topic = std::static_pointer_cast<SVFZCoreTextText>(runs[1]);
  EXPECT_EQ(topic->text(), "#t#");
  EXPECT_EQ(*topic->fontColor(), ui::Color::rgb255(94, 114, 153));
  EXPECT_EQ(topic->underline(), 0);
  EXPECT_TRUE(topic->isRespondTouch());
  EXPECT_EQ(topic->touchGroupId(), 1000);
  EXPECT_EQ(*std::static_pointer_cast<SVFZCoreTextText>(runs[0])->fontColor(), ui::Color::black());

  const auto whole = SVFZLabelPase::shared()->parseOfText(SVFZLabelText::create("x/微笑y"), {}, 3);
  ASSERT_TRUE(whole);
  for (const auto& run : *whole) {
    EXPECT_TRUE(run->isRespondTouch());
    EXPECT_EQ(run->touchGroupId(), 1);
  }
}

// The text of a post is taken from its account field, and its runs carry the post itself as user
// info, so whoever receives a tap can get back to it.
TEST_F(SVFZLabelTest, APostIsParsedByItsTextAndOtherObjectsGiveNoRuns) {
  auto post = SVFZContentModel::createWithDictionary(rt::Json::object());
  post->account = "hello /微笑";
  const auto runs = SVFZLabelPase::shared()->parseOfText(post, {}, 5);
  ASSERT_TRUE(runs);
  ASSERT_EQ(runs->size(), 2u);
  EXPECT_EQ((*runs)[0]->userInfo(), post);
  // A text run is not something the parser accepts as a source. It and null both give no result,
  // which is different from an empty list of runs.
  EXPECT_FALSE(SVFZLabelPase::shared()->parseOfText(SVFZCoreTextText::create(0, "not a text"), {}, 5));
  EXPECT_FALSE(SVFZLabelPase::shared()->parseOfText(nullptr, {}, 5));
  // An unknown object measures one empty line.
  EXPECT_EQ(SVFZLabel::parmForLabel(nullptr, {0, 0, 200, 1000}, 5, nullptr)->height, kOneLine);
}

// The expected heights are worked out from the same font metrics the label draws with, so the
// table holds no widths typed in by hand.
TEST_F(SVFZLabelTest, HeightsFollowTheLinesTheRunsTake) {
  const ui::Font font = ui::Font::systemFont(15);
  const double ab = ui::TextMetrics::widthOfText("ab", font);
  const double face = std::ceil(14 + 4);
  const std::string longWord(60, 'w');
  const double longWidth = 100;
  // Asks the text system how many lines the word takes when it may break between any two letters;
  // this count feeds the expected height.
  const auto longLines = static_cast<double>(
      ui::TextMetrics::lines(longWord, font, longWidth, ui::LineBreakMode::CharWrap).size());
  struct Case {
    std::string text;
    double width;
    double height;
  };
  // Empty text still takes one line. In the last two cases the same text needs slightly more than
  // its own width to stay on one line: half a point extra is enough, an exact fit wraps.
  const std::vector<Case> cases = {
      {"ab", 200, kOneLine},
      {"", 200, kOneLine},
      {"ab\ncd", 200, kOneLine + kLine},
      {longWord, longWidth, kOneLine + (longLines - 1) * kLine},  // broken between letters
      {"ab/微笑", ab + face + 0.5, kOneLine},
      {"ab/微笑", ab + face, kOneLine + kLine},  // touching the edge moves the face down
  };
  for (const auto& c : cases)
    EXPECT_EQ(SVFZLabel::parmForLabel(c.text, c.width, 5)->height, c.height) << c.text << " in " << c.width;
  // Makes sure that the long word really wraps several times; otherwise its row in the table would
  // prove little.
  EXPECT_GT(longLines, 2);
}

TEST_F(SVFZLabelTest, RunsContinueWhereThePreviousStoppedAndMeasuringRecordsNoFragments) {
  const ui::Font font = ui::Font::systemFont(15);
  const auto parm = SVFZLabel::parmForLabel("ab/微笑cd", 200, 5);
  ASSERT_EQ(parm->coretextArray.size(), 3u);
  const auto& text = parm->coretextArray[0]->pos();
  const auto& face = parm->coretextArray[1]->pos();
  // The position kept in a run is where it ended. The face starts there and moves on by its own
  // width of 18, on the same line.
  EXPECT_DOUBLE_EQ(text.drawLineX, ui::TextMetrics::widthOfText("ab", font));
  EXPECT_DOUBLE_EQ(face.drawLineX, text.drawLineX + 18);
  EXPECT_DOUBLE_EQ(face.drawLineY, text.drawLineY);
  for (const auto& run : parm->coretextArray) EXPECT_TRUE(run->pos().dic.empty());

  // A space at a run's end keeps the next run apart.
  const auto spaced = SVFZLabel::parmForLabel("see http://a.com/", 200, 5);
  ASSERT_EQ(spaced->coretextArray.size(), 2u);
  // The width has to include the trailing space; if it were trimmed, the link would touch the word
  // before it.
  EXPECT_DOUBLE_EQ(spaced->coretextArray[0]->pos().drawLineX, ui::TextMetrics::widthOfText("see ", font));
}

TEST_F(SVFZLabelTest, ALabelShorterThanItsTextEndsTheLastLineWithDots) {
  const std::string text = "one two three four five six seven eight nine ten eleven twelve";
  show(text, 150);
  // Sizing has to be off before the frame is set, so that the label keeps the height of one line
  // given here.
  label->setAutoAdjustSize(false);
  label->setFrame({10, 20, 150, kOneLine});
  ASSERT_TRUE(ui::ScreenRenderer::render(*label).ok());
  const auto& drawn = label->parm()->coretextArray[0]->pos().dic;
  // A single fragment means that only the first line was drawn, and its text must be shorter than
  // the whole.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_LT(drawn[0].what.size(), text.size());
  // Room for the dots is kept free at the right edge; the small extra allows for rounding.
  EXPECT_LE(drawn[0].rect.maxX(), 150 - SVFZCoreTextText::kEllipsisRoom + 0.001);
}

// Both links belong to group 0 and are reported together, and the mark on a run tells which of
// them was under the finger. The row below must not see the touch.
TEST_F(SVFZLabelTest, TappingALinkReportsItsGroupWithTheTouchedRunMarked) {
  show("see http://a.com/x and http://b.com/ end");
  ASSERT_EQ(label->arrayPos().size(), 2u);  // the links' group, then the whole text
  touch->tap(inRoot(fragmentOf("http://b.com/")));
  ASSERT_EQ(recorder->calls.size(), 1u);
  const auto& call = recorder->calls[0];
  EXPECT_FALSE(call.longTap);
  EXPECT_EQ(call.groupId, 0);
  ASSERT_EQ(call.runs.size(), 2u);
  EXPECT_FALSE(call.runs[0]->touchLink());
  EXPECT_TRUE(call.runs[1]->touchLink());
  EXPECT_EQ(root->began, 0);
  // The highlight stays until 0.15 s after the touch began.
  EXPECT_EQ(label->arraySelectPos().size(), 1u);
  // More than the 0.15 s have now passed since the touch began, so the selection has to be gone.
  touch->pause(0.2);
  EXPECT_TRUE(label->arraySelectPos().empty());
}

// A tap on plain text reports the whole text as a single run with the source object as its user
// info. A tap in the empty part of the label goes to the row underneath.
TEST_F(SVFZLabelTest, TapsOnPlainTextBelowTheTextAndDoubleTaps) {
  show("see http://a.com/x end");
  touch->tap(inRoot(fragmentOf("see ")));
  ASSERT_EQ(recorder->calls.size(), 1u);
  ASSERT_EQ(recorder->calls[0].runs.size(), 1u);
  auto whole = recorder->calls[0].runs[0];
  ASSERT_TRUE(std::dynamic_pointer_cast<SVFZLabelText>(whole->userInfo()));
  EXPECT_EQ(std::dynamic_pointer_cast<SVFZLabelText>(whole->userInfo())->text, "see http://a.com/x end");
  EXPECT_EQ(recorder->calls[0].groupId, 0);

  // The pause keeps the next touch from counting as the second tap of a double tap.
  touch->pause(1);
  label->setAutoAdjustSize(false);
  // The text takes 18 points at the top of a label that is now 100 high, so the touch at 90 hits
  // the label but no text.
  label->setFrame({10, 20, 300, 100});
  ASSERT_TRUE(ui::ScreenRenderer::render(*label).ok());
  touch->tap({label->frame().origin.x + 5, label->frame().origin.y + 90});
  EXPECT_EQ(recorder->calls.size(), 1u);
  EXPECT_EQ(root->began, 1);

  touch->pause(1);
  const ui::Point link = inRoot(fragmentOf("http://a.com/x"));
  touch->tap(link);
  touch->tap(link);  // the second tap of a double tap is ignored
  // One report came from the plain text and one from this pair of taps.
  EXPECT_EQ(recorder->calls.size(), 2u);
}

// A hold of 1.1 s is a long tap and lifting the finger afterwards adds no second report, while a
// hold of 0.5 s still ends as an ordinary tap.
TEST_F(SVFZLabelTest, HoldingALinkReportsALongTapAndNoTap) {
  show("see http://a.com/x end");
  touch->longPress(inRoot(fragmentOf("http://a.com/x")), 1.1);
  ASSERT_EQ(recorder->calls.size(), 1u);
  EXPECT_TRUE(recorder->calls[0].longTap);
  EXPECT_EQ(textOf(recorder->calls[0].runs[0]), "http://a.com/x");
  // The selection holds the link and the whole text under the finger.
  EXPECT_EQ(label->arraySelectPos().size(), 3u);

  touch->pause(1);
  touch->longPress(inRoot(fragmentOf("http://a.com/x")), 0.5);
  EXPECT_EQ(recorder->calls.size(), 2u);
  EXPECT_FALSE(recorder->calls[1].longTap);
}

// The height of 77 cannot come from measuring "short", so finding it proves that the given parm
// was used. The same text set once more goes back to the measured 18.
TEST_F(SVFZLabelTest, AGivenParmIsUsedOnceAndTheNextTextIsParsedAgain) {
  show("short");
  auto given = std::make_shared<SVFZLabelParm>();
  given->height = 77;
  label->setParm(given);
  label->setText("short");
  EXPECT_EQ(label->frame().size.height, 77);
  label->setText("short");
  EXPECT_EQ(label->frame().size.height, kOneLine);
  EXPECT_EQ(label->shownText(), "short");
}

}  // namespace
