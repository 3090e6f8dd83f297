/*
 * Checks the page controller through the order of the calls it makes. One object serves as its
 * data source and delegate and shares a journal with the pages it makes, so delegate and
 * life-cycle calls land in a single ordered list. Each test starts with P0 on screen and the
 * journal empty. A change begins inside the call that asks for it, and draining the main run loop
 * delivers the rest, which is why the journal is compared on both sides of a drain.
 */
#include "platform/ui/controllers/PageViewController.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/views/Window.h"
#include "tests/platform/ui/controllers/RecordingController.h"

namespace ui {
namespace {

using namespace testing_controllers;

// Three pages made on demand, kept so that a page is the same object each time.
struct Pages : PageViewControllerDataSource, PageViewControllerDelegate {
  Journal journal = newJournal();
  std::map<int, std::shared_ptr<RecordingController>> made;

  // Outside 0 to 2 the answer is nullptr, which is how both data source methods say there is no
  // neighbour. Inside it, operator[] adds an empty pointer on first use that is then filled, so
  // asking twice for page 1 gives one object and tests may compare pages by pointer.
  std::shared_ptr<RecordingController> page(int i) {
    if (i < 0 || i > 2) return nullptr;
    auto& p = made[i];
    if (!p) p = RecordingController::make("P" + std::to_string(i), journal);
    return p;
  }
  // Reads the index back out of the title, "P2" giving 2. std::stoi throws when no number follows
  // the first character, so this only suits controllers made by page().
  int indexOf(const std::shared_ptr<ViewController>& vc) { return std::stoi(vc->title().substr(1)); }
  std::shared_ptr<ViewController> viewControllerBeforeViewController(
      PageViewController&, const std::shared_ptr<ViewController>& vc) override {
    return page(indexOf(vc) - 1);
  }
  std::shared_ptr<ViewController> viewControllerAfterViewController(
      PageViewController&, const std::shared_ptr<ViewController>& vc) override {
    return page(indexOf(vc) + 1);
  }
  void willTransitionToViewControllers(PageViewController&, const Controllers& pending) override {
    journal->push_back("willTransitionTo " + pending.front()->title());
  }
  void didFinishAnimating(PageViewController&, bool finished, const Controllers& previous, bool completed) override {
    // A flag adds its word only when true. The list of previous pages must not be empty, since its
    // front is read unchecked.
    journal->push_back("didFinishAnimating from " + previous.front()->title() + (finished ? " finished" : "") +
                       (completed ? " completed" : ""));
  }
};

struct PagerFixture : ::testing::Test {
  std::shared_ptr<Pages> pages = std::make_shared<Pages>();
  std::shared_ptr<PageViewController> pager = PageViewController::make(
      PageViewControllerTransitionStyle::Scroll, PageViewControllerNavigationOrientation::Horizontal, {20});
  std::shared_ptr<Window> window = Window::create();

  void SetUp() override {
    pager->setDataSource(pages);
    pager->setDelegate(pages);
    window->setRootViewController(pager);
    // Read straight after the call, so it is true only if the completion ran inside it.
    bool done = false;
    pager->setViewControllers({pages->page(0)}, PageViewControllerNavigationDirection::Forward, false,
                              [&](bool finished) { done = finished; });
    EXPECT_TRUE(done) << "without animation the completion runs at once";
    // Drops the lines of P0's first loading and appearance, so the tests see only their own
    // changes.
    pages->journal->clear();
  }
};

TEST_F(PagerFixture, SwipesMoveBetweenPagesTheDataSourceGives) {
  EXPECT_EQ(pager->interPageSpacing(), 20);
  EXPECT_FALSE(pager->swipeBack()) << "nothing before the first page";
  ASSERT_TRUE(pager->swipeForward());
  EXPECT_EQ(*pages->journal, (Lines{"willTransitionTo P1", "P1 viewDidLoad", "P0 willDisappear", "P1 willAppear"}));
  // The new page is already reported here, although its didAppear is still to come.
  EXPECT_EQ(pager->viewControllers(), PageViewController::Controllers{pages->page(1)});
  rt::RunLoop::main().drain();
  EXPECT_EQ(*pages->journal, (Lines{"willTransitionTo P1", "P1 viewDidLoad", "P0 willDisappear", "P1 willAppear",
                                    "P0 didDisappear", "P1 didAppear",
                                    "didFinishAnimating from P0 finished completed"}));
  // Once the change has finished, the page left behind is no longer a child of the pager.
  EXPECT_EQ(pages->page(0)->parentViewController(), nullptr);
  EXPECT_EQ(pages->page(1)->parentViewController(), pager);
  EXPECT_EQ(pages->page(1)->viewIfLoaded()->frame(), pager->view()->bounds());

  // No drain separates these swipes: P1 goes to P2, the next is refused because page(3) is
  // nullptr, and the last returns to P1. Each therefore starts from the page chosen before it,
  // even while that change is pending.
  ASSERT_TRUE(pager->swipeForward());
  EXPECT_FALSE(pager->swipeForward()) << "nothing after the last page";
  ASSERT_TRUE(pager->swipeBack());
  rt::RunLoop::main().drain();
  EXPECT_EQ(pager->viewControllers().front(), pages->page(1));
  EXPECT_EQ(pager->lastDirection(), PageViewControllerNavigationDirection::Reverse);
}

TEST_F(PagerFixture, AnimatedSetViewControllersCompletesOnTheNextTurn) {
  bool done = false;
  pager->setViewControllers({pages->page(2)}, PageViewControllerNavigationDirection::Reverse, true,
                            [&](bool finished) { done = finished; });
  EXPECT_FALSE(done);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(done);
  EXPECT_EQ(*pages->journal, (Lines{"P2 viewDidLoad", "P0 willDisappear", "P2 willAppear", "P0 didDisappear",
                                    "P2 didAppear"}))
      << "no delegate calls for a programmatic change";
}

}  // namespace
}  // namespace ui
