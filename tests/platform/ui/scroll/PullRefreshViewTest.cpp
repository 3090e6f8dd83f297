/*
 * Drives a pull-to-refresh header and footer through a real scroll view and checks their states,
 * texts, insets and reported pulls. The refresh views get no scroll events by themselves: the
 * scroll view calls its owner, the owner passes scrolling and release on to them, and they call
 * back into the same owner when a pull is long enough. The owner's loading flag closes that loop,
 * since the views ask for it before they start. Ending a load takes two steps, lowering the flag
 * and then telling the view.
 */
#include "platform/ui/scroll/PullRefreshView.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/time/Date.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"

namespace ui {
namespace {

// The owner of a list: forwards the scroll events to its header and footer
// and records the pulls they report.
struct PullOwner : ScrollViewDelegate, PullRefreshViewDelegate {
  // Stays null until the test adds a header, so the scroll callbacks check both pointers before
  // forwarding.
  std::shared_ptr<PullRefreshView> header;
  std::shared_ptr<PullRefreshView> footer;
  std::vector<PullRefreshDirection> pulls;
  bool loading = false;
  std::optional<rt::Date> updated;

  void scrollViewDidScroll(ScrollView& s) override {
    if (header) header->refreshScrollViewDidScroll(s);
    if (footer) footer->refreshScrollViewDidScroll(s);
  }
  void scrollViewDidEndDragging(ScrollView& s, bool) override {
    if (header) header->refreshScrollViewDidEndDragging(s);
    if (footer) footer->refreshScrollViewDidEndDragging(s);
  }
  void refreshDidTrigger(PullRefreshView&, PullRefreshDirection direction) override {
    pulls.push_back(direction);
    // Raised inside the callback, so the views already get true from refreshIsLoading once the
    // pull has been reported. Header and footer share this one flag.
    loading = true;
  }
  bool refreshIsLoading(PullRefreshView&) override { return loading; }
  std::optional<rt::Date> refreshLastUpdated(PullRefreshView&) override { return updated; }
};

struct PullRefreshFixture : ::testing::Test {
  std::shared_ptr<ScrollView> scroll = View::make<ScrollView>(RectMake(0, 0, 320, 400));
  std::shared_ptr<PullOwner> owner = std::make_shared<PullOwner>();

