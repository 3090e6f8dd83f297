/*
 * Drives a pull-to-refresh table with simulated drags and checks paging in both directions. A pull
 * down reports 0 and a pull up reports 1; the table then counts as reloading until didEndRefresh
 * tells it how the load ended. One owner object serves as data source, table delegate and refresh
 * delegate, so its counters show which calls got through. The clock is manual, which makes the
 * stored refresh date exact. That date lies in the shared user defaults under a key made from
 * dateIdentifier, so it outlives the table that stored it.
 */
#include "common/views/SVFZEGOTableView.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/scroll/TableViewDataSource.h"
#include "platform/ui/views/Label.h"

namespace {

// The screen side of a paged list: rows of 44 points, the pulls it hears and
// the table calls forwarded to it.
class EgoListOwner : public ui::TableViewDataSource,
                     public ui::TableViewDelegate,
                     public SVFZEGOTableViewDelegate {
 public:
  // Counts the questions, which lets the thread test see when a reload really took place.
  int numberOfRowsInSection(ui::TableView&, int) override {
    ++rowCountAsks;
    return rows;
  }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return ui::TableViewCell::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
  }
  void svEgoRefreshTableDidTriggerRefresh(SVFZEGOTableView&, int direction) override {
    pulls.push_back(direction);
  }
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override { selected.push_back(path.row); }
  std::optional<double> heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 44; }
  void scrollViewDidScroll(ui::ScrollView&) override { ++scrolls; }
  void scrollViewDidEndDragging(ui::ScrollView&, bool) override { ++dragEnds; }

  // Three rows make 132 points, less than the 400 of the table, so the list starts out short.
  // Twenty rows make 880 and can scroll.
  int rows = 3;
  int rowCountAsks = 0;
  int scrolls = 0;
  int dragEnds = 0;
  std::vector<int> pulls;
  std::vector<int> selected;
};

class SVFZEGOTableViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Time now stands still until a test advances it, so two readings of the current date can be
    // compared for equality.
    rt::Clock::shared().setManual(true);
    build();
  }
  // A fresh list of three rows in a host view.
  void build() {
    // Owner, host and table are replaced together, which puts the pulls and counters back to zero.
    // A test may call this again for an untouched list.
    owner = std::make_shared<EgoListOwner>();
    host = ui::View::create({{0, 0}, {320, 568}});
    table = ui::TableView::make<SVFZEGOTableView>({{0, 64}, {320, 400}}, ui::TableViewStyle::Plain);
    table->dateIdentifier = "feed";
    table->setSvDelegate(owner);
    table->setDelegate(owner);
    table->setDataSource(owner);
    host->addSubview(table);
    table->reloadData();
    // Lays the rows out at once, so a test's first drag meets a table with its content in place.
    table->layoutIfNeeded();
  }
  // Leaves no queued main-loop work behind for the next test.
  void TearDown() override { rt::RunLoop::main().drain(); }

  std::shared_ptr<ui::View> host;
  std::shared_ptr<SVFZEGOTableView> table;
  std::shared_ptr<EgoListOwner> owner = std::make_shared<EgoListOwner>();
};

TEST_F(SVFZEGOTableViewTest, PullDownRefreshesAndASuccessStoresTheDateAndShowsTheTip) {
  EXPECT_EQ(table->lastUpdated(), rt::Date::now()) << "no stored date: now";
  table->simulateDrag({0, 40});
  EXPECT_TRUE(owner->pulls.empty()) << "44 points is the trigger";
  table->simulateDrag({0, 50});
  ASSERT_EQ(owner->pulls, std::vector<int>{0});
  EXPECT_TRUE(table->reloading());
  EXPECT_EQ(table->refreshHeaderView()->state(), ui::PullRefreshState::Loading);
  // The inset holds the 44-point header open during the load and has to be back at 0 once the
  // refresh ends.
  EXPECT_EQ(table->contentInset().top, 44);
  table->simulateDrag({0, 80});
  EXPECT_EQ(owner->pulls.size(), 1u) << "no second pull while loading";

  rt::Clock::shared().advance(std::chrono::seconds(90));
  // Read after the 90 seconds have passed, so the stored date must be that of the end of the
  // refresh and not that of the pull.
  const rt::Date ended = rt::Date::now();
  table->didEndRefresh(true);
  EXPECT_FALSE(table->reloading());
  EXPECT_EQ(table->refreshHeaderView()->state(), ui::PullRefreshState::Normal);
  EXPECT_EQ(table->contentInset().top, 0);
  EXPECT_EQ(rt::UserDefaults::standard().doubleForKey("feed_date"), ended.timeIntervalSince1970());
  rt::Clock::shared().advance(std::chrono::seconds(30));
  // Thirty more seconds have gone by, so a table that answered with the current time would fail
  // here.
  EXPECT_EQ(table->lastUpdated(), ended);
  ASSERT_NE(table->refreshSucceededTip(), nullptr);
  EXPECT_FALSE(table->refreshSucceededTip()->isHidden());
  EXPECT_TRUE(table->fieldNoteView()->isHidden());
  table->simulateDrag({0, -10});
  EXPECT_TRUE(table->refreshSucceededTip()->isHidden()) << "the next movement hides the tip";
}

