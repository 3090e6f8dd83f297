/*
 * Checks a table view's geometry, cell reuse, updates, editing and selection through one fixture.
 * The fixture's model is both data source and delegate: a test fills it, calls make to build and
 * load a table, then drives the table and reads back rects, cells, selection or the model's log.
 * Model and table are separate states, so a test that changes rows edits the model first and then
 * tells the table, which compares its row counts with the model's. Expected offsets rest on rows
 * 44 high where the model gives no height.
 */
#include "platform/ui/scroll/TableView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"

namespace ui {
namespace {

// Builds the key used in log entries, so {0, 1} becomes "0,1" and expected logs can be written as
// plain strings.
std::string text(const IndexPath& p) {
  return std::to_string(p.section) + "," + std::to_string(p.row);
}

// A table's data and both of its protocols, recording what the table asks.
struct Model : TableViewDataSource, TableViewDelegate {
  // Outer index is the section, inner index the row, and the string is the text the row's cell
  // shows.
  std::vector<std::vector<std::string>> sections;
  // May be shorter than sections: a section past its end gets an empty title.
  std::vector<std::string> headerTitles;
  std::vector<std::string> indexTitles;
  // Sparse: a row without an entry answers nullopt, which leaves the height to the table.
  std::map<IndexPath, double> heights;
  std::optional<double> headerHeight;
  // Holds selection, editing and accessory calls only. Requests for counts, cells, titles and
  // heights are left out, so exact log comparisons don't depend on how often the table asks for
  // those.
  std::vector<std::string> log;
  // Counts cells built here, not dequeued ones, so a steady count shows that reuse works.
  int cellsMade = 0;
  bool canEdit = true;
  TableViewCellEditingStyle editingStyle = TableViewCellEditingStyle::Delete;
  // When set, willSelect answers this path instead of the tapped one; refuseSelection is checked
  // first and wins over it.
  std::optional<IndexPath> selectInstead;
  bool refuseSelection = false;

  int numberOfSectionsInTableView(TableView&) override { return static_cast<int>(sections.size()); }
  int numberOfRowsInSection(TableView&, int s) override { return static_cast<int>(sections[s].size()); }
  std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& table, const IndexPath& p) override {
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) {
      cell = TableViewCell::create(TableViewCellStyle::Default, "row");
      ++cellsMade;
    }
    // Set on new and dequeued cells alike, because a reused cell may still carry the text of the
    // row it served before.
    cell->textLabel()->setText(sections[p.section][p.row]);
    return cell;
  }
  std::string titleForHeaderInSection(TableView&, int s) override {
    return s < static_cast<int>(headerTitles.size()) ? headerTitles[s] : "";
  }
  std::vector<std::string> sectionIndexTitlesForTableView(TableView&) override { return indexTitles; }
  void accessoryButtonTappedForRowWithIndexPath(TableView&, const IndexPath& p) override {
    log.push_back("accessory " + text(p));
  }
  std::optional<double> heightForRowAtIndexPath(TableView&, const IndexPath& p) override {
    auto it = heights.find(p);
    return it == heights.end() ? std::nullopt : std::optional<double>(it->second);
  }
  // The same answer goes to every section; nullopt leaves the choice to the table.
  std::optional<double> heightForHeaderInSection(TableView&, int) override { return headerHeight; }

