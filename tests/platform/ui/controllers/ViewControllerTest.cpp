/*
 * Checks the life of a view controller: loading its view, passing on its title, holding children,
 * presenting and dismissing, and announcing appearances. Recording controllers share one journal
 * per test, so the order of calls across several controllers can be compared exactly. A
 * presentation or dismissal makes its "will" calls at once, and its "did" calls and completion
 * follow when the main run loop is drained. The modal tests therefore look at the journal and the
 * flags before and after a drain.
 */
#include "platform/ui/controllers/ViewController.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/AppearanceObserver.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/controllers/TabBarItem.h"
#include "platform/ui/views/Window.h"
#include "tests/platform/ui/controllers/RecordingController.h"

namespace ui {
namespace {

using namespace testing_controllers;

TEST(ViewControllerView, LoadsOnceOnFirstUse) {
  // Counts the two steps separately, so that a repeat of either one shows. The view made in
  // loadView() has to be handed over through setView().
  struct Custom : ViewController {
    int loads = 0, didLoads = 0;
    void loadView() override {
      ++loads;
      setView(View::create(RectMake(0, 0, 100, 100)));
    }
    void viewDidLoad() override { ++didLoads; }
  };
  auto controller = ViewController::make<Custom>();
  // Neither of these two queries may load the view; view() below is the first call that does.
  EXPECT_FALSE(controller->isViewLoaded());
  EXPECT_EQ(controller->viewIfLoaded(), nullptr);
  auto view = controller->view();
  EXPECT_EQ(controller->view(), view);
  EXPECT_EQ(controller->loads, 1);
  EXPECT_EQ(controller->didLoads, 1);
  EXPECT_EQ(view->ownerController(), controller) << "the view's next responder is its controller";

  auto plain = ViewController::create();
  // Without a loadView() of its own, a controller gets a view of the full 320 by 568 points.
  EXPECT_EQ(plain->view()->frame(), RectMake(0, 0, 320, 568));
}

TEST(ViewControllerTitle, ReachesTheNavigationAndTabBarItems) {
  auto controller = ViewController::create();
  controller->setTitle("消息");
  EXPECT_EQ(controller->navigationItem()->title(), "消息");
  EXPECT_EQ(controller->tabBarItem()->title(), "消息");
  // A second title shows that both items follow later changes and do not just keep the first
  // value.
  controller->setTitle("我");
  EXPECT_EQ(controller->navigationItem()->title(), "我");
  EXPECT_EQ(controller->tabBarItem()->title(), "我");
}

TEST(ViewControllerChildren, ContainmentCallsAndForwardedAppearance) {
  auto journal = newJournal();
  auto parent = RecordingController::make("P", journal);
  auto child = RecordingController::make("C", journal);
  parent->addChildViewController(child);
  EXPECT_EQ(child->parentViewController(), parent);
  // Adding the child linked only the controllers. Its view is placed separately, and
  // didMoveToParentViewController() closes the sequence once both are done.
  parent->view()->addSubview(child->view());
  child->didMoveToParentViewController(parent);

  journal->clear();
  // The arguments are appearing and animated. The child follows the parent within each phase, so
  // the phases interleave. The recording overrides do not call the base class, so the forwarding
  // cannot depend on them doing so.
  parent->beginAppearanceTransition(true, false);
  parent->endAppearanceTransition();
  EXPECT_EQ(*journal, (Lines{"P willAppear", "C willAppear", "P didAppear", "C didAppear"}));

  journal->clear();
  parent->beginAppearanceTransition(true, false);
  EXPECT_TRUE(journal->empty()) << "no call repeats a state already reached";

  // Removal runs the other way round: the child is told of the coming nullptr parent first and is
  // then unlinked.
  child->willMoveToParentViewController(nullptr);
  child->removeFromParentViewController();
  EXPECT_EQ(child->parentViewController(), nullptr);
  EXPECT_TRUE(parent->childViewControllers().empty());
}

struct ModalFixture : ::testing::Test {
  Journal journal = newJournal();
  std::shared_ptr<RecordingController> a = RecordingController::make("A", journal);
  std::shared_ptr<RecordingController> b = RecordingController::make("B", journal);
  std::shared_ptr<Window> window = Window::create();

