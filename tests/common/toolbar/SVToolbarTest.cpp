/*
 * Checks the toolbar views inside a real window with a two-screen navigation stack. The fixture
 * puts one bar into the pushed screen, and the tests either read the frames, colours and texts of
 * its parts or tap it through a touch simulator and look at the button indices the screen
 * collected. The fixture sets no delegate, so a test that needs navigation texts or taps sets one
 * first. The titles given to the two screens are the very strings the bar is expected to show.
 */
#include "common/toolbar/SVToolbar.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "common/toolbar/SVBackToolbar.h"
#include "common/toolbar/SVDoneToolbar.h"
#include "common/toolbar/SVQRToolbar.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Window.h"

namespace {

// A screen that answers its bar's taps.
class ToolbarScreen : public ui::ViewController, public SVToolbarDelegate {
 public:
  // The leading :: is needed because the method bears the name of the type and hides it inside the
  // class.
  bool SVToolbar(::SVToolbar&, ui::Control&, int buttonIndex) override {
    taps.push_back(buttonIndex);
    return true;
  }
  std::vector<int> taps;
};

class SVToolbarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    first = ui::ViewController::make<ToolbarScreen>();
    first->setTitle("通讯录");
    second = ui::ViewController::make<ToolbarScreen>();
    second->setTitle("好友资料");
    navigation = ui::NavigationController::create(first);
    // Pushed without animation, so second is on top with first below it, and first can supply the
    // back text.
    navigation->pushViewController(second, false);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Runs whatever is queued on the main loop by now, so the bar joins a screen that has settled.
    rt::RunLoop::main().drain();
    // The 100 does not turn up in the expected frames below, since those are relative to the bar.
    bar = ui::View::make<SVDoneToolbar>({{0, 100}, {320, 44}});
    second->view()->addSubview(bar);
    touch = std::make_unique<ui::TouchSimulator>(window);
  }
  std::shared_ptr<ToolbarScreen> first;
  std::shared_ptr<ToolbarScreen> second;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<SVDoneToolbar> bar;
  std::unique_ptr<ui::TouchSimulator> touch;
};

TEST_F(SVToolbarTest, BarLaysOutItsPartsAndTakesTitlesFromTheNavigationStack) {
  EXPECT_EQ(bar->subviews().front(), bar->imageView()) << "the background is the first subview";
  EXPECT_EQ(bar->imageView()->frame(), (ui::Rect{{0, 0}, {320, 44}}));
  EXPECT_EQ(bar->imageView()->backgroundColor(), ui::Color::rgb255(28, 33, 45));
  // Centred both ways: 65 + 190 leaves 65 of 320 at the right, and 11 + 22 leaves 11 of 44 below.
  EXPECT_EQ(bar->titleLabel()->frame(), (ui::Rect{{65, 11}, {190, 22}}));
  EXPECT_EQ(bar->titleLabel()->font(), ui::Font::boldSystemFont(20));
  EXPECT_EQ(bar->subTitleLabel()->frame(), (ui::Rect{{65, 24}, {178, 16}}));
  EXPECT_EQ(bar->leftButton()->frame(), (ui::Rect{{5, 11}, {11, 22}}));
  EXPECT_NE(bar->leftButton()->backgroundImageForState(ui::ControlStateNormal), nullptr) << "the arrow from the bundle";
  EXPECT_NE(bar->leftButton()->backgroundImageForState(ui::ControlStateHighlighted), nullptr);
  EXPECT_EQ(bar->leftLabel()->frame(), (ui::Rect{{19, 14}, {120, 16}}));
  EXPECT_EQ(bar->leftTapArea()->frame(), bar->leftLabel()->frame());
  EXPECT_EQ(bar->rightButton()->frame(), (ui::Rect{{271, 4}, {44, 36}}));
  EXPECT_EQ(bar->rightButton()->tag(), 1);
  EXPECT_EQ(bar->rightButton()->titleColorForState(ui::ControlStateNormal), ui::Color::rgb255(33, 92, 155));

  // The screen is both a controller and a toolbar delegate. It is handed over as a controller,
  // which gives the bar its titles, and the bar finds the delegate side by itself.
  bar->setDelegate(std::static_pointer_cast<ui::ViewController>(second));
  EXPECT_EQ(bar->titleLabel()->text(), "好友资料");
  EXPECT_EQ(bar->leftLabel()->text(), "通讯录") << "the back text names the screen below";

  // On the first screen of a stack the back text is the screen's own title.
  auto own = ui::View::make<SVBackToolbar>({{0, 0}, {320, 44}});
  own->setNavtitle(first);
  EXPECT_EQ(own->leftLabel()->text(), "通讯录");
  // Without a stack the back text stays.
  own->setLeftName("返回");
  own->setNavtitle(ui::ViewController::create());
  EXPECT_EQ(own->leftLabel()->text(), "返回");
}

TEST_F(SVToolbarTest, TapsOnArrowBackTextAndRightButtonReachTheDelegateByIndex) {
  bar->setDelegate(std::static_pointer_cast<ui::ViewController>(second));
  touch->tapView(bar->leftButton());
  touch->tapView(bar->leftLabel());
  touch->tapView(bar->rightButton());
  // The arrow and the back text share index 0, while the right button reports 1, the same number
  // as its tag.
  EXPECT_EQ(second->taps, (std::vector<int>{0, 0, 1}));

  bar->setLeftHidden(true);
  // Aims at the tap area, which has the label's frame, so hiding must switch off that view as well
  // as the visible text.
  touch->tapView(bar->leftTapArea());
  EXPECT_EQ(second->taps.size(), 3u) << "a hidden back part takes no taps";

  // A screen that is no toolbar delegate gets nothing, and nothing breaks.
  bar->setDelegate(ui::ViewController::create());
  touch->tapView(bar->rightButton());
  EXPECT_EQ(second->taps.size(), 3u);
}

TEST_F(SVToolbarTest, HidingTheSubtitleMakesTheTitle40High) {
  bar->setHiddenSubTitleLabel(true);
  EXPECT_TRUE(bar->subTitleLabel()->isHidden());
  EXPECT_EQ(bar->titleLabel()->frame(), (ui::Rect{{65, 11}, {190, 40}}));
  bar->setHiddenSubTitleLabel(false);
  EXPECT_EQ(bar->titleLabel()->frame(), (ui::Rect{{65, 11}, {190, 22}}));
}

TEST_F(SVToolbarTest, QRBarSavesInWhiteOnClear) {
  auto qr = ui::View::make<SVQRToolbar>({{0, 0}, {320, 44}});
  EXPECT_EQ(qr->rightButton()->titleForState(ui::ControlStateNormal), "保存");
  EXPECT_EQ(qr->rightButton()->titleColorForState(ui::ControlStateNormal), ui::Color::whiteColor());
  EXPECT_TRUE(qr->rightButton()->backgroundColor().isClear());
}

}  // namespace
