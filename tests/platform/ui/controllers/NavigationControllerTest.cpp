/*
 * Pushes, pops and swaps controllers on a navigation stack inside a window, and checks the
 * life-cycle calls, parent links, bar contents and frames that follow. The recording controllers
 * write their calls to one shared journal, which a test reads and empties between steps. An
 * animated change alters the stack at once but ends its transition when the main run loop is
 * drained, so tests look both before and after draining. Without animation the whole sequence has
 * happened by the time the call returns.
 */
#include "platform/ui/controllers/NavigationController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/platform/ui/controllers/RecordingController.h"

namespace ui {
namespace {

using namespace testing_controllers;

// Members are initialised in the order they are declared: the journal must come before the
// controllers that write to it, and the root before the navigation controller built on it.
struct NavigationFixture : ::testing::Test {
  Journal journal = newJournal();
  std::shared_ptr<RecordingController> a = RecordingController::make("A", journal);
  std::shared_ptr<RecordingController> b = RecordingController::make("B", journal);
  std::shared_ptr<RecordingController> c = RecordingController::make("C", journal);
  std::shared_ptr<RecordingController> d = RecordingController::make("D", journal);
  std::shared_ptr<NavigationController> nav = NavigationController::create(a);
  std::shared_ptr<Window> window = Window::create();