TEST_F(SVFZEGOTableViewTest, FailureStripShowsOverTheListUntilASuccess) {
  struct Case {
    bool hideFieldNoteView;
    bool stripShown;
  };
  // Both cases fail to load; the flag alone decides whether the strip may show. Each gets a new
  // table, as the strip and the loading state of the case before would otherwise carry over.
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    build();
    table->hideFieldNoteView = c.hideFieldNoteView;
    table->didEndRefresh(false);
    EXPECT_TRUE(table->fieldNoteView()->isHidden()) << "nothing was loading: nothing changes";
    // Looks at the type of the raw object, so a key that was never written counts as no date.
    EXPECT_FALSE(rt::UserDefaults::standard().objectForKey("feed_date").is_number());

    table->showLoading();
    EXPECT_TRUE(table->reloading());
    EXPECT_TRUE(owner->pulls.empty()) << "showLoading asks nothing";
    // An offset of -44 brings the header into view although no finger has pulled.
    EXPECT_EQ(table->contentOffset().y, -44);
    table->didEndRefresh(false);
    const auto strip = table->fieldNoteView();
    EXPECT_EQ(!strip->isHidden(), c.stripShown);
    EXPECT_FALSE(rt::UserDefaults::standard().objectForKey("feed_date").is_number()) << "a failure stores no date";
    if (c.stripShown) {
      // The strip hangs in the table's superview and not in the table, so its frame is in host
      // coordinates: the 64 below is the table's own top edge.
      EXPECT_EQ(strip->superview(), host);
      EXPECT_EQ(host->subviews().back(), strip);
      EXPECT_EQ(strip->frame(), (ui::Rect{{0, 64}, {320, 36}}));
      // The order of the strip's subviews matters here: the 16-point square comes first and the
      // label second. If the second were no label, the cast would give null and the ASSERT would
      // end the test before the pointer is used.
      auto label = std::dynamic_pointer_cast<ui::Label>(strip->subviews().at(1));
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->text(), " 加载数据失败");
      EXPECT_EQ(label->font(), ui::Font::systemFont(14));
      EXPECT_EQ(strip->subviews().at(0)->frame(), (ui::Rect{{95, 10}, {16, 16}}));
    }
    table->showLoading();
    EXPECT_TRUE(strip->isHidden()) << "hidden while loading";
    table->didEndRefresh(true);
    EXPECT_TRUE(strip->isHidden());
    EXPECT_TRUE(rt::UserDefaults::standard().objectForKey("feed_date").is_number());
    // The defaults are shared, and the next case begins by expecting that no date is stored.
    rt::UserDefaults::standard().removeObjectForKey("feed_date");
  }
}