  bool canEditRowAtIndexPath(TableView&, const IndexPath& p) override {
    log.push_back("canEdit " + text(p));
    return canEdit;
  }
  TableViewCellEditingStyle editingStyleForRowAtIndexPath(TableView&, const IndexPath& p) override {
    log.push_back("editingStyle " + text(p));
    return editingStyle;
  }
  std::string titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, const IndexPath& p) override {
    log.push_back("titleForDelete " + text(p));
    return "删除";
  }
  void willBeginEditingRowAtIndexPath(TableView& t, const IndexPath& p) override {
    // The suffix records whether the table already counted as editing at the moment of the call.
    // The expected logs carry no suffix, so they also pin down when isEditing changes.
    log.push_back("willBeginEditing " + text(p) + (t.isEditing() ? " editing" : ""));
  }
  void didEndEditingRowAtIndexPath(TableView& t, const IndexPath& p) override {
    log.push_back("didEndEditing " + text(p) + (t.isEditing() ? " editing" : ""));
  }
  void commitEditingStyle(TableView& table, TableViewCellEditingStyle, const IndexPath& p) override {
    log.push_back("commit " + text(p));
    // The row must leave the model before the table is told: deleteRowsAtIndexPaths checks the new
    // count against the data source, and a row still present would make the update inconsistent.
    sections[p.section].erase(sections[p.section].begin() + p.row);
    table.deleteRowsAtIndexPaths({p}, TableViewRowAnimation::Fade);
  }

  std::optional<IndexPath> willSelectRowAtIndexPath(TableView&, const IndexPath& p) override {
    log.push_back("willSelect " + text(p));
    if (refuseSelection) return std::nullopt;
    return selectInstead ? selectInstead : p;
  }
  std::optional<IndexPath> willDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
    log.push_back("willDeselect " + text(p));
    return p;
  }
  void didSelectRowAtIndexPath(TableView&, const IndexPath& p) override { log.push_back("didSelect " + text(p)); }
  void didDeselectRowAtIndexPath(TableView&, const IndexPath& p) override {
    log.push_back("didDeselect " + text(p));
  }
};

// Makes numbered texts whose suffix equals the row index: letters(3, "a") gives a0, a1, a2. A
// cell's text therefore tells which row filled it.
std::vector<std::string> letters(int count, const std::string& prefix = "r") {
  std::vector<std::string> rows;
  for (int i = 0; i < count; ++i) rows.push_back(prefix + std::to_string(i));
  return rows;
}

struct TableFixture : ::testing::Test {
  std::shared_ptr<Model> model = std::make_shared<Model>();
  std::shared_ptr<TableView> table;

  // Fill the model before calling this, since reloadData reads it here; later model changes need a
  // reload or an update call. Calling it again replaces the table but keeps the model and its log.
  // At the default height of 200, four and a half rows of 44 fit.
  void make(TableViewStyle style = TableViewStyle::Plain, double height = 200) {
    table = TableView::create(RectMake(0, 0, 320, height), style);
    table->setDataSource(model);
    table->setDelegate(model);
    table->reloadData();
  }
  std::vector<std::string> visibleTexts() {
    std::vector<std::string> texts;
    for (const auto& cell : table->visibleCells()) texts.push_back(cell->textLabel()->text());
    return texts;
  }
  // Counts cells in the view tree rather than those the table reports as visible, so a cell left
  // attached after its row scrolled away would show up here. Headers and other subviews are not
  // counted.
  std::size_t cellSubviews() {
    return std::count_if(table->subviews().begin(), table->subviews().end(), [](const auto& v) {
      return std::dynamic_pointer_cast<TableViewCell>(v) != nullptr;
    });
  }
};

// --- Geometry ----------------------------------------------------------------------

