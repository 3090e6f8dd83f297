/*
 * Takes a list screen through its pull-to-refresh and load-more cycles, with the test playing the
 * server. Scrolling to the end starts a cycle, which stays open until the test ends it with a
 * page, with nothing more or with a failure. That outcome decides what the footer shows and what
 * may start the next cycle: scrolling, a refresh or a tap. The counters of the list screen show
 * which requests were really made.
 */
#include "common/base/SVRefreshAndLoadMoreViewController.h"

#include <gtest/gtest.h>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/views/Screen.h"
#include "tests/support/ScreenTest.h"

namespace {

// A list of `rows` rows of 44 points whose requests are counted; the test
// plays the server by ending the cycles.
class PagedListScreen : public SVRefreshAndLoadMoreViewController, public ui::TableViewDataSource {
 public:
  // The base class has to run first because it creates the table. The cast is dynamic since the
  // data source interface is not part of the base class that shared_from_this knows.
  void viewDidLoad() override {
    SVRefreshAndLoadMoreViewController::viewDidLoad();
    tableView()->setDataSource(std::dynamic_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
  }
  // Leaves the refresh under way; it lasts until a test calls refreshFinish.
  void refreshRequest() override {
    SVRefreshAndLoadMoreViewController::refreshRequest();
    refreshStart();
    ++refreshes;
  }
  // Counts the request and leaves the cycle open for the test to end.
  void loadMoreDadaRequest() override {
    SVRefreshAndLoadMoreViewController::loadMoreDadaRequest();
    ++loads;
  }
  // Goes on through loadMoreDadaRequest, so one retry raises both resends and loads.
  void resendMoreDataRequest() override {
    ++resends;
    loadMoreDadaRequest();
  }
  int numberOfRowsInSection(ui::TableView&, int) override { return rows; }
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override {
    return ui::TableViewCell::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
  }
  // Appends a page and ends the cycle as the screens built on this do.
  void pageArrived(int more) {
    // The rows are added and the table reloaded before the cycle ends, because the end of a cycle
    // compares the length of the content with the table and may take the footer away.
    rows += more;
    tableView()->reloadData();
    loadMoreDadaFinishedWithType(more > 0 ? kLoadMorePage : kLoadMoreNoMore);
  }
  // Drags the list up until the end of its content is in sight (the footer
  // that the first scroll adds makes the content longer).
  void scrollToEnd() {
    auto table = tableView();
    // Twenty rows are 880 points high, so in a table of 416 the end is at offset 464. The footer
    // added on the way makes it 494, and the second drag covers those 30 points.
    for (int drags = 0; drags < 2; ++drags) {
      const double end = table->contentSize().height - table->frame().size.height;
      // Also ends the loop for a list shorter than the table, where the end is negative.
      if (end <= table->contentOffset().y) return;
      table->simulateDrag({0, -(end - table->contentOffset().y)});
    }
  }

  int rows = 20;
  int refreshes = 0;
  int loads = 0;
  int resends = 0;
};

class SVRefreshAndLoadMoreViewControllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    screen = show(ui::ViewController::make<PagedListScreen>());
  }
  // Relies on the order of the footer's subviews: the spinner is at 0 and the label at 1. The
  // static cast does not check this.
  std::shared_ptr<ui::Label> footerLabel() {
    return std::static_pointer_cast<ui::Label>(screen->tableLoadMoreView()->subviews().at(1));
  }
  std::shared_ptr<ui::ActivityIndicatorView> footerSpinner() {
    return std::static_pointer_cast<ui::ActivityIndicatorView>(screen->tableLoadMoreView()->subviews().at(0));
  }
  std::shared_ptr<PagedListScreen> screen;
};

TEST_F(SVRefreshAndLoadMoreViewControllerTest, ListFillsTheScreenBelowTheBarsWithHeaderAboveAndFooterTexts) {
  const double height = ui::Screen::mainScreen().bounds().size.height;
  EXPECT_EQ(screen->tableView()->frame(), (ui::Rect{{0, 64}, {320, height - 64}}));
  EXPECT_EQ(screen->tableView()->separatorStyle(), ui::TableViewCellSeparatorStyle::None);
  ASSERT_NE(screen->headRefresh(), nullptr);
  // From -400 to 0, so the header lies just above the first row and comes into sight when the list
  // is pulled down.
  EXPECT_EQ(screen->headRefresh()->frame(), (ui::Rect{{0, -400}, {320, 400}}));
  EXPECT_NE(screen->headRefresh()->lastUpdatedLabel()->text(), "") << "the header shows the time at once";
  EXPECT_EQ(screen->moreTextDataArray(),
            (std::vector<std::string>{"正在加载...", "没有更多内容", "加载失败，点击重新加载"}));
  EXPECT_EQ(screen->tableLoadMoreView()->frame(), (ui::Rect{{0, 0}, {320, 30}}));
  EXPECT_EQ(footerSpinner()->frame(), (ui::Rect{{100, 0}, {40, 28}}));
  EXPECT_EQ(footerLabel()->frame(), (ui::Rect{{140, 0}, {80, 28}}));
  // Touches are let through to the footer after a failed page, where a tap means a retry.
  EXPECT_FALSE(screen->tableLoadMoreView()->isUserInteractionEnabled());
}