TEST_F(SVFZEGOTableViewTest, FooterOfAShortListLoadsMoreUntilNothingMore) {
  ASSERT_NE(table->refreshFooterView(), nullptr);
  // The footer stands at the larger of table height and content height: 400 against 132 here, 880
  // against 400 once there are twenty rows.
  EXPECT_EQ(table->refreshFooterView()->frame().origin.y, 400) << "a short list: at the table's bottom edge";
  EXPECT_EQ(table->refreshFooterView()->statusLabel()->text(), "上拉加载更多...");
  // Dragging up works like dragging down: 40 points ask for nothing, 50 ask for the next page.
  table->simulateDrag({0, -40});
  EXPECT_TRUE(owner->pulls.empty());
  table->simulateDrag({0, -50});
  ASSERT_EQ(owner->pulls, std::vector<int>{1});
  EXPECT_EQ(table->refreshFooterView()->statusLabel()->text(), "正在加载中...");
  EXPECT_EQ(table->refreshFooterView()->state(), ui::PullRefreshState::Loading);
  EXPECT_TRUE(table->reloading());

  // Plays the arrival of the last page: the load ends, the footer is told that nothing more will
  // come, and then the reload brings in the twenty rows.
  owner->rows = 20;
  table->didEndRefresh(true);
  table->noMoreFooterView();
  table->reloadData();
  table->layoutIfNeeded();
  EXPECT_EQ(table->contentInset().bottom, 0);
  EXPECT_EQ(table->refreshFooterView()->frame().origin.y, 20 * 44) << "the footer follows the content";
  EXPECT_EQ(table->refreshFooterView()->statusLabel()->text(), "没有更多了(^_-)");
  // 880 - 400 = 480 is the offset at which the last row touches the table's bottom edge, so the
  // drag that follows pulls past the end from its first point.
  table->setContentOffset({0, 20 * 44 - 400});
  table->simulateDrag({0, -100});
  EXPECT_EQ(owner->pulls.size(), 1u) << "no more: drags ask nothing";

  // A new refresh lets the list load more again.
  table->setContentOffset({0, 0});
  table->simulateDrag({0, 60});
  ASSERT_EQ(owner->pulls, (std::vector<int>{1, 0}));
  table->didEndRefresh(true);
  EXPECT_EQ(table->refreshFooterView()->state(), ui::PullRefreshState::Normal);
  table->setContentOffset({0, 20 * 44 - 400});
  table->simulateDrag({0, -60});
  // The third entry shows that the refresh lifted the nothing-more state; the same drag at the
  // same offset was ignored before.
  EXPECT_EQ(owner->pulls, (std::vector<int>{1, 0, 1}));
}

TEST_F(SVFZEGOTableViewTest, TableCallsReachTheOuterDelegateUnlessTheTableIsItsOwn) {
  EXPECT_EQ(table->svScrollDelegate(), owner);
  table->tapRow({0, 1});
  EXPECT_EQ(owner->selected, std::vector<int>{1});
  table->simulateDrag({0, -10});
  EXPECT_GT(owner->scrolls, 0);
  EXPECT_EQ(owner->dragEnds, 1);

  // A table that is its own delegate must have no outer one, or each forwarded call would come
  // straight back to the table.
  table->setDelegate(table);
  EXPECT_EQ(table->svScrollDelegate(), nullptr);
  EXPECT_EQ(table->delegate(), table) << "the table stays its own delegate";
  table->tapRow({0, 2});
  EXPECT_EQ(owner->selected, std::vector<int>{1});

  auto bare = ui::View::make<SVFZEGOTableView>({{0, 0}, {320, 300}});
  // Set before the first reload and layout; the table then has a header but no footer.
  bare->isNotFooter = true;
  bare->setDataSource(owner);
  bare->reloadData();
  bare->layoutIfNeeded();
  EXPECT_EQ(bare->refreshFooterView(), nullptr);
  EXPECT_NE(bare->refreshHeaderView(), nullptr);
}

TEST_F(SVFZEGOTableViewTest, ReloadFromAnotherThreadRunsOnTheMainQueue) {
  // Clears pending work first, so that a row count asked for earlier is not mistaken for the
  // worker's reload.
  rt::RunLoop::main().drain();
  table->layoutIfNeeded();
  const int before = owner->rowCountAsks;
  // Changed before the thread starts, so the reload finds the new number without a lock.
  owner->rows = 5;
  std::thread worker([&] { table->reloadData(); });
  worker.join();
  EXPECT_EQ(owner->rowCountAsks, before) << "not on the worker";
  // The reload waits on the main loop and runs here, after the worker has already ended.
  rt::RunLoop::main().drain();
  table->layoutIfNeeded();
  EXPECT_GT(owner->rowCountAsks, before);
  EXPECT_EQ(table->numberOfRowsInSection(0), 5);
}

}  // namespace
