/*
 * Checks where a scroll view comes to rest after drags, animated moves, paging, zooming and a
 * status bar tap, and which delegate calls it makes on the way. The fixture's delegate writes each
 * call down with the vertical offset at that moment, so one list proves both order and position.
 * Tests act through the simulate methods or through begin, drag and end steps, then compare
 * offsets. Animated scrolling alone needs the main run loop drained before its end is reported.
 */
#include "platform/ui/scroll/ScrollView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"

namespace ui {
namespace {

// Records the delegate calls with the offset at the moment of each.
struct ScrollRecordingDelegate : ScrollViewDelegate {
  std::vector<std::string> calls;
  // Null means there is nothing to zoom, and the scroll view then keeps its scale at 1.
  std::shared_ptr<View> zoomView;
  // Runs inside the didEndDragging call, before the content settles, so a test can change the
  // insets at the moment that decides the resting place.
  std::function<void(ScrollView&)> onEndDragging;

  void note(const std::string& what, ScrollView& s) {
    // The offset is cut to a whole number, giving entries such as "didScroll@-60".
    calls.push_back(what + "@" + std::to_string(static_cast<int>(s.contentOffset().y)));
  }
  void scrollViewDidScroll(ScrollView& s) override { note("didScroll", s); }
  void scrollViewWillBeginDragging(ScrollView& s) override { note("willBeginDragging", s); }
  // The target may be changed through the reference; here it is only read, so the scroll view's
  // own choice stands.
  void scrollViewWillEndDragging(ScrollView& s, Point, Point& target) override {
    note("willEndDragging->" + std::to_string(static_cast<int>(target.y)), s);
  }
  void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override {
    note(decelerate ? "didEndDragging(decelerate)" : "didEndDragging", s);
    if (onEndDragging) onEndDragging(s);
  }
  void scrollViewWillBeginDecelerating(ScrollView& s) override { note("willBeginDecelerating", s); }
  void scrollViewDidEndDecelerating(ScrollView& s) override { note("didEndDecelerating", s); }
  void scrollViewDidEndScrollingAnimation(ScrollView& s) override { note("didEndScrollingAnimation", s); }
  std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
  void scrollViewDidZoom(ScrollView& s) override { note("didZoom", s); }
};

struct ScrollFixture : ::testing::Test {
  std::shared_ptr<ScrollView> scroll = View::make<ScrollView>(RectMake(0, 0, 320, 400));
  std::shared_ptr<ScrollRecordingDelegate> delegate = std::make_shared<ScrollRecordingDelegate>();

