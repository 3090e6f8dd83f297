/*
 * Plays a small handmade track in the replay view and works its buttons, bars and volume slider
 * through simulated touches. Replay is spread over the board's worker queue and the main run loop,
 * and time comes from a manual clock. A test therefore moves the clock, waits for the worker and
 * then drains the main loop before it looks at the view. Checks made without those steps would
 * depend on thread timing.
 */
#include "drawing/preview/TskPreviewView.h"

#include <gtest/gtest.h>

#include <chrono>

#include "drawing/board/DrawingBoard.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Screen.h"
#include "platform/ui/views/Slider.h"
#include "platform/ui/views/Window.h"
#include "tests/drawing/board/TrackPackageFixture.h"

namespace {

using namespace std::chrono_literals;
using namespace track_fixture;

// The replay view over a screen of a navigation stack whose bar the opener
// hid, as the favourites show it.
class TskPreviewViewTest : public ::testing::Test {
 protected:
  // The clock is made manual before the view exists, so that time moves only when a test advances
  // it.
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    under = ui::ViewController::make<ui::ViewController>();
    navigation = ui::NavigationController::create(under);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    navigation->setNavigationBarHidden(true, false);
    touch = std::make_unique<ui::TouchSimulator>(window);

    view = ui::View::make<TskPreviewView>(ui::Screen::mainScreen().bounds());
    // The path given here is not the one replayed: after the preview() call below, svdtFilename()
    // ends with the name of the package written there.
    view->initWithBool(true, "/some/path", "", -1);
    under->view()->addSubview(view);
    // Ten pen nodes over 200 ms make a replay of about ten ticks of 20 ms, long enough to pause in
    // the middle. Without voiceSeconds the package has no mp3.
    Package package;
    package.nodes = pens(10);
    package.lengthMs = 200;
    view->preview(package.write("favourite.svpk"));
    // The empty block makes the test wait until the worker has reached it, behind the work queued
    // earlier. The board may have no queue, hence the check.
    if (auto queue = view->board().workerQueue()) queue->sync([] {});
  }
  // The board's thread is released while the view still exists, and the last drain runs what was
  // already posted to the main loop, so it does not spill into the next test.
  void TearDown() override {
    if (view) view->board().releaseCapturePointAndDrawLineThread();
    view.reset();
    rt::RunLoop::main().drain();
  }
  // The order matters: the clock makes work due, the worker does it, and the drain then runs
  // whatever the worker posted to the main loop.
  void tick() {
    rt::Clock::shared().advance(20ms);
    if (auto queue = view->board().workerQueue()) queue->sync([] {});
    rt::RunLoop::main().drain();
  }
  // Gives up after 200 ticks, which is 4 seconds of clock time against a track of 200 ms, so a
  // replay that hangs fails the test instead of blocking it.
  bool runToTheEnd() {
    for (int i = 0; i < 200; ++i) {
      tick();
      if (view->board().bPreviewFinish()) {
        rt::RunLoop::main().drain();
        return true;
      }
    }
    return false;
  }
  void tap(const std::shared_ptr<ui::View>& target) {
    touch->tapView(target);
    rt::RunLoop::main().drain();
  }

  std::shared_ptr<ui::ViewController> under;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::TouchSimulator> touch;
  std::shared_ptr<TskPreviewView> view;
};

TEST_F(TskPreviewViewTest, PlaysPausesAndRestartsAfterTheEnd) {
  ASSERT_TRUE(view->svdtFilename().has_value());
  EXPECT_TRUE(view->svdtFilename()->ends_with("favourite.svpk"));
  // The play button is selected while the replay stands still and not selected while it runs.
  EXPECT_FALSE(view->btnPlay()->isSelected());
  EXPECT_TRUE(view->board().bPreview());

  // Twice during the replay: paused where it stood, then on again.
  tick();
  tap(view->btnPlay());
  EXPECT_TRUE(view->btnPlay()->isSelected());
  EXPECT_FALSE(view->board().bPreview());
  tap(view->btnPlay());
  EXPECT_FALSE(view->btnPlay()->isSelected());
  EXPECT_TRUE(view->board().bPreview());

  ASSERT_TRUE(runToTheEnd());
  EXPECT_TRUE(view->btnPlay()->isSelected()) << "the end turns the button";
  EXPECT_EQ(view->durationLabel()->text(), view->curTimeLabel()->text());

  // After the end, play starts again from the first node.
  tap(view->btnPlay());
  // The worker is awaited without moving the clock, so the restarted replay cannot reach its end
  // again before the next checks.
  if (auto queue = view->board().workerQueue()) queue->sync([] {});
  EXPECT_FALSE(view->btnPlay()->isSelected());
  EXPECT_FALSE(view->board().bPreviewFinish());
  EXPECT_TRUE(view->board().bPreview());
  EXPECT_TRUE(runToTheEnd());
}