  void SetUp() override {
    window->setRootViewController(nav);
    window->makeKeyAndVisible();
    // Drops the lines the root wrote while the window came up, so a test sees only what its own
    // steps cause.
    journal->clear();
  }
  // Reading also empties the journal, so each check covers just the calls since the one before.
  Lines take() {
    Lines lines = *journal;
    journal->clear();
    return lines;
  }
};

// SetUp has already cleared the root's first calls from the shared journal, so this test builds
// its own set. The window is never made visible here: setting its root controller is enough to
// bring the appear calls.
TEST_F(NavigationFixture, TheRootAppearsWithTheWindow) {
  auto journal2 = newJournal();
  auto root = RecordingController::make("R", journal2);
  auto window2 = Window::create();
  window2->setRootViewController(NavigationController::create(root));
  EXPECT_EQ(*journal2, (Lines{"R viewDidLoad", "R willAppear", "R didAppear"}));
  EXPECT_TRUE(root->viewIfLoaded()->isDescendantOfView(window2));
}

TEST_F(NavigationFixture, AnimatedPushAndPopMakeTheLifeCycleCallsInOrder) {
  nav->pushViewController(b, true);
  // The "did" calls are still missing because the transition is pending, though the stack below
  // already holds both controllers.
  EXPECT_EQ(take(), (Lines{"B viewDidLoad", "A willDisappear", "B willAppear"}));
  EXPECT_EQ(nav->viewControllers(), (NavigationController::Controllers{a, b}));
  // True only between the push and the end of its transition; the same check after the drain finds
  // it false.
  EXPECT_TRUE(b->isMovingToParentViewController());
  rt::RunLoop::main().drain();
  EXPECT_EQ(take(), (Lines{"A didDisappear", "B didAppear"}));
  EXPECT_FALSE(b->isMovingToParentViewController());
  EXPECT_EQ(b->navigationController(), nav);
  EXPECT_TRUE(b->viewIfLoaded()->isDescendantOfView(nav->view()));
  EXPECT_FALSE(a->viewIfLoaded()->isDescendantOfView(nav->view())) << "the covered view leaves";

  EXPECT_EQ(nav->popViewControllerAnimated(true), b);
  EXPECT_EQ(take(), (Lines{"B willDisappear", "A willAppear"}));
  EXPECT_EQ(nav->viewControllers(), (NavigationController::Controllers{a})) << "the stack changes at once";
  // The popped controller has left the stack but keeps its parent while it is still on its way
  // out. The link is gone after the drain.
  EXPECT_EQ(b->navigationController(), nav) << "until its transition ends";
  EXPECT_TRUE(b->isMovingFromParentViewController());
  rt::RunLoop::main().drain();
  EXPECT_EQ(take(), (Lines{"B didDisappear", "A didAppear"}));
  EXPECT_EQ(b->parentViewController(), nullptr);
  EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr) << "the root stays";
}

TEST_F(NavigationFixture, WithoutAnimationEveryCallHappensAtOnce) {
  nav->pushViewController(b, false);
  EXPECT_EQ(take(), (Lines{"B viewDidLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));
  // A push while an animated transition is pending finishes that one first.
  nav->pushViewController(c, true);
  nav->pushViewController(d, false);
  // There is no drain between the two pushes, yet the "did" calls for C come before D is even
  // loaded: the pending transition is finished before the new one begins.
  EXPECT_EQ(take(), (Lines{"C viewDidLoad", "B willDisappear", "C willAppear", "B didDisappear", "C didAppear",
                           "D viewDidLoad", "C willDisappear", "D willAppear", "C didDisappear", "D didAppear"}));
}

TEST_F(NavigationFixture, PopToRootOnlyTouchesTheTopAndTheRoot) {
  nav->pushViewController(b, false);
  nav->pushViewController(c, false);
  nav->pushViewController(d, false);
  take();
  auto popped = nav->popToRootViewControllerAnimated(true);
  // The popped controllers come back from the lowest to the top one. B and C were covered and did
  // not show, so they get no appearance calls in the journal below.
  EXPECT_EQ(popped, (NavigationController::Controllers{b, c, d}));
  rt::RunLoop::main().drain();
  EXPECT_EQ(take(), (Lines{"D willDisappear", "A willAppear", "D didDisappear", "A didAppear"}));
  EXPECT_EQ(nav->childViewControllers().size(), 1u);
  EXPECT_EQ(nav->navigationBar()->items().size(), 1u);

  // A target outside the stack changes nothing and gives an empty list, as does popping to the
  // root when it is already on top.
  EXPECT_TRUE(nav->popToViewController(b, false).empty()) << "b is no longer in the stack";
  EXPECT_TRUE(nav->popToRootViewControllerAnimated(false).empty());
  // The second push of the same controller is ignored, which leaves the root and b.
  nav->pushViewController(b, false);
  nav->pushViewController(b, false);
  EXPECT_EQ(nav->viewControllers().size(), 2u) << "a controller is pushed once";
}

TEST_F(NavigationFixture, SetViewControllersSwapsTheTop) {
  // The root stays underneath and a new controller lands on top, so the calls are the same as for
  // a push.
  nav->setViewControllers({a, c}, false);
  EXPECT_EQ(take(), (Lines{"C viewDidLoad", "A willDisappear", "C willAppear", "A didDisappear", "C didAppear"}));
  EXPECT_EQ(c->parentViewController(), nav);
  // Nothing of the old stack is kept, so the former root loses its parent, and the bar has to move
  // on to the new top item.
  nav->setViewControllers({b}, false);
  EXPECT_EQ(a->parentViewController(), nullptr);
  EXPECT_EQ(nav->topViewController(), b);
  EXPECT_EQ(nav->navigationBar()->topItem(), b->navigationItem());
}

TEST_F(NavigationFixture, TheBarShowsTheTopItem) {
  a->setTitle("Inbox");
  auto right = BarButtonItem::create("Edit", BarButtonItemStyle::Plain);
  b->navigationItem()->setRightBarButtonItem(right);
  nav->pushViewController(b, false);
  auto bar = nav->navigationBar();
  // The bar starts at 20 and is 44 high, so it ends at 64, the height where content below it
  // begins in the layout test.
  EXPECT_EQ(bar->frame(), RectMake(0, 20, 320, 44));
  EXPECT_EQ(bar->titleLabel()->text(), "B");
  // The title is centred on the whole 320 wide bar, 320 / 2 = 160, although there are buttons at
  // its sides.
  EXPECT_DOUBLE_EQ(bar->titleLabel()->frame().midX(), 160);
  ASSERT_NE(bar->backButton(), nullptr);
  // The back button takes its text from the screen below, while the title in the middle is that of
  // the top screen.
  EXPECT_EQ(bar->backButton()->currentTitle(), "Inbox");
  ASSERT_EQ(bar->rightItemViews().size(), 1u);
  EXPECT_EQ(bar->rightItemViews()[0]->frame().maxX(), 320 - NavigationBar::kEdgeMargin);

  struct Case {
    const char* name;
    std::function<void()> change;
    std::string back;  // empty: no back button
  };
  // The cases build on each other and must keep this order. The fourth needs the left item set by
  // the third, and reads "Back" because the second left the previous screen without a title or a
  // back item. The last shows that hiding wins even while the left item supplements the button.
  const Case cases[] = {
      {"back item of the previous screen", [&] { a->navigationItem()->setBackBarButtonItem(
                                                     BarButtonItem::create("Mail", BarButtonItemStyle::Plain)); },
       "Mail"},
      {"previous screen without a title", [&] {
         a->navigationItem()->setBackBarButtonItem(nullptr);
         a->setTitle("");
       },
       "Back"},
      {"a left item replaces the back button",
       [&] { b->navigationItem()->setLeftBarButtonItem(BarButtonItem::create("Close", BarButtonItemStyle::Plain)); },
       ""},
      {"unless it supplements it", [&] { b->navigationItem()->setLeftItemsSupplementBackButton(true); }, "Back"},
      {"hidden back button", [&] { b->navigationItem()->setHidesBackButton(true); }, ""},
  };
  for (const auto& c : cases) {
    // Nothing asks the bar to update after the change: it must already be right when it is read.
    c.change();
    if (c.back.empty()) {
      EXPECT_EQ(bar->backButton(), nullptr) << c.name;
    } else {
      ASSERT_NE(bar->backButton(), nullptr) << c.name;
      EXPECT_EQ(bar->backButton()->currentTitle(), c.back) << c.name;
    }
  }
  b->setTitle("Renamed");
  EXPECT_EQ(bar->titleLabel()->text(), "Renamed") << "the bar follows its item";
}

TEST_F(NavigationFixture, TheBackButtonAndBarItemsTap) {
  int taps = 0;
  b->navigationItem()->setRightBarButtonItem(
      BarButtonItem::create("Go", BarButtonItemStyle::Done, [&](BarButtonItem&) { ++taps; }));
  nav->pushViewController(b, false);
  // The bar hands out plain views, so the cast also checks that an item with a title is shown as a
  // button.
  auto button = std::dynamic_pointer_cast<Button>(nav->navigationBar()->rightItemViews()[0]);
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->tap());
  EXPECT_TRUE(b->navigationItem()->rightBarButtonItem()->tap());
  // One tap went through the button in the bar and one straight to the item; both run the same
  // action.
  EXPECT_EQ(taps, 2);
  b->navigationItem()->rightBarButtonItem()->setEnabled(false);
  // A disabled item refuses the tap and returns false.
  EXPECT_FALSE(b->navigationItem()->rightBarButtonItem()->tap());

  EXPECT_TRUE(nav->navigationBar()->tapBackButton());
  rt::RunLoop::main().drain();
  EXPECT_EQ(nav->topViewController(), a);
}

TEST_F(NavigationFixture, TheTopViewFillsTheRoomTheBarsLeave) {
  struct Case {
    const char* name;
    RectEdge edges;
    bool barHidden;
    bool toolbarShown;
    Rect frame;
  };
  // The window is 320 by 568. Below the bar 568 - 64 = 504 remain, and a toolbar of 44 leaves 460.
  // With the bar hidden the view gets the full height even though it extends under no edge.
  const Case cases[] = {
      {"under the translucent bar", RectEdgeAll, false, false, RectMake(0, 0, 320, 568)},
      {"below the bar", RectEdgeNone, false, false, RectMake(0, 64, 320, 504)},
      {"bar hidden", RectEdgeNone, true, false, RectMake(0, 0, 320, 568)},
      {"above a toolbar", RectEdgeNone, false, true, RectMake(0, 64, 320, 460)},
  };
  for (const auto& c : cases) {
    // All three settings are made anew for each case, so these cases do not depend on their order.
    // The frame is read without a drain: hiding the bar with animation still sets the final layout
    // at once.
    a->setEdgesForExtendedLayout(c.edges);
    nav->setToolbarHidden(!c.toolbarShown);
    nav->setNavigationBarHidden(c.barHidden, true);
    EXPECT_EQ(a->viewIfLoaded()->frame(), c.frame) << c.name;
    EXPECT_EQ(nav->navigationBar()->isHidden(), c.barHidden) << c.name;
  }
}

// The first call comes during the push and the second only once the transition has ended, hence
// the check on either side of the drain.
TEST_F(NavigationFixture, TheDelegateHearsAroundEachTransition) {
  struct Listener : NavigationControllerDelegate {
    Lines lines;
    void willShowViewController(NavigationController&, const std::shared_ptr<ViewController>& vc, bool) override {
      lines.push_back("willShow " + vc->title());
    }
    void didShowViewController(NavigationController&, const std::shared_ptr<ViewController>& vc, bool) override {
      lines.push_back("didShow " + vc->title());
    }
  };
  auto listener = std::make_shared<Listener>();
  nav->setDelegate(listener);
  nav->pushViewController(b, true);
  EXPECT_EQ(listener->lines, Lines{"willShow B"});
  rt::RunLoop::main().drain();
  EXPECT_EQ(listener->lines, (Lines{"willShow B", "didShow B"}));
}

TEST(NavigationInTabs, PushedScreensCanHideTheTabBar) {
  auto journal = newJournal();
  auto root = RecordingController::make("A", journal);
  auto pushed = RecordingController::make("B", journal);
  // Set before the push, since the push is what reads it; the root does not set it, so the tab bar
  // returns after the pop.
  pushed->setHidesBottomBarWhenPushed(true);
  auto nav = NavigationController::create(root);
  auto tabs = ViewController::make<TabBarController>();
  tabs->setViewControllers({nav, RecordingController::make("Other", journal)});
  auto window = Window::create();
  window->setRootViewController(tabs);

  EXPECT_FALSE(tabs->tabBar()->isHidden());
  root->setEdgesForExtendedLayout(RectEdgeNone);
  // The edges were changed on a controller inside the navigation controller, so the tabs are told
  // to lay out again before the frame is read.
  tabs->layoutSelectedViewController();
  // The tab bar takes 49 of the height: 568 - 49 = 519. While it is hidden, the navigation
  // controller gets the full 568.
  EXPECT_EQ(nav->viewIfLoaded()->frame(), RectMake(0, 0, 320, 519));
  nav->pushViewController(pushed, false);
  EXPECT_TRUE(tabs->tabBar()->isHidden());
  EXPECT_EQ(nav->viewIfLoaded()->frame(), RectMake(0, 0, 320, 568));
  nav->popViewControllerAnimated(false);
  EXPECT_FALSE(tabs->tabBar()->isHidden());
  EXPECT_EQ(nav->viewIfLoaded()->frame(), RectMake(0, 0, 320, 519));
}

}  // namespace
}  // namespace ui