  void SetUp() override {
    scroll->setContentSize({320, 1000});
    scroll->setDelegate(delegate);
  }
};

TEST_F(ScrollFixture, DragPastTheTopBouncesBackWithThePlatformsCallOrder) {
  ASSERT_TRUE(scroll->simulateDrag({0, 60}));
  // The target of 0 is known while the content is still at -60. Deceleration then shows up as a
  // single didScroll to that target, between its begin and end calls.
  EXPECT_EQ(delegate->calls, (std::vector<std::string>{
                                 "willBeginDragging@0",
                                 "didScroll@-60",
                                 "willEndDragging->0@-60",
                                 "didEndDragging(decelerate)@-60",
                                 "willBeginDecelerating@-60",
                                 "didScroll@0",
                                 "didEndDecelerating@0",
                             }));
  EXPECT_FALSE(scroll->isDragging());
  EXPECT_FALSE(scroll->isDecelerating());
}

TEST_F(ScrollFixture, DragWithinTheContentRestsWhereReleased) {
  ASSERT_TRUE(scroll->simulateDrag({0, -250}));
  EXPECT_EQ(scroll->contentOffset(), PointMake(0, 250));
  EXPECT_EQ(delegate->calls.back(), "didEndDragging@250") << "no deceleration without a bounce";
}

TEST_F(ScrollFixture, InsetsSetWhileReleasingDecideWhereTheContentRests) {
  // A refresh header keeps its spinner in view by adding a top inset as the
  // finger lifts.
  delegate->onEndDragging = [](ScrollView& s) { s.setContentInset({44, 0, 0, 0}); };
  // The content is released at -80 and settles at -44, the negative top inset. A resting place
  // worked out before the didEndDragging call would have been 0.
  scroll->simulateDrag({0, 80});
  EXPECT_EQ(scroll->contentOffset(), PointMake(0, -44));
}

TEST_F(ScrollFixture, WithoutBouncingTheContentStopsAtItsEdges) {
  scroll->setBounces(false);
  scroll->simulateDrag({0, 60});
  EXPECT_EQ(scroll->contentOffset(), PointMake(0, 0));
  // Asks for far more than there is: the offset stops at content height less view height, 1000 -
  // 400 = 600.
  scroll->simulateDrag({0, -5000});
  EXPECT_EQ(scroll->contentOffset(), PointMake(0, 600));
}

TEST_F(ScrollFixture, DisabledScrollingRefusesDrags) {
  scroll->setScrollEnabled(false);
  EXPECT_FALSE(scroll->simulateDrag({0, -100}));
  EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(ScrollFixture, ShortContentOnlyMovesWhenItAlwaysBounces) {
  // 100 points of content in a 400 point view leave no scroll range, so movement can only come
  // from bouncing.
  scroll->setContentSize({320, 100});
  scroll->beginDragging();
  scroll->dragBy({0, -50});
  EXPECT_EQ(scroll->contentOffset().y, 0);
  scroll->endDragging();

  scroll->setAlwaysBounceVertical(true);
  scroll->beginDragging();
  scroll->dragBy({0, -50});
  EXPECT_EQ(scroll->contentOffset().y, 50) << "dragged while the finger is down";
  scroll->endDragging();
  EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(ScrollFixture, AnimatedScrollReportsItsEndOnTheNextTurn) {
  // Even with animation the offset changes at once and didScroll is sent right away; only the end
  // report waits for the run loop.
  scroll->setContentOffset({0, 120}, true);
  EXPECT_EQ(scroll->contentOffset(), PointMake(0, 120));
  EXPECT_EQ(delegate->calls, std::vector<std::string>{"didScroll@120"});
  rt::RunLoop::main().drain();
  EXPECT_EQ(delegate->calls.back(), "didEndScrollingAnimation@120");

  delegate->calls.clear();
  // The offset is already 120, so neither didScroll nor an end report follows. Code that waits for
  // the end callback gets none in this case.
  scroll->setContentOffset({0, 120}, true);
  rt::RunLoop::main().drain();
  EXPECT_TRUE(delegate->calls.empty()) << "no movement, nothing to report";
}

TEST(ScrollViewPaging, ComesToRestOnAPageAtMostOneFromTheStart) {
  struct Case {
    double start;
    double drag;       // finger movement in x
    double velocity;   // in offset terms
    double expected;
  };
  // Pages are 320 wide, so the halfway mark is 160. A drag of -200 leaves the offset at 200 and
  // rounds up to 320, while -10 leaves it at 10 and needs the velocity to get there. From 0, a
  // drag of -700 is held to one page, and from 640 nothing lies beyond 960 - 320 = 640.
  const Case cases[] = {
      {0, -100, 0, 0},        // less than half a page: back
      {0, -200, 0, 320},      // more than half: next page
      {0, -10, 1, 320},       // a flick forward
      {320, 10, -1, 0},       // a flick back
      {0, -700, 0, 320},      // never more than one page
      {640, -300, 0, 640},    // the last page holds
      {0, 200, 0, 0},         // before the first page
  };
  for (const auto& c : cases) {
    // A new view for each case keeps one case's resting page from becoming the next one's start.
    auto scroll = View::make<ScrollView>(RectMake(0, 0, 320, 480));
    scroll->setContentSize({960, 480});
    scroll->setPagingEnabled(true);
    scroll->setContentOffset({c.start, 0});
    // Drag and velocity have opposite signs for the same motion: a finger moving left raises the
    // offset.
    scroll->simulateDrag({c.drag, 0}, {c.velocity, 0});
    EXPECT_EQ(scroll->contentOffset().x, c.expected)
        << "start " << c.start << " drag " << c.drag << " velocity " << c.velocity;
  }
}

TEST_F(ScrollFixture, ZoomScaleIsClampedAndScalesTheZoomView) {
  scroll->setMinimumZoomScale(1);
  scroll->setMaximumZoomScale(3);
  // 2 lies within the limits, so the missing zoom view is the only reason the scale stays at 1.
  scroll->setZoomScale(2);
  EXPECT_EQ(scroll->zoomScale(), 1) << "no view for zooming, no zoom";

  delegate->zoomView = View::create(RectMake(0, 0, 320, 400));
  scroll->addSubview(delegate->zoomView);
  // Pairs of requested and resulting scale: 0.5 is raised to the minimum 1 and 5 is cut to the
  // maximum 3. At 3 both the zoom view and the content measure 960 by 1200.
  const std::pair<double, double> cases[] = {{2, 2}, {0.5, 1}, {5, 3}, {2.5, 2.5}};
  for (auto [asked, expected] : cases) {
    scroll->setZoomScale(asked);
    EXPECT_EQ(scroll->zoomScale(), expected) << "asked " << asked;
    EXPECT_EQ(delegate->zoomView->frame(), RectMake(0, 0, 320 * expected, 400 * expected));
    EXPECT_EQ(scroll->contentSize(), SizeMake(320 * expected, 400 * expected));
  }
  // A match at position 0 means the entry starts with "didZoom"; the offset after it is left open.
  EXPECT_EQ(delegate->calls.back().rfind("didZoom", 0), 0u);
}

TEST_F(ScrollFixture, PinchKeepsWithinLimitsAndZoomToRectCentresTheRect) {
  delegate->zoomView = View::create(RectMake(0, 0, 320, 400));
  scroll->addSubview(delegate->zoomView);
  scroll->setMaximumZoomScale(4);
  ASSERT_TRUE(scroll->simulatePinch(10));
  EXPECT_EQ(scroll->zoomScale(), 4);
  // The pinch multiplies the current scale: 4 * 0.1 gives 0.4, which is raised to the minimum of
  // 1. This test never sets a minimum, so 1 is the default.
  ASSERT_TRUE(scroll->simulatePinch(0.1));
  EXPECT_EQ(scroll->zoomScale(), 1);

  // The scale follows from 320 / 160 = 2 and 400 / 200 = 2. The rect's origin grows with it, from
  // 100 to 200, and becomes the offset.
  scroll->zoomToRect(RectMake(100, 100, 160, 200), false);
  EXPECT_EQ(scroll->zoomScale(), 2);
  EXPECT_EQ(scroll->contentOffset(), PointMake(200, 200)) << "the rect fills the bounds";
}

TEST_F(ScrollFixture, StatusBarTapScrollsToTheTopUnlessRefused) {
  scroll->setContentOffset({0, 300});
  scroll->setContentInset({20, 0, 0, 0});
  EXPECT_TRUE(scroll->simulateStatusBarTap());
  // The top is the negative inset, not 0, so the content comes to rest below the 20 inset points.
  EXPECT_EQ(scroll->contentOffset(), PointMake(0, -20));
  scroll->setScrollsToTop(false);
  EXPECT_FALSE(scroll->simulateStatusBarTap());
}

}  // namespace
}  // namespace ui