TEST_F(TableFixture, SectionsRowsHeadersAndFootersInBothStyles) {
  // Plain: the table header ends at 50, the section header at 72, row a at 116, b at 196 and c at
  // 240; the untitled section 1 has a header of height 0, so d starts at 240 and e ends at 328.
  // Grouped: the first header takes 35, so a starts at 85 and c ends at 253; a footer of 10 and a
  // header of 10 put d at 273, and the last footer ends at 371.
  struct Case {
    TableViewStyle style;
    Rect header0, row01, header1, row10, footer1;
    double contentHeight;
  };
  // Table header view of 50; section 0 titled with rows a, b (80 high), c;
  // section 1 untitled with rows d, e.
  const Case cases[] = {
      {TableViewStyle::Plain, RectMake(0, 50, 320, 22), RectMake(0, 116, 320, 80),
       RectMake(0, 240, 320, 0), RectMake(0, 240, 320, 44), RectMake(0, 328, 320, 0), 328},
      {TableViewStyle::Grouped, RectMake(0, 50, 320, 35), RectMake(0, 129, 320, 80),
       RectMake(0, 263, 320, 10), RectMake(0, 273, 320, 44), RectMake(0, 361, 320, 10), 371},
  };
  for (const auto& c : cases) {
    model->sections = {{"a", "b", "c"}, {"d", "e"}};
    model->headerTitles = {"One"};
    model->heights = {{{0, 1}, 80}};
    make(c.style);
    // Set after the table has loaded, so the rects below also show that everything moves down by
    // 50. The view is 100 wide but is expected to be stretched to the table's 320, with its height
    // kept.
    table->setTableHeaderView(View::create(RectMake(0, 0, 100, 50)));
    const int style = static_cast<int>(c.style);
    EXPECT_EQ(table->rectForHeaderInSection(0), c.header0) << style;
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), c.row01) << style;
    EXPECT_EQ(table->rectForHeaderInSection(1), c.header1) << style;
    EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), c.row10) << style;
    EXPECT_EQ(table->rectForFooterInSection(1), c.footer1) << style;
    EXPECT_EQ(table->contentSize(), SizeMake(320, c.contentHeight)) << style;
    EXPECT_EQ(table->tableHeaderView()->frame(), RectMake(0, 0, 320, 50)) << style;
    EXPECT_EQ(table->indexPathForRowAtPoint({10, c.row01.midY()}), IndexPath({0, 1})) << style;
    // A point 5 below the end of the content belongs to no row, even where the bounds extend past
    // the content.
    EXPECT_EQ(table->indexPathForRowAtPoint({10, c.contentHeight + 5}), std::nullopt) << style;
  }
}

TEST_F(TableFixture, GroupedHeadersAskedForZeroGetTheDefault) {
  model->sections = {{"a"}, {"b"}};
  // Zero counts as no answer here: the first section still gets 35 and the later one 10. A tiny
  // value such as 0.1 is taken as given, which is how a header can be made to all but vanish.
  model->headerHeight = 0;
  make(TableViewStyle::Grouped);
  EXPECT_EQ(table->rectForHeaderInSection(0).height(), 35);
  EXPECT_EQ(table->rectForHeaderInSection(1).height(), 10);
  model->headerHeight = 0.1;
  table->reloadData();
  EXPECT_EQ(table->rectForHeaderInSection(1).height(), 0.1);
}

TEST_F(TableFixture, ScrollToRowPositions) {
  model->sections = {letters(20)};
  make();
  struct Case {
    int row;
    TableViewScrollPosition position;
    double offset;
  };
  // Row 5 spans 220 to 264 in bounds of 200. Top gives 220, Middle 242 - 100 = 142, Bottom 264 -
  // 200 = 64. Row 19 starts at 836, but 20 rows make 880, so the offset stops at 680; row 0 at the
  // bottom would need -156 and stops at 0.
  const Case cases[] = {
      {5, TableViewScrollPosition::Top, 220},
      {5, TableViewScrollPosition::Middle, 142},
      {5, TableViewScrollPosition::Bottom, 64},
      {5, TableViewScrollPosition::None, 64},
      {19, TableViewScrollPosition::Top, 680},  // clamped to the end of the content
      {0, TableViewScrollPosition::Bottom, 0},
  };
  for (const auto& c : cases) {
    // Each case starts from the top because None depends on the current offset: it moves just far
    // enough to show the row. From 0, row 5 ends 64 below the bounds, the same result as Bottom.
    table->setContentOffset({0, 0});
    table->scrollToRowAtIndexPath({0, c.row}, c.position, false);
    EXPECT_EQ(table->contentOffset().y, c.offset) << "row " << c.row << " position " << static_cast<int>(c.position);
  }
}

// --- Cells -------------------------------------------------------------------------

