// A table with an estimated row height: rows out of sight take the estimate,
// a row's real height is asked once it comes into view or is scrolled to, and
// the content follows the real heights without moving what shows.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/ui/scroll/TableView.h"
#include "platform/ui/views/Label.h"

namespace ui {
namespace {

constexpr double kEstimate = 50;
constexpr double kTableHeight = 200;

// Rows named by ids, each with a real height of 20 to 110 (most differ from
// the estimate, some shorter, some taller); records every height asked.
struct Feed : TableViewDataSource, TableViewDelegate {
  std::vector<std::vector<int>> sections;
  std::vector<std::string> headerTitles;
  std::map<int, int> asked;
  std::map<int, double> changedHeights;

  double heightOf(int id) const {
    auto it = changedHeights.find(id);
    return it != changedHeights.end() ? it->second : 20 + (id * 37 % 7) * 15;
  }
  int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
  int numberOfRowsInSection(TableView&, int s) override { return static_cast<int>(sections[s].size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) cell = TableViewCell::create(TableViewCellStyle::Default, "row");
    cell->textLabel()->setText(std::to_string(sections[p.section][p.row]));
    return cell;
  }
  std::string titleForHeaderInSection(TableView&, int s) override {
    return s < static_cast<int>(headerTitles.size()) ? headerTitles[s] : "";
  }
  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& p) override {
    const int id = sections[p.section][p.row];
    ++asked[id];
    return heightOf(id);
  }
  bool canEditRowAtIndexPath(TableView&, const IndexPath&) override { return true; }
  void commitEditingStyle(TableView& table, TableViewCellEditingStyle, const IndexPath& p) override {
    sections[p.section].erase(sections[p.section].begin() + p.row);
    table.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Fade);
  }
};

std::vector<int> ids(int from, int count) {
  std::vector<int> list;
  for (int i = 0; i < count; ++i) list.push_back(from + i);
  return list;
}

struct EstimatedTable : ::testing::Test {
  std::shared_ptr<Feed> feed = std::make_shared<Feed>();
  std::shared_ptr<TableView> table;

  void make(int rows, double estimate = kEstimate) {
    if (feed->sections.empty()) feed->sections = {ids(0, rows)};
    table = TableView::create(RectMake(0, 0, 320, kTableHeight));
    table->setEstimatedRowHeight(estimate);
    table->setDataSource(feed);
    table->setDelegate(feed);
    table->layoutIfNeeded();
  }
  int idAt(const IndexPath& p) const { return feed->sections[p.section][p.row]; }
  // A row's height as the table should hold it: real once asked, else the estimate.
  double heldHeight(int id) const { return feed->asked.count(id) ? feed->heightOf(id) : kEstimate; }
  // One untitled section: the content is the rows' held heights.
  double expectedContentHeight() const {
    double height = 0;
    for (int id : feed->sections[0]) height += heldHeight(id);
    return height;
  }
  // Every row in sight was asked exactly once and shows at its real height,
  // the cells touch one another and fill the bounds where content remains.
  void expectRowsInSightMeasured(const std::string& where) {
    SCOPED_TRACE(where);
    const Rect visible = table->bounds();
    auto rows = table->indexPathsForVisibleRows();
    std::sort(rows.begin(), rows.end());
    ASSERT_FALSE(rows.empty());
    double bottom = -1;
    for (const auto& p : rows) {
      const int id = idAt(p);
      auto asked = feed->asked.find(id);
      EXPECT_EQ(asked == feed->asked.end() ? 0 : asked->second, 1) << "row " << p.row;
      const Rect frame = table->cellForRowAtIndexPath(p)->frame();
      EXPECT_EQ(frame.height(), feed->heightOf(id)) << "row " << p.row;
      if (bottom >= 0 && p.section == rows.front().section) {
        EXPECT_EQ(frame.minY(), bottom) << "row " << p.row;
      }
      bottom = frame.maxY();
    }
    EXPECT_LE(table->cellForRowAtIndexPath(rows.front())->frame().minY(), std::max(0.0, visible.minY()));
    if (bottom < visible.maxY()) {
      EXPECT_EQ(bottom, table->contentSize().height);
    }
  }
};

