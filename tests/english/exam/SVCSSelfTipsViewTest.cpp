/*
 * Shows the exam's alert view and checks its button layout, its reports to the delegate and where
 * it is attached. The cancel button has index 0 and the other titles follow in order. An alert
 * whose delegate is a screen is added to that screen's view, one without a delegate to the key
 * window. A tap reports the index, if there is a delegate, and removes the alert.
 */
#include "english/screens/exam/SVCSSelfTipsView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/ui/controllers/ViewController.h"
#include "tests/english/screens/EnglishScreenTest.h"

namespace {

using english_screen_test::EnglishScreenTest;

// Records the alert's tag with the button index, since one screen may serve several alerts and
// tell them apart by tag.
class TipsScreen : public ui::ViewController, public SVCSSelfTipsViewDelegate {
 public:
  void tipsViewClickedButtonAtIndex(SVCSSelfTipsView& view, long index) override {
    taps.push_back({view.tag(), index});
  }
  std::vector<std::pair<long, long>> taps;
};

using SVCSSelfTipsViewTest = EnglishScreenTest;

TEST_F(SVCSSelfTipsViewTest, ButtonsLieInOneColumnOrTwoByTheirCount) {
  struct Case {
    std::vector<std::string> others;
    double extra;  // panel height less the message's
    std::vector<ui::Rect> frames;  // less the message height in y
  };
  // The button count is the number of other titles plus one. One or three buttons lie in a single
  // column 260 wide, with rows 45 apart: 80, 125, 170. Two or four lie in pairs of 125 with a gap
  // of 10, with rows 40 apart: 80, 120.
  const std::vector<Case> cases = {
      {{}, 130, {ui::RectMake(10, 80, 260, 40)}},
      {{"好"}, 125, {ui::RectMake(10, 80, 125, 40), ui::RectMake(145, 80, 125, 40)}},
      {{"a", "b"}, 220, {ui::RectMake(10, 80, 260, 40), ui::RectMake(10, 125, 260, 40), ui::RectMake(10, 170, 260, 40)}},
      {{"a", "b", "c"},
       165,
       {ui::RectMake(10, 80, 125, 40), ui::RectMake(145, 80, 125, 40), ui::RectMake(10, 120, 125, 40),
        ui::RectMake(145, 120, 125, 40)}},
  };
  for (const Case& c : cases) {
    auto screen = show(ui::ViewController::make<TipsScreen>());
    auto alert = SVCSSelfTipsView::create("提示", "要开始考试吗？", std::static_pointer_cast<SVCSSelfTipsViewDelegate>(screen),
                                          "取消", c.others);
    alert->show();
    ASSERT_EQ(alert->superview(), screen->view());
    // The message's height depends on how its text is measured, so it is read from the label and
    // added to the expected positions rather than written as a number.
    const double m = alert->messageLabel()->frame().size.height;
    EXPECT_GT(m, 0);
    EXPECT_DOUBLE_EQ(alert->panel()->frame().size.height, m + c.extra) << c.others.size();
    ASSERT_EQ(alert->buttons().size(), c.frames.size());
    for (std::size_t i = 0; i < c.frames.size(); ++i) {
      ui::Rect expected = c.frames[i];
      expected.origin.y += m;
      EXPECT_EQ(alert->buttons()[i]->frame(), expected) << c.others.size() << " button " << i;
      EXPECT_EQ(alert->buttons()[i]->tag(), static_cast<long>(i));
    }
    EXPECT_EQ(alert->buttons()[0]->currentTitle(), "取消");
    // Removes this case's screen without an animation, before the next case shows its own.
    navigation->popViewControllerAnimated(false);
  }
}

TEST_F(SVCSSelfTipsViewTest, ATapReportsItsIndexAndClosesTheAlertAndANilDelegateHearsNothing) {
  auto screen = show(ui::ViewController::make<TipsScreen>());
  auto alert = SVCSSelfTipsView::create("提示", "作业还没有完成，确定退出吗？",
                                        std::static_pointer_cast<SVCSSelfTipsViewDelegate>(screen), "取消", {"退出"});
  alert->setTag(10000);
  alert->show();
  touch->tapView(alert->buttons()[1]);
  // Lets work that the tap put on the main loop run before the result is checked.
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->taps, (std::vector<std::pair<long, long>>{{10000, 1}}));
  EXPECT_EQ(alert->superview(), nullptr);

  // The empty delegate must be harmless both when the alert is shown and when its button is
  // tapped.
  auto lonely = SVCSSelfTipsView::create("提示", "提交失败", {}, "确定");
  lonely->show();
  EXPECT_EQ(lonely->superview(), ui::Window::keyWindow());
  touch->tapView(lonely->buttons()[0]);
  rt::RunLoop::main().drain();
  EXPECT_EQ(lonely->superview(), nullptr);
  // The earlier screen still has its one tap, so the second alert did not report to it.
  EXPECT_EQ(screen->taps.size(), 1u);
}

}  // namespace
