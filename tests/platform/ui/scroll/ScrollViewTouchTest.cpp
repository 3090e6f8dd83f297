// Scroll views driven by fingers (TouchSimulator) rather than by their drivers.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/gestures/PanGestureRecognizer.h"
#include "platform/ui/gestures/SwipeGestureRecognizer.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/scroll/PullRefreshView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

namespace ui {
namespace {

// Forty rows of 44 points; records the scroll and selection calls in order.
struct TouchModel : TableViewDataSource, TableViewDelegate {
  std::vector<std::string> calls;
  // Kept apart from the call list, because the exact speed depends on the simulated timing and
  // tests compare only its sign.
  std::vector<Point> releaseVelocities;
  // Set only by the refresh test; for the others the forwarding below does nothing.
  std::shared_ptr<PullRefreshView> header;
  int pulls = 0;

  // Read through canEditRowAtIndexPath when the table asks, so a test can switch it after the rows
  // are on screen.
  bool editable = false;

  // 40 rows of 44 points make 1760 points of content; in a table 440 high the last resting offset
  // is 1320.
  int numberOfRowsInSection(TableView&, int) override { return 40; }
  bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return editable; }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
    auto cell = table.dequeueReusableCellWithIdentifier("c");
    // The new cell carries the same identifier the lookup uses; with another one no cell would
    // ever be found for reuse.
    if (!cell) cell = TableViewCell::create(TableViewCellStyle::Default, "c");
    // Set on each request, since a reused cell still shows the text of its former row.
    cell->textLabel()->setText("row " + std::to_string(path.row));
    return cell;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override {
    calls.push_back("select " + std::to_string(path.row));
  }
  void scrollViewWillBeginDragging(ScrollView&) override { calls.push_back("begin"); }
  void scrollViewDidScroll(ScrollView& s) override {
    // Scrolling is forwarded but not recorded, so the expected lists do not depend on how many
    // moves a pan is split into.
    if (header) header->refreshScrollViewDidScroll(s);
  }
  void scrollViewWillEndDragging(ScrollView&, Point velocity, Point&) override {
    calls.push_back("willEnd");
    releaseVelocities.push_back(velocity);
  }
  void scrollViewDidEndDragging(ScrollView& s, bool) override {
    calls.push_back("didEnd");
    // The header needs the release as well as the scrolling: it decides here whether the pull
    // counts.
    if (header) header->refreshScrollViewDidEndDragging(s);
  }
};

struct PullDelegate : PullRefreshViewDelegate {
  int pulls = 0;
  void refreshDidTrigger(PullRefreshView&, PullRefreshDirection) override { ++pulls; }
  // Never busy, so a missing pull in the test can only mean that the drag was too short.
  bool refreshIsLoading(PullRefreshView&) override { return false; }
};

struct ScrollTouchFixture : ::testing::Test {
  std::shared_ptr<Window> window = Window::create();
  // The table starts 20 points down the window, so window points and table points differ by that
  // much.
  std::shared_ptr<TableView> table = TableView::create(RectMake(0, 20, 320, 440), TableViewStyle::Plain);
  std::shared_ptr<TouchModel> model = std::make_shared<TouchModel>();
  // Declared after the window because members are initialised in order and the simulator takes the
  // window.
  TouchSimulator touch{window};

  void SetUp() override {
    window->makeKeyAndVisible();
    table->setDataSource(model);
    table->setDelegate(model);
    window->addSubview(table);
    // Builds the visible cells now; rowCentre looks cells up and needs them to exist.
    table->layoutIfNeeded();
  }
  // The window point of the middle of a row's cell.
  Point rowCentre(int row) { return TouchSimulator::centerOf(table->cellForRowAtIndexPath({0, row})); }
};

TEST_F(ScrollTouchFixture, AVerticalPanScrollsTheTableByTheFingersTravelAndATapSelects) {
  const Point from = rowCentre(5);
  touch.pan(from, {from.x, from.y - 150});
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 150) << "one to one, the threshold included";
  EXPECT_DOUBLE_EQ(table->contentOffset().x, 0) << "a vertical table never moves sideways";
  EXPECT_EQ(model->calls, (std::vector<std::string>{"begin", "willEnd", "didEnd"}))
      << "the pan is a drag, not a tap on row 5";
  ASSERT_EQ(model->releaseVelocities.size(), 1u);
  EXPECT_GT(model->releaseVelocities[0].y, 0) << "finger up means content towards its end";
  EXPECT_FALSE(table->isDragging());

  // Dragged past the end: the content comes back within it on release.
  touch.pan(from, {from.x, from.y - 2000}, 20);
  EXPECT_DOUBLE_EQ(table->contentOffset().y, table->maximumContentOffset().y);