TEST_F(TskPreviewViewTest, ATapOnThePictureHidesTheBarsAndATapOnABarDoesNot) {
  const double top = view->viewTop()->frame().origin.y;
  const double bottom = view->viewBottom()->frame().origin.y;
  EXPECT_EQ(top, 20);

  touch->tap(ui::Point{160, 300});
  // Moving the bars takes clock time, so the frames are read only after the clock has passed 400
  // ms in one step.
  rt::Clock::shared().advance(400ms);
  rt::RunLoop::main().drain();
  // The top bar moves up by 65, from 20 to -45, and the bottom bar moves down by 50. The second
  // tap must bring both back to exactly where they began.
  EXPECT_EQ(view->viewTop()->frame().origin.y, top - 65);
  EXPECT_EQ(view->viewBottom()->frame().origin.y, bottom + 50);

  touch->tap(ui::Point{160, 300});
  rt::Clock::shared().advance(400ms);
  rt::RunLoop::main().drain();
  EXPECT_EQ(view->viewTop()->frame().origin.y, top);
  EXPECT_EQ(view->viewBottom()->frame().origin.y, bottom);

  // A tap on the bottom bar (beside its buttons) keeps the bars.
  touch->tap(ui::Point{60, view->viewBottom()->frame().origin.y + 30});
  rt::Clock::shared().advance(400ms);
  rt::RunLoop::main().drain();
  EXPECT_EQ(view->viewTop()->frame().origin.y, top);
}

TEST_F(TskPreviewViewTest, TheVolumeSliderSetsTheVolumeAndShowsTheMutedIcons) {
  EXPECT_TRUE(view->voiceImageView()->isHidden());
  const auto normal = view->btnVolume()->imageForState(ui::ControlStateNormal);
  tap(view->btnVolume());
  EXPECT_FALSE(view->voiceImageView()->isHidden());

  // Setting the value in code does not stand for a user's drag, so the two events are sent by
  // hand: the change, then the release. After them the slider's panel is hidden again.
  view->sliderVolume()->setValue(0);
  view->sliderVolume()->sendActionsForControlEvents(ui::ControlEventValueChanged);
  view->sliderVolume()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_TRUE(view->voiceImageView()->isHidden());
  EXPECT_NE(view->btnVolume()->imageForState(ui::ControlStateNormal), normal);

  // Any volume above zero must bring back the very image the button had at the start.
  view->sliderVolume()->setValue(0.7);
  view->sliderVolume()->sendActionsForControlEvents(ui::ControlEventValueChanged);
  view->sliderVolume()->sendActionsForControlEvents(ui::ControlEventTouchUpInside);
  EXPECT_EQ(view->btnVolume()->imageForState(ui::ControlStateNormal), normal);
}

TEST_F(TskPreviewViewTest, TheAnswerButtonStaysHiddenAndBackRestoresTheBarBeneath) {
  EXPECT_TRUE(view->answerButton()->isHidden());
  view->showAnswerButton();
  EXPECT_FALSE(view->answerButton()->isHidden());
  // The view finds its controller through the view it was added to, so the answer is the screen
  // beneath and not the navigation stack.
  EXPECT_EQ(view->viewController(), under);

  auto snapshot = view->saveBackgroundImage();
  ASSERT_NE(snapshot, nullptr);
  // The snapshot is measured in pixels and the bounds in points: a board 320 points wide at scale
  // 2 gives 640.
  EXPECT_EQ(snapshot->pixelWidth(),
            static_cast<int>(view->board().bounds().size.width * ui::Screen::mainScreen().scale()));
  EXPECT_TRUE(std::filesystem::exists(rt::Home::shared().root() / "tmp" / "track.jpg"));

  EXPECT_TRUE(navigation->isNavigationBarHidden());
  tap(view->backButton());
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  // Back removes the view from the screen, but the fixture still holds it, so its state can be
  // read afterwards.
  EXPECT_EQ(view->superview(), nullptr);
  EXPECT_FALSE(view->board().bPreview());
}

}  // namespace