TEST_F(EstimatedTable, OnlyRowsInSightAreAskedAndOnlyWithAnEstimate) {
  struct Case {
    double estimate;
    bool everyRowAsked;
  };
  for (const Case& c : {Case{0, true}, Case{kEstimate, false}}) {
    feed = std::make_shared<Feed>();
    make(1000, c.estimate);
    SCOPED_TRACE(c.estimate);
    if (c.everyRowAsked) {
      EXPECT_EQ(feed->asked.size(), 1000u);
      continue;
    }
    EXPECT_EQ(feed->asked.size(), table->indexPathsForVisibleRows().size());
    EXPECT_LT(feed->asked.size(), 10u);
    expectRowsInSightMeasured("first screen");
    EXPECT_EQ(table->contentSize().height, expectedContentHeight());
  }
}

TEST_F(EstimatedTable, ScrollingDownThenBackUpAsksEachRowOnceAndKeepsWhatShows) {
  make(200);
  // Down in steps shorter than the bounds: every row comes into sight.
  while (table->contentOffset().y < table->maximumContentOffset().y) {
    const double before = table->contentOffset().y;
    table->setContentOffset({0, before + 120});
    EXPECT_EQ(table->contentOffset().y, before + 120) << "rows coming in at the bottom move nothing";
    expectRowsInSightMeasured("down at " + std::to_string(before));
    EXPECT_EQ(table->contentSize().height, expectedContentHeight());
  }
  EXPECT_EQ(feed->asked.size(), 200u);

  // From the bottom of a freshly loaded table, up: rows measured above the
  // top move the offset so that the rows in sight stay where they were.
  feed->asked.clear();
  table->reloadData();
  table->scrollToRowAtIndexPath({0, 199}, TableViewScrollPosition::Bottom, false);
  while (table->contentOffset().y > 0) {
    const auto shown = table->indexPathsForVisibleRows();
    const IndexPath tracked = *std::min_element(shown.begin(), shown.end());
    const double onScreen = table->cellForRowAtIndexPath(tracked)->frame().minY() - table->contentOffset().y;
    table->setContentOffset({0, table->contentOffset().y - 120});
    ASSERT_TRUE(table->cellForRowAtIndexPath(tracked));
    EXPECT_EQ(table->cellForRowAtIndexPath(tracked)->frame().minY() - table->contentOffset().y, onScreen + 120)
        << "row " << tracked.row;
    expectRowsInSightMeasured("up to row " + std::to_string(tracked.row));
  }
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).minY(), 0);
  EXPECT_EQ(table->contentSize().height, expectedContentHeight());
}

TEST_F(EstimatedTable, ScrollToRowLandsOnTheRowAtItsRealHeight) {
  const TableViewScrollPosition positions[] = {TableViewScrollPosition::Top, TableViewScrollPosition::Middle,
                                               TableViewScrollPosition::Bottom, TableViewScrollPosition::None};
  make(1000);
  for (int row : {0, 3, 10, 500, 997, 998, 999}) {
    for (auto position : positions) {
      feed->asked.clear();
      table->setContentOffset({0, 0});
      table->reloadData();
      table->scrollToRowAtIndexPath({0, row}, position, false);
      SCOPED_TRACE("row " + std::to_string(row) + " position " + std::to_string(static_cast<int>(position)));
      const Rect rect = table->rectForRowAtIndexPath({0, row});
      EXPECT_EQ(rect.height(), feed->heightOf(row));
      double want = 0;
      switch (position) {
        case TableViewScrollPosition::Top: want = rect.minY(); break;
        case TableViewScrollPosition::Middle: want = rect.midY() - kTableHeight / 2; break;
        case TableViewScrollPosition::Bottom: want = rect.maxY() - kTableHeight; break;
        case TableViewScrollPosition::None: want = std::max(0.0, rect.maxY() - kTableHeight); break;
      }
      const double last = table->contentSize().height - kTableHeight;
      EXPECT_EQ(table->contentOffset().y, std::clamp(want, 0.0, last));
      ASSERT_TRUE(table->cellForRowAtIndexPath({0, row}));
      EXPECT_EQ(table->cellForRowAtIndexPath({0, row})->frame(), rect);
      expectRowsInSightMeasured("after the scroll");
      EXPECT_EQ(table->contentSize().height, expectedContentHeight());
      EXPECT_LT(feed->asked.size(), 20u);
    }
  }
}