  model->calls.clear();
  // Back to the top before rowCentre is asked, as rows 3 and 7 have to be on screen again to be
  // tapped.
  table->setContentOffset({0, 0});
  touch.tap(rowCentre(3));
  touch.pause(1);
  // A finger that wobbles less than the pan's threshold is still a tap.
  const Point c = rowCentre(7);
  touch.touchDown(c);
  // 3 across and 4 down is 5 points of travel.
  touch.moveTo({c.x + 3, c.y + 4});
  touch.touchesUp();
  EXPECT_EQ(model->calls, (std::vector<std::string>{"select 3", "select 7"}));
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);

  // Down on one row, up on another after a drag: a scroll, no selection.
  model->calls.clear();
  // The finger moves four rows, 176 points, downwards from the top, so the table is dragged past
  // its edge.
  touch.pan(rowCentre(2), rowCentre(6));
  EXPECT_EQ(model->calls.front(), "begin");
  EXPECT_EQ(std::count(model->calls.begin(), model->calls.end(), "select 2"), 0);
}

TEST_F(ScrollTouchFixture, AButtonInACellKeepsItsTapAndLosesItsTouchToADrag) {
  auto cell = table->cellForRowAtIndexPath({0, 2});
  auto button = Button::buttonWithType(ButtonType::Custom);
  // The button covers only the right part of the row and lies inside its 44 points, so its centre
  // hits the button and not the bare cell.
  button->setFrame(RectMake(200, 0, 100, 40));
  int taps = 0, cancels = 0;
  button->addTarget(this, [&](Control&) { ++taps; }, ControlEventTouchUpInside);
  button->addTarget(this, [&](Control&) { ++cancels; }, ControlEventTouchCancel);
  cell->contentView()->addSubview(button);

  EXPECT_EQ(touch.tapView(button), button);
  EXPECT_EQ(taps, 1);
  EXPECT_TRUE(model->calls.empty()) << "the button kept the touch from the row";

  const Point b = TouchSimulator::centerOf(button);
  // The touch starts on the button as a press. Once the pan is recognised the button gets a cancel
  // in place of a touch up, so the tap count stays at 1 while the table scrolls the full 100
  // points.
  touch.pan(b, {b.x, b.y - 100});
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(cancels, 1) << "the scroll view took the touch over";
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 100);
}

TEST_F(ScrollTouchFixture, AHorizontalPanOfACellGoesToTheCellAndAVerticalOneScrolls) {
  auto cell = table->cellForRowAtIndexPath({0, 4});
  std::vector<GestureRecognizerState> cellPan;
  // Collects the state at each call of the action; an empty list means that the pan never began.
  auto pan = GestureRecognizer::make<PanGestureRecognizer>(
      this, [&](GestureRecognizer& r) { cellPan.push_back(r.state()); });
  struct Horizontal : GestureRecognizerDelegate {
    bool gestureRecognizerShouldBegin(GestureRecognizer& r) override {
      const Point t = static_cast<PanGestureRecognizer&>(r).translationInView(nullptr);
      // Compares the travel on both axes: (-80, 5) lets the pan begin, (5, -80) makes it decline
      // and leaves the touch to the table.
      return std::abs(t.x) > std::abs(t.y);
    }
  };
  // Held in a local variable so that the delegate outlives both pans.
  auto horizontal = std::make_shared<Horizontal>();
  pan->setDelegate(horizontal);
  cell->contentView()->addGestureRecognizer(pan);

  const Point c = rowCentre(4);
  touch.pan(c, {c.x - 80, c.y + 5});
  EXPECT_FALSE(cellPan.empty());
  EXPECT_EQ(cellPan.back(), GestureRecognizerState::Ended);
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
  EXPECT_TRUE(model->calls.empty()) << "no drag of the table, no selection";

  cellPan.clear();
  touch.pan(c, {c.x + 5, c.y - 80});
  EXPECT_TRUE(cellPan.empty()) << "the cell's pan declined a vertical drag";
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 80);
}

TEST_F(ScrollTouchFixture, ASubviewsSwipeInTheFingersDirectionWinsOverThePan) {
  auto cell = table->cellForRowAtIndexPath({0, 1});
  int swipes = 0;
  auto swipe = GestureRecognizer::make<SwipeGestureRecognizer>(this, [&](GestureRecognizer&) { ++swipes; });
  // Up is also the direction in which the table would scroll, so the swipe and the table's pan
  // compete for the same movement.
  swipe->setDirection(SwipeGestureRecognizerDirectionUp);
  cell->contentView()->addGestureRecognizer(swipe);

  const Point c = rowCentre(1);
  touch.swipe(c, {c.x, c.y - 100});
  EXPECT_EQ(swipes, 1);
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);

  // The swipe does not match a downward movement, so the table drags and bounces back. The offset
  // is 0 after both swipes; only the recorded "begin" shows that the table took this one.
  touch.swipe(c, {c.x, c.y + 100});
  EXPECT_EQ(swipes, 1);
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 0) << "pulled down at the top, it comes back";
  EXPECT_EQ(model->calls.front(), "begin") << "a downward drag is the table's";
}

