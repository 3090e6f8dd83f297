/*
 * Checks which tab is shown, the order of calls when it changes, and the layout around the bar.
 * The tabs and the delegate write into one journal, so delegate calls can be placed exactly among
 * the life-cycle calls. Selecting by index goes past the delegate, while tapTab() asks it first
 * and tells it afterwards. A switch between plain tabs is complete when the call returns, with no
 * run loop to drain.
 */
#include "platform/ui/controllers/TabBarController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/platform/ui/controllers/RecordingController.h"

namespace ui {
namespace {

using namespace testing_controllers;

// The question is logged before it is answered, so a refused tap still leaves its "shouldSelect"
// line. The journal starts out null and must be set before the first call.
struct Listener : TabBarControllerDelegate {
  Journal journal;
  bool allow = true;
  bool shouldSelectViewController(TabBarController&, const std::shared_ptr<ViewController>& vc) override {
    journal->push_back("shouldSelect " + vc->title());
    return allow;
  }
  void didSelectViewController(TabBarController&, const std::shared_ptr<ViewController>& vc) override {
    journal->push_back("didSelect " + vc->title());
  }
};

struct TabsFixture : ::testing::Test {
  Journal journal = newJournal();
  std::shared_ptr<RecordingController> a = RecordingController::make("A", journal);
  std::shared_ptr<RecordingController> b = RecordingController::make("B", journal);
  std::shared_ptr<RecordingController> c = RecordingController::make("C", journal);
  std::shared_ptr<TabBarController> tabs = ViewController::make<TabBarController>();
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
  std::shared_ptr<Window> window = Window::create();

  // The delegate is in place before the tabs are, yet the first selection is not reported to it:
  // the first test finds only A's life-cycle lines. The journal is left uncleared for that check.
  void SetUp() override {
    listener->journal = journal;
    tabs->setDelegate(listener);
    tabs->setViewControllers({a, b, c});
    window->setRootViewController(tabs);
  }
};

TEST_F(TabsFixture, SelectingATabMakesTheAppearanceCalls) {
  EXPECT_EQ(*journal, (Lines{"A viewDidLoad", "A willAppear", "A didAppear"})) << "only the selected tab loads";
  journal->clear();

  tabs->setSelectedIndex(1);
  EXPECT_EQ(*journal, (Lines{"B viewDidLoad", "A willDisappear", "B willAppear", "A didDisappear", "B didAppear"}));
  EXPECT_EQ(tabs->selectedViewController(), b);
  EXPECT_EQ(tabs->tabBar()->selectedItem(), b->tabBarItem());
  // A keeps its loaded view after the switch; the view has only left the tab controller's
  // hierarchy.
  EXPECT_FALSE(a->viewIfLoaded()->isDescendantOfView(tabs->view()));

  journal->clear();
  EXPECT_TRUE(tabs->tapTab(2));
  EXPECT_EQ(*journal, (Lines{"shouldSelect C", "C viewDidLoad", "B willDisappear", "C willAppear",
                             "B didDisappear", "C didAppear", "didSelect C"}));

  journal->clear();
  listener->allow = false;
  // A refusal comes before anything loads or disappears, so the question is the only line.
  EXPECT_FALSE(tabs->tapTab(0));
  EXPECT_EQ(*journal, Lines{"shouldSelect A"});
  EXPECT_EQ(tabs->selectedIndex(), 2);

  tabs->setSelectedIndex(7);
  EXPECT_EQ(tabs->selectedIndex(), 2) << "out of range changes nothing";
}

TEST_F(TabsFixture, TheTabBarShowsTheItemsAndTheirBadges) {
  auto view = tabs->view();
  ASSERT_EQ(view->subviews().size(), 2u);
  EXPECT_EQ(view->subviews()[1], tabs->tabBar()) << "content first, then the bar";
  auto bar = tabs->tabBar();
  // The bar takes the lowest 49 points: 568 - 49 = 519.
  EXPECT_EQ(bar->frame(), RectMake(0, 519, 320, 49));
  ASSERT_EQ(bar->itemViews().size(), 3u);
  // Three items share 320 points, so the second starts at about 106.67 and is as wide.
  EXPECT_EQ(bar->itemViews()[1]->frame(), RectMake(320.0 / 3, 0, 320.0 / 3, 49));
  EXPECT_EQ(bar->titleLabelForItemAtIndex(2)->text(), "C");

  EXPECT_EQ(bar->badgeLabelForItemAtIndex(1), nullptr);
  // Only the item is changed here; the bar has to pick up the new value from it.
  b->tabBarItem()->setBadgeValue("99+");
  auto badge = bar->badgeLabelForItemAtIndex(1);
  ASSERT_NE(badge, nullptr);
  EXPECT_EQ(badge->text(), "99+");
  b->tabBarItem()->setBadgeValue("");
  EXPECT_EQ(bar->badgeLabelForItemAtIndex(1), nullptr);
}

TEST_F(TabsFixture, TheSelectedViewLeavesRoomForTheBarUnlessItExtendsUnderIt) {
  EXPECT_EQ(a->viewIfLoaded()->frame(), RectMake(0, 0, 320, 568));
  a->setEdgesForExtendedLayout(RectEdgeNone);
  // With the edges cleared, the height drops from 568 to 519, ending where the bar begins.
  tabs->layoutSelectedViewController();
  EXPECT_EQ(a->viewIfLoaded()->frame(), RectMake(0, 0, 320, 519));
}

TEST(TabsWithNavigation, TappingTheSelectedTabAgainPopsToItsRoot) {
  auto journal = newJournal();
  auto root = RecordingController::make("Root", journal);
  auto nav = NavigationController::create(root);
  auto tabs = ViewController::make<TabBarController>();
  tabs->setViewControllers({nav, RecordingController::make("Other", journal)});
  auto window = Window::create();
  window->setRootViewController(tabs);
  // The stack is now two deep inside the tab that is already selected, so the tap has no tab to
  // change and pops instead.
  nav->pushViewController(RecordingController::make("Pushed", journal), false);

  EXPECT_TRUE(tabs->tapTab(0));
  rt::RunLoop::main().drain();
  EXPECT_EQ(nav->viewControllers().size(), 1u);
  EXPECT_EQ(tabs->selectedIndex(), 0);
}

}  // namespace
}  // namespace ui
