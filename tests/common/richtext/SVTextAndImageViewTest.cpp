/*
 * Exercises the view that splits a text into runs, measures it, draws it and reports taps on runs
 * to its delegate. Analysis fills the run array, while drawing builds the attributed string and
 * records a rectangle for each tappable stretch. Tests that tap must therefore draw first and then
 * look the rectangle up by the run's original text. The fixture keeps one recording delegate for
 * all views of a test, but each makeView call replaces the root view and the touch simulator.
 */
#include "common/richtext/SVTextAndImageView.h"

#include <gtest/gtest.h>

#include <limits>

#include "common/richtext/SVTextImageRun.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/modal/MenuController.h"
#include "platform/ui/text/TextMetrics.h"

namespace {

// Records the original text of each reported run in the order of the reports, so a comparison with
// the whole list also catches a tap that is reported twice.
class Bubble : public SVTextAndImageViewDelegate {
 public:
  void svTextAndImageViewTouchEndRun(SVTextAndImageView&, const std::shared_ptr<SVTextBaseRun>& run) override {
    tapped.push_back(run->originString());
  }
  std::vector<std::string> tapped;
};

// Can become first responder and accepts "copy:" but no other action, which gives the edit menu
// one item to offer.
class CopyingBubble : public ui::View {
 public:
  bool canBecomeFirstResponder() override { return true; }
  bool canPerformAction(const std::string& action, const std::shared_ptr<rt::Object>&) const override {
    return action == "copy:";
  }
};

class SVTextAndImageViewTest : public ::testing::Test {
 protected:
  // The text is flagged as analysed so that a draw works without measuring first; tests of the
  // other path clear the flag again. Since `root` and `touch` are replaced here, taps reach only
  // the view made last.
  std::shared_ptr<SVTextAndImageView> makeView(int type, const std::string& text, double width = 200) {
    root = ui::View::make<ui::View>({0, 0, 320, 568});
    auto view = ui::View::make<SVTextAndImageView>({10, 20, width, 200});
    view->setType(type);
    view->setText(text);
    view->setIsAlreadyAnalyzed(true);
    view->setDelegate(bubble);
    root->addSubview(view);
    touch = std::make_unique<ui::TouchSimulator>(root);
    return view;
  }
  void draw(const std::shared_ptr<SVTextAndImageView>& view) {
    ASSERT_TRUE(ui::ScreenRenderer::render(*view).ok());
  }
  // Taps the middle of a rectangle of the view's own space.
  void tapIn(const std::shared_ptr<SVTextAndImageView>& view, const ui::Rect& rect) {
    // Adding the frame's origin turns the view's coordinates into those of the root. A 40 by 20
    // rectangle at (5, 0) in a view at (10, 20) is tapped at (35, 30).
    touch->tap({view->frame().origin.x + rect.origin.x + rect.size.width / 2,
                view->frame().origin.y + rect.origin.y + rect.size.height / 2});
  }
  // Gives the first rectangle whose run has this original text, or null when the last draw
  // recorded none. The search goes over rectangles because they are the keys and the runs the
  // values.
  std::shared_ptr<ui::Rect> rectOf(const std::shared_ptr<SVTextAndImageView>& view, const std::string& origin) {
    for (const auto& [rect, run] : view->textRunRectDictionary())
      if (run->originString() == origin) return std::make_shared<ui::Rect>(rect);
    return nullptr;
  }