TEST_F(EstimatedTable, UpdatesKeepMeasuredHeightsAndReloadsAskAgain) {
  make(300);
  table->scrollToRowAtIndexPath({0, 100}, TableViewScrollPosition::Top, false);

  // Three rows at the top, out of sight: the rows measured keep their heights
  // (none is asked again; the content height counts them as measured).
  feed->sections[0].insert(feed->sections[0].begin(), {1000, 1001, 1002});
  table->insertRowsAtIndexPaths({{0, 0}, {0, 1}, {0, 2}}, TableViewRowAnimation::Automatic);
  for (const auto& [id, times] : feed->asked) EXPECT_EQ(times, 1) << "row id " << id;
  expectRowsInSightMeasured("after the insert at the top");
  EXPECT_EQ(table->contentSize().height, expectedContentHeight());

  // A row in sight reloaded at a new height: asked again, the rows below follow.
  const auto rows = table->indexPathsForVisibleRows();
  const IndexPath changed = rows[1];
  const int changedId = idAt(changed);
  feed->changedHeights[changedId] = 140;
  table->reloadRowsAtIndexPaths({changed}, TableViewRowAnimation::None);
  EXPECT_EQ(feed->asked[changedId], 2);
  feed->asked[changedId] = 1;
  EXPECT_EQ(table->rectForRowAtIndexPath(changed).height(), 140);
  expectRowsInSightMeasured("after the reload of a row");
  EXPECT_EQ(table->contentSize().height, expectedContentHeight());

  // A row in sight deleted by a swipe.
  const IndexPath gone = table->indexPathsForVisibleRows().front();
  const int goneId = idAt(gone);
  ASSERT_TRUE(table->simulateSwipeToDelete(gone));
  ASSERT_TRUE(table->tapDeleteConfirmation());
  feed->asked.erase(goneId);
  EXPECT_EQ(table->numberOfRowsInSection(0), 302);
  expectRowsInSightMeasured("after the delete");
  EXPECT_EQ(table->contentSize().height, expectedContentHeight());

  // reloadData forgets every real height: the rows in sight are asked again.
  feed->asked.clear();
  table->reloadData();
  EXPECT_LT(feed->asked.size(), 20u);
  expectRowsInSightMeasured("after reloadData");
  EXPECT_EQ(table->contentSize().height, expectedContentHeight());
}

TEST_F(EstimatedTable, SelectionAndSectionHeadersFollowTheRealHeights) {
  feed->sections = {ids(0, 40), ids(100, 40), ids(200, 40)};
  feed->headerTitles = {"A", "B", "C"};
  make(0);
  table->selectRowAtIndexPath(IndexPath{1, 20}, false, TableViewScrollPosition::Middle);
  EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath({1, 20}));
  ASSERT_TRUE(table->cellForRowAtIndexPath({1, 20}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({1, 20})->isSelected());
  EXPECT_EQ(table->cellForRowAtIndexPath({1, 20})->frame().height(), feed->heightOf(120));

  // Section C's first row at the top: its header sits right above it, and the
  // plain header floats at the top of the bounds.
  table->scrollToRowAtIndexPath({2, 0}, TableViewScrollPosition::Top, false);
  EXPECT_EQ(table->rectForHeaderInSection(2).maxY(), table->rectForRowAtIndexPath({2, 0}).minY());
  EXPECT_EQ(table->contentOffset().y, table->rectForRowAtIndexPath({2, 0}).minY());
  ASSERT_TRUE(table->headerViewForSection(2));
  EXPECT_EQ(table->headerViewForSection(2)->frame().minY(), table->contentOffset().y);
  EXPECT_EQ(table->indexPathForRowAtPoint({10, table->contentOffset().y + 1}), IndexPath({2, 0}));
  expectRowsInSightMeasured("section C");
}

}  // namespace
}  // namespace ui