  void SetUp() override {
    // With 1000 points of content in a 400 point view, the furthest resting offset is 600; the
    // footer test builds on that number.
    scroll->setContentSize({320, 1000});
    scroll->setDelegate(owner);
  }
  void addHeader() {
    // The frame runs from -400 to 0, so the header ends exactly where the content begins and only
    // a pull past the top uncovers it.
    owner->header = PullRefreshView::createHeader(RectMake(0, -400, 320, 400));
    owner->header->setDelegate(owner);
    scroll->addSubview(owner->header);
  }
  void addFooter() {
    // The y of 0 is not where the footer ends up: the footer test finds it at 1000, the end of the
    // content.
    owner->footer = PullRefreshView::createFooter(RectMake(0, 0, 320, 400));
    owner->footer->setDelegate(owner);
    scroll->addSubview(owner->footer);
  }
};

TEST_F(PullRefreshFixture, HeaderGoesThroughPullingAndLoadingAndClosesWhenTheLoadEnds) {
  addHeader();
  EXPECT_EQ(owner->header->state(), PullRefreshState::Normal);
  EXPECT_EQ(owner->header->statusLabel()->text(), "下拉可以刷新");

  ASSERT_TRUE(scroll->beginDragging());
  // Dragging down lowers the offset, so this leaves it at -50 and the next step at -70. The finger
  // stays down in between, which lets the test see the state before release.
  scroll->dragBy({0, 50});
  EXPECT_EQ(owner->header->state(), PullRefreshState::Normal) << "50 points is short of the trigger";
  scroll->dragBy({0, 20});
  EXPECT_EQ(owner->header->state(), PullRefreshState::Pulling);
  EXPECT_EQ(owner->header->statusLabel()->text(), "松开即可刷新");
  scroll->endDragging();

  EXPECT_EQ(owner->pulls, (std::vector<PullRefreshDirection>{PullRefreshDirection::Down}));
  EXPECT_EQ(owner->header->state(), PullRefreshState::Loading);
  EXPECT_EQ(owner->header->statusLabel()->text(), "加载中...");
  EXPECT_TRUE(owner->header->activityView()->isAnimating());
  EXPECT_TRUE(owner->header->arrowView()->isHidden());
  // The added inset makes -kLoadingInset a valid resting offset; without it the release would
  // bring the content back to 0 and hide the spinner.
  EXPECT_EQ(scroll->contentInset().top, PullRefreshView::kLoadingInset);
  EXPECT_EQ(scroll->contentOffset().y, -PullRefreshView::kLoadingInset) << "the spinner stays in sight";

  // A second pull while loading reports nothing.
  scroll->simulateDrag({0, 100});
  EXPECT_EQ(owner->pulls.size(), 1u);

  owner->loading = false;
  owner->header->refreshScrollViewDataSourceDidFinishedLoading(*scroll);
  EXPECT_EQ(owner->header->state(), PullRefreshState::Normal);
  EXPECT_EQ(scroll->contentInset().top, 0);
  EXPECT_EQ(scroll->contentOffset().y, 0);
}

TEST_F(PullRefreshFixture, ReleasingShortOfTheTriggerOrWhileTheOwnerLoadsStartsNothing) {
  addHeader();
  scroll->simulateDrag({0, 60});
  EXPECT_TRUE(owner->pulls.empty());
  EXPECT_EQ(owner->header->state(), PullRefreshState::Normal);
  EXPECT_EQ(scroll->contentOffset().y, 0);

  // The owner is busy although this header never started a load. A pull of 120 is long enough, so
  // only the answer from refreshIsLoading holds it back.
  owner->loading = true;
  scroll->simulateDrag({0, 120});
  EXPECT_TRUE(owner->pulls.empty());
  EXPECT_EQ(owner->header->state(), PullRefreshState::Normal);
}

TEST_F(PullRefreshFixture, LastUpdatedLineShowsTheDelegatesDate) {
  rt::Clock::shared().setManual(true);
  addHeader();
  EXPECT_EQ(owner->header->lastUpdatedLabel()->text(), "");
  owner->updated = rt::Date(1700000000);  // 2023-11-15 06:13:20 in Shanghai
  // Makes the header ask its delegate for the date. The text keeps month, day, hour and minute in
  // Shanghai time; in UTC the same moment would read 11-14 22:13.
  owner->header->refreshLastUpdatedDate();
  EXPECT_EQ(owner->header->lastUpdatedLabel()->text(), "最后更新: 11-15 06:13");
}

TEST_F(PullRefreshFixture, FooterSitsBelowTheContentAndReportsAPullUpUnlessThereIsNoMore) {
  addFooter();
  scroll->setContentOffset({0, 600});  // the end of the content in sight
  EXPECT_EQ(owner->footer->frame().origin.y, 1000);

  ASSERT_TRUE(scroll->beginDragging());
  // Moves the offset from 600 to 670, which is 70 points past the end and enough to arm the
  // footer.
  scroll->dragBy({0, -70});
  EXPECT_EQ(owner->footer->state(), PullRefreshState::Pulling);
  EXPECT_EQ(owner->footer->statusLabel()->text(), "松开即可加载更多");
  scroll->endDragging();
  EXPECT_EQ(owner->pulls, (std::vector<PullRefreshDirection>{PullRefreshDirection::Up}));
  EXPECT_EQ(scroll->contentInset().bottom, PullRefreshView::kLoadingInset);
  // The resting place is the old end plus the bottom inset, 600 + 60, so this also fixes
  // kLoadingInset at 60.
  EXPECT_EQ(scroll->contentOffset().y, 660);

  owner->loading = false;
  owner->footer->refreshScrollViewDataSourceDidFinishedLoading(*scroll);
  EXPECT_EQ(scroll->contentOffset().y, 600);

  // The loading flag is down again here, so the NoMore state alone accounts for the ignored pull
  // of 100 points.
  owner->footer->setState(PullRefreshState::NoMore);
  EXPECT_EQ(owner->footer->statusLabel()->text(), "没有更多了");
  scroll->simulateDrag({0, -100});
  EXPECT_EQ(owner->pulls.size(), 1u);
  EXPECT_EQ(owner->footer->state(), PullRefreshState::NoMore);

  // Content shorter than the view: the footer sits below the visible area.
  scroll->setContentSize({320, 100});
  scroll->setContentOffset({0, 0});
  // The footer takes the larger of content height and view height: 400 rather than 100.
  EXPECT_EQ(owner->footer->frame().origin.y, 400);
}

}  // namespace
}  // namespace ui