TEST_F(ScrollTouchFixture, ALeftSwipeAcrossADeletableRowShowsItsDeleteButton) {
  const Point c = rowCentre(3);
  // A leftward stroke of 200 points at constant height, staying inside row 3.
  touch.swipe({c.x + 100, c.y}, {c.x - 100, c.y});
  EXPECT_FALSE(table->deleteConfirmationIndexPath()) << "rows that cannot be edited keep the swipe out";

  model->editable = true;
  touch.swipe({c.x + 100, c.y}, {c.x - 100, c.y});
  EXPECT_EQ(table->deleteConfirmationIndexPath(), IndexPath({0, 3}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->showingDeleteConfirmation());
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);

  // This tap is used up by closing the button: row 8 is not selected, and the call list stays
  // empty.
  touch.tap(rowCentre(8));
  EXPECT_FALSE(table->deleteConfirmationIndexPath()) << "a tap elsewhere only hides the button";
  EXPECT_TRUE(model->calls.empty());
}

TEST_F(ScrollTouchFixture, APullDownPastTheTriggerRefreshesAndAShortOneDoesNot) {
  auto pullDelegate = std::make_shared<PullDelegate>();
  model->header = PullRefreshView::createHeader(RectMake(0, -400, 320, 400));
  model->header->setDelegate(pullDelegate);
  table->addSubview(model->header);

  const Point c = rowCentre(2);
  // Moves the offset to -50 and lets go, short of the trigger, so the content returns to 0 without
  // a report.
  touch.pan(c, {c.x, c.y + 50});
  EXPECT_EQ(pullDelegate->pulls, 0);
  EXPECT_EQ(model->header->state(), PullRefreshState::Normal);
  EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);

  touch.touchDown(c);
  // Moves in steps of 10 up to 90 points and keeps the finger down, since the Pulling state can be
  // seen only before release. A pan call would lift the finger by itself.
  for (int y = 10; y <= 90; y += 10) touch.moveTo({c.x, c.y + y});
  EXPECT_TRUE(table->isDragging());
  EXPECT_EQ(model->header->state(), PullRefreshState::Pulling);
  touch.touchesUp();
  EXPECT_EQ(pullDelegate->pulls, 1);
  EXPECT_EQ(model->header->state(), PullRefreshState::Loading);
  EXPECT_DOUBLE_EQ(table->contentOffset().y, -PullRefreshView::kLoadingInset);
  // Runs what the main loop has queued while the table and header still exist.
  rt::RunLoop::main().drain();
}

// A paging scroll view of three pages with a nested vertical table on the middle one.
TEST(ScrollViewTouchTest, HorizontalSwipesPageOneAtATimeAndNestedTablesKeepVerticalDrags) {
  auto window = Window::create();
  window->makeKeyAndVisible();
  auto pager = View::make<ScrollView>(RectMake(0, 0, 320, 480));
  pager->setPagingEnabled(true);
  // Three pages of 320 points rest at 0, 320 and 640.
  pager->setContentSize({960, 480});
  window->addSubview(pager);
  auto model = std::make_shared<TouchModel>();
  // An x of 320 puts the table on the middle page, so it fills the window once the pager is at
  // 320.
  auto inner = TableView::create(RectMake(320, 0, 320, 480), TableViewStyle::Plain);
  inner->setDataSource(model);
  inner->setDelegate(model);
  pager->addSubview(inner);
  inner->layoutIfNeeded();
  TouchSimulator touch(window);

  touch.swipe({250, 240}, {30, 240});
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 320);
  // This stroke begins on the inner table. Its horizontal direction gives it to the pager, and the
  // table's own offset stays at 0.
  touch.swipe({300, 240}, {10, 240});
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 640) << "one page per swipe, even across the inner table";
  EXPECT_DOUBLE_EQ(inner->contentOffset().y, 0);
  touch.swipe({300, 240}, {10, 240});
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 640) << "the last page stays";
  touch.swipe({30, 240}, {250, 240});
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 320);
  // A drag a little way back, released moving forward: the page it started from.
  touch.touchDown({100, 240});
  for (double x = 110; x <= 140; x += 10) {
    touch.pause(0.05);
    touch.moveTo({x, 240});
  }
  touch.pause(0.05);
  // The finger has gone 40 points right and now turns 2 back, so the offset at release is 320 - 38
  // = 282 and moving forward. The next page ahead of 282 is 320; counting one page on from the
  // start would wrongly give 640.
  touch.moveTo({138, 240});
  touch.touchesUp();
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 320);

  // The pager rests on the middle page here, so the touch lands on the inner table.
  touch.pan({160, 300}, {160, 100});
  EXPECT_DOUBLE_EQ(inner->contentOffset().y, 200) << "the inner table takes a vertical drag";
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 320);

  pager->setScrollEnabled(false);
  // The same stroke paged forward at the start of the test, so only the disabled scrolling can
  // hold it now.
  touch.swipe({250, 240}, {30, 240});
  EXPECT_DOUBLE_EQ(pager->contentOffset().x, 320) << "scrolling disabled";
}

}  // namespace
}  // namespace ui