  // A has loaded and appeared by the time the journal is cleared, so the tests never see a
  // "viewDidLoad" from A.
  void SetUp() override {
    window->setRootViewController(a);
    journal->clear();
  }
};

TEST_F(ModalFixture, PresentAndDismissCompleteOnTheNextTurn) {
  bool presented = false;
  a->presentViewController(b, true, [&] { presented = true; });
  EXPECT_EQ(*journal, (Lines{"B viewDidLoad", "A willDisappear", "B willAppear"}));
  EXPECT_TRUE(b->isBeingPresented());
  EXPECT_FALSE(presented);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(presented);
  EXPECT_EQ(*journal, (Lines{"B viewDidLoad", "A willDisappear", "B willAppear", "A didDisappear",
                             "B didAppear"}));
  EXPECT_EQ(b->presentingViewController(), a);
  EXPECT_EQ(a->presentedViewController(), b);
  // The presented view goes straight into the window and fills it; it is not placed inside A's
  // view.
  EXPECT_EQ(b->viewIfLoaded()->superview(), window);
  EXPECT_EQ(b->viewIfLoaded()->frame(), window->bounds());

  journal->clear();
  bool dismissed = false;
  // B presents nothing itself, so asking B to dismiss takes B away and brings back A, its
  // presenter.
  b->dismissViewControllerAnimated(true, [&] { dismissed = true; });
  EXPECT_EQ(*journal, (Lines{"B willDisappear", "A willAppear"}));
  EXPECT_TRUE(b->isBeingDismissed());
  EXPECT_FALSE(dismissed);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(dismissed);
  EXPECT_EQ(*journal, (Lines{"B willDisappear", "A willAppear", "B didDisappear", "A didAppear"}));
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(b->presentingViewController(), nullptr);
  EXPECT_EQ(b->viewIfLoaded()->superview(), nullptr);
}

TEST_F(ModalFixture, EvenWithoutAnimationTheCompletionWaitsForTheNextTurn) {
  bool done = false;
  a->presentModalViewController(b, false);
  // No drain comes between the two calls, so the dismissal meets a presentation still half done. B
  // has to finish appearing before it may start to disappear, which is why all nine lines come in
  // strict order.
  a->dismissViewControllerAnimated(false, [&] { done = true; });
  EXPECT_FALSE(done);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(done);
  EXPECT_EQ(*journal, (Lines{"B viewDidLoad", "A willDisappear", "B willAppear", "A didDisappear",
                             "B didAppear", "B willDisappear", "A willAppear", "B didDisappear",
                             "A didAppear"}))
      << "the dismissal finished the pending presentation first";
}

TEST_F(ModalFixture, OnePresentationAtATimeFromTheRootOfTheChain) {
  auto c = RecordingController::make("C", journal);
  a->presentViewController(b, false);
  rt::RunLoop::main().drain();
  // A already presents B, so this request is dropped whole: C gets no presenter and its view is
  // never loaded.
  a->presentViewController(c, false);
  EXPECT_EQ(a->presentedViewController(), b);
  EXPECT_EQ(c->presentingViewController(), nullptr);
  EXPECT_FALSE(c->isViewLoaded());

  // A screen inside a navigation controller presents from the navigation controller.
  auto inner = RecordingController::make("Inner", journal);
  auto nav = NavigationController::create(inner);
  b->presentViewController(nav, false);
  rt::RunLoop::main().drain();
  auto sheet = RecordingController::make("Sheet", journal);
  inner->presentViewController(sheet, false);
  rt::RunLoop::main().drain();
  // The chain is now A, B, the navigation controller and the sheet. The container is recorded as
  // the presenter although its inner screen was asked, and that inner screen still reports the
  // sheet as presented.
  EXPECT_EQ(sheet->presentingViewController(), nav);
  EXPECT_EQ(inner->presentedViewController(), sheet);
  EXPECT_EQ(nav->visibleViewController(), sheet);

  // Dismissing from the bottom takes the whole chain away.
  journal->clear();
  a->dismissViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  // Only the top of the chain and A get appearance calls. B and Inner were already covered and had
  // disappeared earlier, so their removal is silent.
  EXPECT_EQ(*journal, (Lines{"Sheet willDisappear", "A willAppear", "Sheet didDisappear", "A didAppear"}));
  EXPECT_EQ(a->presentedViewController(), nullptr);
  EXPECT_EQ(sheet->presentingViewController(), nullptr);
}

// Each controller is announced as it begins to appear, also one pushed and
// popped, or presented and dismissed, before the queue ran.
TEST_F(ModalFixture, TheAppearanceObserverSeesEveryScreenShownHoweverBriefly) {
  std::vector<std::string> appeared;
  // The observer writes into a local list, so it has to be reset before the test returns.
  setAppearanceObserver([&](const ViewController& shown) { appeared.push_back(shown.title()); });
  auto inner = RecordingController::make("Inner", journal);
  auto nav = NavigationController::create(inner);
  a->presentViewController(nav, false);
  rt::RunLoop::main().drain();
  nav->pushViewController(RecordingController::make("Pushed", journal), false);
  // Popped with no drain after the push, so Pushed is on top only for a moment; it still has to be
  // announced.
  nav->popViewControllerAnimated(false);
  inner->presentViewController(b, true);
  b->dismissViewControllerAnimated(true);
  rt::RunLoop::main().drain();
  setAppearanceObserver({});
  // A appears again here, after the reset, so an "A" in the list would mean the observer was still
  // being called.
  a->dismissViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  // In order: presenting the stack gives "" and "Inner", the push "Pushed", the pop "Inner", the
  // presentation "B", and its dismissal "" and "Inner" once more.
  EXPECT_EQ(appeared, (Lines{"", "Inner", "Pushed", "Inner", "B", "", "Inner"}))
      << "the navigation controller (untitled) with its screen, each screen pushed or presented, and each back on "
         "top; none after the reset";
}

}  // namespace
}  // namespace ui