TEST_F(TableFixture, OnlyRowsInsideTheBoundsHaveCells) {
  model->sections = {letters(20)};
  make();  // 200 high: rows 0 to 4 (4.5 rows) show
  EXPECT_EQ(table->indexPathsForVisibleRows(),
            (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}));
  EXPECT_EQ(cellSubviews(), 5u);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"r0", "r1", "r2", "r3", "r4"}));
  // A row out of sight has no cell, so callers must expect null or scroll to the row first.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 10}), nullptr);

  // The bounds now span 300 to 500. Row 6 (264 to 308) and row 11 (484 to 528) are partly in sight
  // and still need cells, which makes six instead of five.
  table->setContentOffset({0, 300});
  EXPECT_EQ(table->indexPathsForVisibleRows().front(), IndexPath({0, 6}));
  EXPECT_EQ(table->indexPathsForVisibleRows().back(), IndexPath({0, 11}));
  EXPECT_EQ(cellSubviews(), 6u);
}

TEST_F(TableFixture, CellsThatLeaveOrAreReloadedComeBackForReuse) {
  model->sections = {letters(40)};
  make();
  // Holding the pointer keeps this cell alive, so the later identity checks can't be fooled by a
  // new cell at the same address.
  auto first = table->cellForRowAtIndexPath({0, 0});
  table->selectRowAtIndexPath(IndexPath{0, 0}, false, TableViewScrollPosition::None);
  ASSERT_TRUE(first->isSelected());

  table->setContentOffset({0, 70});  // row 0 leaves, rows 5 and 6 come in
  // Either incoming row may get the cell, as the order of filling is left open. With bounds from
  // 70 to 270, row 1 (44 to 88) still shows and row 6 (264 to 308) just comes in.
  auto reusedAt = table->indexPathForCell(first);
  ASSERT_TRUE(reusedAt.has_value()) << "the cell that left serves a row that came in";
  EXPECT_GE(reusedAt->row, 5);
  EXPECT_EQ(first->textLabel()->text(), "r" + std::to_string(reusedAt->row));
  EXPECT_FALSE(first->isSelected()) << "prepared for reuse";
  EXPECT_EQ(first->superview(), table);

  // Steps of 10 are shorter than a row, so rows leave and enter gradually. Bounds of 200 touch at
  // most six rows of 44, so a limit of 7 leaves room for one spare cell.
  for (double y = 70; y <= 1000; y += 10) table->setContentOffset({0, y});
  EXPECT_LE(model->cellsMade, 7) << "scrolling through 40 rows needs only a screenful of cells";

  auto shown = table->visibleCells();
  // Compared as sets because a reload may give the same cells to different rows; what matters is
  // that none is dropped and none is made.
  const std::set<std::shared_ptr<TableViewCell>> before(shown.begin(), shown.end());
  const int made = model->cellsMade;
  table->reloadData();
  auto again = table->visibleCells();
  EXPECT_EQ(std::set<std::shared_ptr<TableViewCell>>(again.begin(), again.end()), before);
  EXPECT_EQ(model->cellsMade, made);
}

TEST_F(TableFixture, RegisteredIdentifiersMakeCellsAndUnknownOnesGiveNothing) {
  // Adds nothing to its base, so the type alone shows, through the cast below, that the registered
  // class was built.
  struct Custom : TableViewCell {};
  make();
  EXPECT_EQ(table->dequeueReusableCellWithIdentifier("custom", {0, 0}), nullptr);
  table->registerClass<Custom>("custom");
  auto cell = table->dequeueReusableCellWithIdentifier("custom", {0, 0});
  ASSERT_NE(std::dynamic_pointer_cast<Custom>(cell), nullptr);
  EXPECT_EQ(cell->reuseIdentifier(), "custom");
}

