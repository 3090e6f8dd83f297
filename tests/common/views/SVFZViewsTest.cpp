/*
 * Checks three views on their own: a text view that shows a placeholder and grows with its text, a
 * toolbar that reports its buttons by index, and a loading overlay. The text view goes into a key
 * window and receives typed input, while the other two work on plain views. Small listeners record
 * the delegate calls, and everything else is read from frames, texts and colours.
 */
#include <gtest/gtest.h>

#include <vector>

#include "common/toolbar/SVFZDoneToolbar.h"
#include "common/views/SVFZLoadingCircle.h"
#include "common/views/SVFZTextView.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Window.h"

namespace {

struct FrameListener : SVFZTextViewDelegate {
  void didChangeFrame() override { ++changes; }
  int changes = 0;
};

struct FZBarListener : SVFZToolbarDelegate {
  bool GToolBar(SVFZToolbar&, ui::Button&, int buttonIndex) override {
    taps.push_back(buttonIndex);
    return true;
  }
  std::vector<int> taps;
};

TEST(SVFZViewsTest, TextViewShowsItsPlaceholderWhileEmptyAndGrowsUpTo84Points) {
  auto window = ui::Window::create();
  window->makeKeyAndVisible();
  auto text = ui::View::make<SVFZTextView>({{10, 10}, {200, 30}});
  window->addSubview(text);
  auto listener = std::make_shared<FrameListener>();
  text->setSvDelegate(listener);
  text->setAutoChangeFrame(true);
  text->setPlaceholder("写评论...");
  EXPECT_EQ(text->font(), ui::Font::systemFont(13));
  EXPECT_EQ(text->layer().cornerRadius(), 5);
  // The label keeps 12 points free at the left and 4 at the right (200 - 12 - 184) and fills the
  // height.
  EXPECT_EQ(text->placeHolderLabel()->frame(), (ui::Rect{{12, 0}, {184, 30}}));
  EXPECT_EQ(text->placeHolderLabel()->text(), "写评论...");

  // The typing below goes to the first responder, so without it the rest would mean nothing and
  // the test stops.
  ASSERT_TRUE(text->becomeFirstResponder());
  ASSERT_TRUE(text->typeText("好"));
  EXPECT_EQ(text->placeHolderLabel()->text(), "");
  // One typed character already fits the height to the content and is reported as one change, with
  // the origin left alone.
  EXPECT_EQ(listener->changes, 1);
  EXPECT_EQ(text->frame().origin, (ui::Point{10, 10}));
  EXPECT_EQ(text->frame().size.height, text->contentSize().height);

  // Line by line until the content reaches 84 points; then the frame stays.
  double last = text->frame().size.height;
  // The height of a line depends on the font, so the loop compares with the content height instead
  // of fixed numbers. Below 84 the frame equals the content; from 84 on it keeps an earlier
  // height. If the content went from 70 to 86, for instance, the frame would stay at 70.
  for (int line = 0; line < 10; ++line) {
    text->typeText("\n行");
    const double content = text->contentSize().height;
    if (content < SVFZTextView::kMaxGrowHeight) {
      EXPECT_EQ(text->frame().size.height, content);
      EXPECT_GT(content, last);
    } else {
      EXPECT_LT(text->frame().size.height, SVFZTextView::kMaxGrowHeight);
    }
    last = text->frame().size.height;
  }
  // Also proves that ten lines were enough to reach the limit: had the content stayed below 84,
  // both heights would be equal and this would fail.
  EXPECT_LT(text->frame().size.height, text->contentSize().height) << "the text scrolls once it is tall";

  text->setText("");
  // Called by hand after setText, so what is checked is the placeholder after both calls, not
  // after setText alone.
  text->textChanged();
  EXPECT_EQ(text->placeHolderLabel()->text(), "写评论...");
}

TEST(SVFZViewsTest, DoneToolbarReportsItsButtonsByTagAndHidesItsSubtitle) {
  auto bar = ui::View::make<SVFZDoneToolbar>({{0, 0}, {320, 44}});
  auto listener = std::make_shared<FZBarListener>();
  bar->setDelegate(listener);
  EXPECT_EQ(bar->backgroundColor(), ui::Color::gray());
  EXPECT_EQ(bar->imageView()->frame(), (ui::Rect{{0, 0}, {320, 44}}));
  EXPECT_EQ(bar->titleLabel()->frame(), (ui::Rect{{65, 11}, {190, 22}}));
  EXPECT_EQ(bar->leftButton()->titleForState(ui::ControlStateNormal), "返回");
  EXPECT_EQ(bar->leftButton()->frame(), (ui::Rect{{5, 0}, {44, 44}}));
  EXPECT_EQ(bar->rightButton()->frame(), (ui::Rect{{270, 0}, {44, 44}}));

  // The simulator takes the bar itself as its root, so the taps need no window.
  ui::TouchSimulator touch(bar);
  touch.tapView(bar->leftButton());
  touch.tapView(bar->rightButton());
  EXPECT_EQ(listener->taps, (std::vector<int>{0, 1}));

  bar->setHiddenSubTitleLabel(true);
  EXPECT_EQ(bar->titleLabel()->frame(), (ui::Rect{{65, 11}, {190, 40}}));
  bar->setHiddenSubTitleLabel(false);
  EXPECT_EQ(bar->titleLabel()->frame().size.height, 22);
}

TEST(SVFZViewsTest, LoadingCircleCoversTheViewBelowTheBars) {
  auto host = ui::View::create({{0, 0}, {320, 568}});
  auto circle = ui::ViewController::make<SVFZLoadingCircle>();
  circle->showLoading(host);
  EXPECT_EQ(circle->view()->superview(), host);
  // The top 64 points stay free, which leaves 568 - 64 = 504 for the circle's view.
  EXPECT_EQ(circle->view()->frame(), (ui::Rect{{0, 64}, {320, 504}}));
  // In the circle's coordinates -64 is the top of the host, so the dimmed background covers all
  // 568 points although its parent starts lower.
  EXPECT_EQ(circle->bgView()->frame(), (ui::Rect{{0, -64}, {320, 568}}));
  EXPECT_EQ(circle->bgView()->backgroundColor(), ui::Color::black().withAlpha(0.2));
  ASSERT_NE(circle->indicator(), nullptr);
  EXPECT_TRUE(circle->indicator()->isAnimating());
  EXPECT_EQ(circle->indicator()->activityIndicatorViewStyle(), ui::ActivityIndicatorViewStyle::White);
}

}  // namespace