TEST_F(SVRefreshAndLoadMoreViewControllerTest, ScrollingToTheEndPagesUntilNothingMoreAndARefreshPagesAgain) {
  // Moves 100 of the 464 points to the end: enough to add the footer, too little to ask for a
  // page.
  screen->tableView()->simulateDrag({0, -100});
  EXPECT_EQ(screen->loads, 0) << "the end is not in sight yet";
  EXPECT_EQ(screen->tableView()->tableFooterView(), screen->tableLoadMoreView());

  screen->scrollToEnd();
  EXPECT_EQ(screen->loads, 1);
  EXPECT_TRUE(screen->didloadMoreDataRequest());
  EXPECT_EQ(footerLabel()->text(), "正在加载...");
  EXPECT_TRUE(footerSpinner()->isAnimating());
  screen->scrollToEnd();
  EXPECT_EQ(screen->loads, 1) << "no second cycle while one is under way";

  screen->pageArrived(10);
  EXPECT_FALSE(screen->didloadMoreDataRequest());
  screen->scrollToEnd();
  EXPECT_EQ(screen->loads, 2);

  screen->pageArrived(0);
  // Despite its name, this flag is true once a cycle has ended with nothing more, and it stops
  // further paging. The refresh below turns it back to false.
  EXPECT_TRUE(screen->didHaveMoreData());
  EXPECT_EQ(footerLabel()->text(), "没有更多内容");
  // With the spinner hidden the label takes up the whole footer, where it had started at x = 140.
  EXPECT_EQ(footerLabel()->frame(), (ui::Rect{{0, 0}, {320, 30}}));
  EXPECT_EQ(footerLabel()->textAlignment(), ui::TextAlignment::Center);
  EXPECT_TRUE(footerSpinner()->isHidden());
  screen->scrollToEnd();
  EXPECT_EQ(screen->loads, 2) << "nothing more: scrolling starts nothing";
  touch->tapView(footerLabel());
  EXPECT_EQ(screen->resends, 0) << "taps on the no-more footer do nothing";

  // A pull-to-refresh lets the list page again.
  screen->tableView()->setContentOffset({0, 0});
  // The list was put back to the top above, so the pull brings out the header instead of just
  // scrolling.
  screen->tableView()->simulateDrag({0, 80});
  EXPECT_EQ(screen->refreshes, 1);
  EXPECT_TRUE(screen->isRefreshRequestLoading());
  EXPECT_FALSE(screen->didHaveMoreData());
  screen->tableView()->simulateDrag({0, 80});
  EXPECT_EQ(screen->refreshes, 1) << "no second refresh while one is under way";
  screen->refreshFinish();
  EXPECT_EQ(screen->headRefresh()->state(), ui::PullRefreshState::Normal);
  // With the inset back at 0 the list no longer keeps room for the header.
  EXPECT_EQ(screen->tableView()->contentInset().top, 0);
  screen->scrollToEnd();
  EXPECT_EQ(screen->loads, 3);
}

TEST_F(SVRefreshAndLoadMoreViewControllerTest, AFailedPageWaitsForATapOnTheFooter) {
  screen->scrollToEnd();
  ASSERT_EQ(screen->loads, 1);
  // Ends the cycle directly, without adding rows, as a failed request would.
  screen->loadMoreDadaFinishedWithType(SVRefreshAndLoadMoreViewController::kLoadMoreFailed);
  EXPECT_EQ(footerLabel()->text(), "加载失败，点击重新加载");
  EXPECT_TRUE(screen->tableLoadMoreView()->isUserInteractionEnabled());
  screen->scrollToEnd();
  EXPECT_EQ(screen->loads, 1) << "a failed cycle does not restart by scrolling";

  touch->tapView(screen->tableLoadMoreView());
  EXPECT_EQ(screen->resends, 1);
  // One load came from scrolling and one from the retry.
  EXPECT_EQ(screen->loads, 2);
  EXPECT_EQ(footerLabel()->text(), "正在加载...");
  EXPECT_FALSE(screen->tableLoadMoreView()->isUserInteractionEnabled());

  // Codes other than 8, 16 and 32 change nothing.
  screen->changeLoadMoreDataViewWithType(4);
  EXPECT_EQ(footerLabel()->text(), "正在加载...");
}

TEST_F(SVRefreshAndLoadMoreViewControllerTest, ShortListNeverShowsTheFooterNorPages) {
  screen->rows = 3;
  screen->tableView()->reloadData();
  // Three rows are 132 points high and fit in the table, so there is no end to scroll to.
  screen->tableView()->simulateDrag({0, -300});
  // Even an offset set past the content must not start a page.
  screen->tableView()->setContentOffset({0, 200});
  EXPECT_EQ(screen->loads, 0);
  EXPECT_EQ(screen->tableView()->tableFooterView(), nullptr);

  // A cycle that ends on a list shorter than the table takes the footer away.
  screen->rows = 20;
  screen->tableView()->reloadData();
  screen->scrollToEnd();
  ASSERT_EQ(screen->loads, 1);
  // The list shrinks to 88 points while its cycle is still open.
  screen->rows = 2;
  screen->tableView()->reloadData();
  // Taking the footer off and putting it back makes sure it is attached when the cycle ends, so
  // the null expected below is the work of loadMoreDadaFinishedWithType.
  screen->tableView()->setTableFooterView(nullptr);
  screen->tableView()->setTableFooterView(screen->tableLoadMoreView());
  screen->loadMoreDadaFinishedWithType(SVRefreshAndLoadMoreViewController::kLoadMorePage);
  EXPECT_EQ(screen->tableView()->tableFooterView(), nullptr);
}

TEST_F(SVRefreshAndLoadMoreViewControllerTest, WithoutHeadRefreshAPullStartsNothing) {
  // Called without an argument, this takes the header away.
  screen->setHeadRefreshEnabled();
  EXPECT_EQ(screen->headRefresh(), nullptr);
  screen->tableView()->simulateDrag({0, 100});
  EXPECT_EQ(screen->refreshes, 0);
  EXPECT_EQ(screen->tableView()->contentOffset().y, 0);
}

}  // namespace