TEST_F(TableFixture, PlainSectionHeadersFloatAndShowTheirTitles) {
  model->sections = {letters(10, "a"), letters(10, "b")};
  model->headerTitles = {"A", "B"};
  make();
  // The table hands out its header as a more general view, so the cast is needed to reach the
  // label and also proves the header's type.
  auto header = std::dynamic_pointer_cast<TableViewHeaderFooterView>(table->headerViewForSection(0));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->textLabel()->text(), "A");
  // Section 0 has its header at 0 to 22 and its rows from 22 to 462. At offset 100 the header has
  // left its own place and sticks to the top of the bounds.
  table->setContentOffset({0, 100});
  EXPECT_EQ(table->headerViewForSection(0)->frame().minY(), 100);
  table->setContentOffset({0, 450});  // section 0's rows end at 462
  // Sticking at 450 it would reach 472 and overlap section 1's header at 462, so it stops at 462 -
  // 22 = 440.
  EXPECT_EQ(table->headerViewForSection(0)->frame().minY(), 440) << "pushed up by the next section";
  EXPECT_EQ(table->headerViewForSection(1)->frame().minY(), 462);
}

TEST_F(TableFixture, SectionIndexTitlesAndDetailButtons) {
  model->sections = {letters(10, "a"), letters(10, "b")};
  model->indexTitles = {"A", "B"};
  make();
  EXPECT_EQ(table->sectionIndexTitles(), (std::vector<std::string>{"A", "B"}));
  ASSERT_TRUE(table->tapSectionIndexTitle(1));
  // Without section titles the headers take no height, so ten rows of 44 put section 1 at 440. The
  // furthest offset is 880 - 200 = 680, so nothing is clamped.
  EXPECT_EQ(table->contentOffset().y, 440) << "section 1 at the top";
  EXPECT_FALSE(table->tapSectionIndexTitle(2));

  // Row 0 must be back in sight, since cellForRowAtIndexPath gives null for rows outside the
  // bounds.
  table->setContentOffset({0, 0});
  table->cellForRowAtIndexPath({0, 0})->setAccessoryType(TableViewCellAccessoryType::DetailButton);
  auto button = std::dynamic_pointer_cast<Button>(table->cellForRowAtIndexPath({0, 0})->currentAccessoryView());
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->tap());
  EXPECT_FALSE(table->tapAccessoryButton({0, 1})) << "no detail button on that row";
  // One entry in the whole log: the button's tap reached the delegate once, and the refused tap on
  // row 1 did not.
  EXPECT_EQ(model->log, std::vector<std::string>{"accessory 0,0"});
}

// --- Updates -------------------------------------------------------------------------

TEST_F(TableFixture, DeletionWithAConsistentDataSourceKeepsTheOtherCells) {
  model->sections = {{"a", "b", "c", "d", "e"}};
  // Five rows take 220, so at 400 high they all have cells, and no cell appears or disappears
  // because of scrolling.
  make(TableViewStyle::Plain, 400);
  auto cellC = table->cellForRowAtIndexPath({0, 2});
  table->selectRowAtIndexPath(IndexPath{0, 3}, false, TableViewScrollPosition::None);

  // The model drops b first, leaving 4 rows, which matches the table's old 5 minus the one
  // deletion announced next.
  model->sections[0].erase(model->sections[0].begin() + 1);
  table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Fade);

  EXPECT_TRUE(table->lastUpdateStatus().ok());
  EXPECT_EQ(table->lastRowAnimation(), TableViewRowAnimation::Fade);
  EXPECT_EQ(table->numberOfRowsInSection(0), 4);
  // Same cell object, not just the same text: surviving rows carry their cells to the new index,
  // here from 88 up to 44. The selection moves along too, with d going from row 3 to row 2.
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 1}), cellC) << "c moved up with its cell";
  EXPECT_EQ(cellC->frame().minY(), 44);
  EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath({0, 2})) << "d is still selected";
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"a", "c", "d", "e"}));
}