  std::shared_ptr<Bubble> bubble = std::make_shared<Bubble>();
  std::shared_ptr<ui::View> root;
  std::unique_ptr<ui::TouchSimulator> touch;
};

TEST_F(SVTextAndImageViewTest, AnEmoticonBecomesOnePlaceholderAndOneRunThatDrawsItsImage) {
  auto view = makeView(0, "abc/微笑def");
  EXPECT_EQ(view->analyzeText(view->text()), "abc-def");
  EXPECT_EQ(view->analyzedText(), "abc-def");
  ASSERT_EQ(view->textRunArray().size(), 1u);
  auto run = std::dynamic_pointer_cast<SVTextImageRun>(view->textRunArray()[0]);
  ASSERT_TRUE(run);
  // "abc" takes places 0 to 2, so the placeholder stands at 3. Its length is 1 although the token
  // "/微笑" had three characters.
  EXPECT_EQ(run->range(), (rt::Range{3, 1}));
  EXPECT_EQ(run->imageToDraw()->name(), "f000.png");
  EXPECT_EQ(run->originFont(), view->font());
  EXPECT_EQ(run->runSize(), (ui::Size{25, 25}));
}

TEST_F(SVTextAndImageViewTest, TheAnalysisFollowsTheType) {
  struct Case {
    int type;
    std::string analysed;
    std::vector<int> tags;
  };
  // One text holds every kind of token, and the tags tell what was found: 400 an emoticon, 600 a
  // small one, 0 a link, 100 a topic, 300 a numbered gif. They follow the order of the passes, not
  // of the text: type 1 gives {400, 0, 100} although the topic stands before the link. Type 5
  // yields an empty text and no runs.
  const std::string text = "/微笑 #话题# http://a.cn/x /3.gif";
  for (const Case& c : {Case{0, "- #话题# http://a.cn/x /3.gif", {400, 0}},
                        Case{1, "- #话题# http://a.cn/x /3.gif", {400, 0, 100}},
                        Case{2, "- #话题# http://a.cn/x -", {400, 300}},
                        Case{3, "- #话题# http://a.cn/x /3.gif", {600}},
                        Case{5, "", {}}}) {
    SCOPED_TRACE(c.type);
    auto view = makeView(c.type, text);
    EXPECT_EQ(view->analyzeText(text), c.analysed);
    std::vector<int> tags;
    for (const auto& run : view->textRunArray()) tags.push_back(run->tag());
    EXPECT_EQ(tags, c.tags);
  }
  EXPECT_FALSE(makeView(3, text)->isUserInteractionEnabled());
  EXPECT_TRUE(makeView(1, text)->isUserInteractionEnabled());
}

TEST_F(SVTextAndImageViewTest, MeasuredSizesAreWholePointsWithTheirMargins) {
  auto view = makeView(0, "hello");
  view->setIsAlreadyAnalyzed(false);
  const ui::Font font = view->font();
  const double width = ui::TextMetrics::widthOfText("hello", font);
  const double line = ui::TextMetrics::lineHeight(font);
  const ui::Size size = view->getSizeWithSize({200, std::numeric_limits<double>::max()});
  // One point is added to the width and five to the height before rounding down. A text 33.4 wide
  // on a line of 17.9 measures 34 by 22.
  EXPECT_EQ(size, (ui::Size{std::floor(width + 1), std::floor(line + 5)}));

  auto [analysed, measured] =
      makeView(0, "ab/微笑")->getSizeAndAnalyzedTextWith({200, std::numeric_limits<double>::max()});
  EXPECT_EQ(analysed, "ab-");
  // The emoticon counts with its 25 points, not with the width of the "-" that stands for it: if
  // "ab" were 16.7 wide, the result would be floor(42.7) = 42.
  EXPECT_EQ(measured.width, std::floor(ui::TextMetrics::widthOfText("ab", font) + 25 + 1));

  // A long text wraps at the width and grows by whole lines with their spacing.
  auto longView = makeView(0, std::string(80, 'm'));
  rt::Range fit;
  const ui::Size wrapped = longView->sizeConstrainedToSize({100, std::numeric_limits<double>::max()}, &fit);
  // The limit of 100 plus the added point of width.
  EXPECT_LE(wrapped.width, 101);
  EXPECT_GT(wrapped.height, 2 * line);
  EXPECT_EQ(wrapped.height, std::floor(wrapped.height));
  EXPECT_EQ(fit, (rt::Range{0, 80}));
  // With the height of a single line the text no longer fits, and `fit` tells how much of it did.
  longView->sizeConstrainedToSize({100, line}, &fit);
  EXPECT_LT(fit.length, 80u);
}

TEST_F(SVTextAndImageViewTest, TappingALinkReportsItAndPlainTextReportsNothing) {
  auto view = makeView(0, "see http://a.cn/x now");
  draw(view);
  auto link = rectOf(view, "http://a.cn/x");
  ASSERT_TRUE(link);
  // The link is blue and underlined in the string the draw built.
  const auto attributes = view->attributeString()->attributesAtIndex(5);
  // Index 5 lies inside the link, which starts at 4, after "see ".
  EXPECT_EQ(attributes.color, ui::Color::blue());
  EXPECT_EQ(attributes.underline, ui::UnderlineStyle::Single);
  tapIn(view, *link);
  EXPECT_EQ(bubble->tapped, (std::vector<std::string>{"http://a.cn/x"}));
  touch->tap({view->frame().origin.x + 3, view->frame().origin.y + 5});  // "see"
  EXPECT_EQ(bubble->tapped.size(), 1u);
}

TEST_F(SVTextAndImageViewTest, TopicsAreColouredAndTappableOnlyInTypeOne) {
  auto topical = makeView(1, "go #校园# now");
  draw(topical);
  auto topic = rectOf(topical, "#校园#");
  ASSERT_TRUE(topic);
  // "go " fills places 0 to 2, so index 4 is the first character after the opening "#".
  EXPECT_EQ(topical->attributeString()->attributesAtIndex(4).color, ui::Color::rgb255(122, 145, 197));
  tapIn(topical, *topic);
  EXPECT_EQ(bubble->tapped, (std::vector<std::string>{"#校园#"}));

  auto plain = makeView(0, "go #校园# now");
  draw(plain);
  // In type 0 the same text yields no rectangle, so there is nothing to tap.
  EXPECT_TRUE(plain->textRunRectDictionary().empty());
}

TEST_F(SVTextAndImageViewTest, WithTheEditMenuUpATapOnlyHidesIt) {
  auto view = makeView(0, "http://a.cn/x");
  draw(view);
  auto& menu = ui::MenuController::sharedMenuController();
  // A long-pressed bubble: first responder, offering copy.
  auto pressed = ui::View::make<CopyingBubble>({0, 300, 200, 40});
  root->addSubview(pressed);
  ASSERT_TRUE(pressed->becomeFirstResponder());
  menu.setTargetRect(view->bounds(), view);
  menu.setMenuVisible(true);
  // Without a visible menu the tap below would be an ordinary link tap and prove nothing.
  ASSERT_TRUE(menu.isMenuVisible());
  tapIn(view, *rectOf(view, "http://a.cn/x"));
  EXPECT_FALSE(menu.isMenuVisible());
  EXPECT_TRUE(bubble->tapped.empty());
}

TEST_F(SVTextAndImageViewTest, AFlaggedViewShowsNewTextAtTheNextDrawAndAnUnmeasuredPlainViewDrawsNothing) {
  auto view = makeView(0, "http://a.cn/x");
  draw(view);
  // The same view is drawn twice, so the second draw has to analyse the new text and also drop the
  // rectangles of the old one.
  view->setText("www.b.org");
  draw(view);
  EXPECT_TRUE(rectOf(view, "www.b.org"));
  EXPECT_FALSE(rectOf(view, "http://a.cn/x"));

  auto plain = makeView(0, "http://a.cn/x");
  plain->setIsAlreadyAnalyzed(false);
  draw(plain);
  EXPECT_FALSE(plain->attributeString());
  EXPECT_TRUE(plain->textRunRectDictionary().empty());
  // Measuring does the analysis that the cleared flag held back, so the next draw finds the link.
  plain->getSizeWithSize({200, 1000});
  draw(plain);
  EXPECT_TRUE(rectOf(plain, "http://a.cn/x"));
}

TEST_F(SVTextAndImageViewTest, AnEmoticonIsDrawnInPlace) {
  auto view = makeView(3, "/微笑");
  view->setBackgroundColor(ui::Color::whiteColor());
  // At scale 1 a pixel is a point, so the 22 by 22 pixels searched below cover the emoticon's box
  // with two to spare. Both views have the same white background, which leaves the emoticon as the
  // one source of a difference.
  auto picture = ui::ScreenRenderer::render(*view, 1);
  ASSERT_TRUE(picture.ok());
  auto blank = makeView(3, "");
  blank->setBackgroundColor(ui::Color::whiteColor());
  auto empty = ui::ScreenRenderer::render(*blank, 1);
  ASSERT_TRUE(empty.ok());
  // Some pixel of the 20-point emoticon's box differs from a blank view.
  bool differs = false;
  for (int y = 0; y < 22 && !differs; ++y)
    for (int x = 0; x < 22 && !differs; ++x)
      differs = !((*picture)->pixelAt(x, y) == (*empty)->pixelAt(x, y));
  EXPECT_TRUE(differs);
  EXPECT_TRUE(view->textRunRectDictionary().empty()) << "small emoticons are not tappable";
}

}  // namespace