TEST_F(TableFixture, AnInconsistentUpdateIsReportedAndReloadsEverything) {
  model->sections = {{"a", "b", "c"}};
  make();
  table->selectRowAtIndexPath(IndexPath{0, 0}, false, TableViewScrollPosition::None);

  // The data source forgot to drop the row.
  table->deleteRowsAtIndexPaths({{0, 1}}, TableViewRowAnimation::Automatic);
  // Three rows minus one deletion should leave 2, but the model still reports 3. The mismatch
  // comes back as a status, and the table falls back to a full reload.
  EXPECT_FALSE(table->lastUpdateStatus().ok());
  EXPECT_EQ(table->lastUpdateStatus().domain(), "ui.TableView");
  // Only this part of the message is matched, so the rest of the wording may change.
  EXPECT_NE(table->lastUpdateStatus().message().find("invalid number of rows in section 0"), std::string::npos);
  EXPECT_EQ(table->numberOfRowsInSection(0), 3) << "the table follows the data source";
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt) << "a reload clears the selection";

  // Rows added without telling the table, then an insertion of one.
  model->sections[0] = {"a", "b", "c", "x", "y"};
  // The table last knew 3 rows, and one insertion makes 4, while the model has 5.
  table->insertRowsAtIndexPaths({{0, 3}}, TableViewRowAnimation::Top);
  EXPECT_FALSE(table->lastUpdateStatus().ok());
  EXPECT_EQ(table->numberOfRowsInSection(0), 5);
}

TEST_F(TableFixture, BatchUpdatesApplyTogether) {
  model->sections = {{"a", "b"}, {"c"}};
  make(TableViewStyle::Plain, 400);
  auto cellB = table->cellForRowAtIndexPath({0, 1});

  // The model takes its final shape before the batch. Deletions use old index paths and insertions
  // new ones: {0, 0} is a in the old section 0, while {2, 1} is d in the section that was 1
  // before. The inserted section brings its row "new" along, so no row insertion is announced for
  // it.
  model->sections = {{"new"}, {"b"}, {"c", "d"}};
  table->beginUpdates();
  table->insertSections({0}, TableViewRowAnimation::Fade);
  table->deleteRowsAtIndexPaths({{0, 0}}, TableViewRowAnimation::Fade);
  table->insertRowsAtIndexPaths({{2, 1}}, TableViewRowAnimation::Fade);
  // The model already has 3 sections, so a count of 2 shows that the table answers from its own
  // state until the batch ends.
  EXPECT_EQ(table->numberOfSections(), 2) << "nothing happens before endUpdates";
  table->endUpdates();

  EXPECT_TRUE(table->lastUpdateStatus().ok()) << table->lastUpdateStatus().message();
  EXPECT_EQ(table->numberOfSections(), 3);
  // Row b was {0, 1}; the section inserted before it and the deletion of a make it {1, 0}, and it
  // keeps its cell.
  EXPECT_EQ(table->cellForRowAtIndexPath({1, 0}), cellB);
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"new", "b", "c", "d"}));
}

// --- Editing -----------------------------------------------------------------------------

TEST_F(TableFixture, SwipeToDeleteAsksThenCommitsAndEnds) {
  model->sections = {{"a", "b", "c"}};
  make();
  ASSERT_TRUE(table->simulateSwipeToDelete({0, 1}));
  EXPECT_TRUE(table->isEditing());
  EXPECT_EQ(table->deleteConfirmationIndexPath(), IndexPath({0, 1}));
  // Kept so that the cell can still be examined after its row is gone.
  auto cell = table->cellForRowAtIndexPath({0, 1});
  EXPECT_TRUE(cell->showingDeleteConfirmation());
  ASSERT_NE(cell->deleteConfirmationButton(), nullptr);
  EXPECT_EQ(cell->deleteConfirmationButton()->currentTitle(), "删除");

  EXPECT_TRUE(cell->deleteConfirmationButton()->tap()) << "the button is the confirmation";
  // The row is deleted during commit, yet didEndEditing still gets the path the swipe began with,
  // although {0, 1} now names c. No entry ends in " editing": the table isn't editing yet at
  // willBeginEditing and no longer is at didEndEditing.
  EXPECT_EQ(model->log, (std::vector<std::string>{
                            "canEdit 0,1",
                            "editingStyle 0,1",
                            "willBeginEditing 0,1",
                            "titleForDelete 0,1",
                            "commit 0,1",
                            "didEndEditing 0,1",
                        }));
  EXPECT_FALSE(table->isEditing());
  EXPECT_FALSE(cell->showingDeleteConfirmation());
  EXPECT_EQ(visibleTexts(), (std::vector<std::string>{"a", "c"}));
  EXPECT_TRUE(table->lastUpdateStatus().ok());
}

TEST_F(TableFixture, SwipeToDeleteIsRefusedOrCancelled) {
  model->sections = {{"a", "b"}};
  make();
  model->canEdit = false;
  EXPECT_FALSE(table->simulateSwipeToDelete({0, 0}));
  model->canEdit = true;
  // Editing is allowed again here, so the second refusal can come only from the None style.
  model->editingStyle = TableViewCellEditingStyle::None;
  EXPECT_FALSE(table->simulateSwipeToDelete({0, 0}));
  EXPECT_FALSE(table->isEditing());
  // With no row waiting for confirmation there is nothing to commit, so the call reports false.
  EXPECT_FALSE(table->tapDeleteConfirmation());

  model->editingStyle = TableViewCellEditingStyle::Delete;
  ASSERT_TRUE(table->simulateSwipeToDelete({0, 0}));
  // Drops the entries from the swipes above, so that the next check sees only what the tap causes.
  model->log.clear();
  EXPECT_FALSE(table->tapRow({0, 1})) << "a tap elsewhere only hides the button";
  // No willSelect entry: the tap was used up by closing the confirmation before selection was
  // considered, so a second tap would be needed to select the row.
  EXPECT_EQ(model->log, std::vector<std::string>{"didEndEditing 0,0"});
  EXPECT_EQ(table->numberOfRowsInSection(0), 2);
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
}

// --- Selection ---------------------------------------------------------------------------

TEST_F(TableFixture, TapsSelectThroughTheDelegate) {
  model->sections = {letters(5)};
  make();
  ASSERT_TRUE(table->tapRow({0, 1}));
  ASSERT_TRUE(table->tapRow({0, 3}));
  // The new row is approved before the old one is given up, so a refusal in willSelect leaves the
  // old selection alone. didSelect comes last, when the old row is already deselected.
  EXPECT_EQ(model->log, (std::vector<std::string>{
                            "willSelect 0,1",
                            "didSelect 0,1",
                            "willSelect 0,3",
                            "willDeselect 0,1",
                            "didDeselect 0,1",
                            "didSelect 0,3",
                        }));
  EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 3}}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());

  model->log.clear();
  model->selectInstead = IndexPath{0, 4};
  ASSERT_TRUE(table->tapRow({0, 2}));
  EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath({0, 4})) << "willSelect redirected the tap";

  model->selectInstead.reset();
  model->refuseSelection = true;
  // The refusal stops the tap before anything is deselected, so the redirected row 4 stays
  // selected.
  EXPECT_FALSE(table->tapRow({0, 0}));
  EXPECT_EQ(table->indexPathForSelectedRow(), IndexPath({0, 4}));

  table->setAllowsSelection(false);
  // Lifted so that only setAllowsSelection can turn the tap down; the empty log then shows that
  // the delegate isn't even asked.
  model->refuseSelection = false;
  model->log.clear();
  EXPECT_FALSE(table->tapRow({0, 0}));
  EXPECT_TRUE(model->log.empty());
}

TEST_F(TableFixture, MultipleSelectionTogglesRows) {
  model->sections = {letters(5)};
  make();
  table->setAllowsMultipleSelection(true);
  table->tapRow({0, 1});
  table->tapRow({0, 2});
  EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 1}, {0, 2}}));
  // In this mode a tap on another row adds to the selection, and a tap on a selected row removes
  // just that one, reported through didDeselect.
  table->tapRow({0, 1});
  EXPECT_EQ(table->indexPathsForSelectedRows(), (std::vector<IndexPath>{{0, 2}}));
  EXPECT_EQ(model->log.back(), "didDeselect 0,1");
}

}  // namespace
}  // namespace ui
