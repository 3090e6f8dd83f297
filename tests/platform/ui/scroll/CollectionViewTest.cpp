/*
 * Exercises a collection view with a flow layout: where items land, which cells exist, what taps
 * select, and how updates are checked. Grid is both data source and delegate; tests steer its
 * answers through its fields and read the selection calls from its log. The fixture's make joins
 * grid, layout and view and then reloads, so counts and layout settings have to be in place before
 * it. A later change to the counts must be announced as a matching insert or delete.
 */
#include "platform/ui/scroll/CollectionView.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/scroll/CollectionViewDelegateFlowLayout.h"
#include "platform/ui/scroll/CollectionViewFlowLayout.h"
#include "platform/ui/views/Window.h"

namespace ui {
namespace {

std::string itemText(const IndexPath& p) { return std::to_string(p.section) + "," + std::to_string(p.row); }

struct Grid : CollectionViewDataSource, CollectionViewDelegateFlowLayout {
  // One entry per section, holding its number of items; the length is the number of sections.
  std::vector<int> counts;
  // Left unset, this and insetFor make the delegate answer nullopt, and the layout's own values
  // apply.
  std::function<std::optional<Size>(const IndexPath&)> sizeFor;
  std::function<std::optional<EdgeInsets>(int)> insetFor;
  std::vector<std::string> log;
  bool refuseSelection = false;

  int numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<int>(counts.size()); }
  int numberOfItemsInSection(CollectionView&, int s) override { return counts[s]; }
  std::shared_ptr<CollectionViewCell> cellForItemAtIndexPath(CollectionView& view, const IndexPath& p) override {
    // Needs "tile" to be registered, which make does; an unknown identifier gives null, and the
    // next line would then fail.
    auto cell = view.dequeueReusableCellWithReuseIdentifier("tile", p);
    // Makes a cell's item readable from its tag: {0,9} gives 9 and {1,2} gives 1002. Tags stay
    // distinct while a section has fewer than 1000 items.
    cell->setTag(p.section * 1000 + p.row);
    return cell;
  }
  std::optional<Size> sizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&, const IndexPath& p) override {
    return sizeFor ? sizeFor(p) : std::nullopt;
  }
  std::optional<EdgeInsets> insetForSectionAtIndex(CollectionView&, CollectionViewLayout&, int s) override {
    return insetFor ? insetFor(s) : std::nullopt;
  }
  bool shouldSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
    // Logged before the answer, so a refused tap still leaves this entry.
    log.push_back("shouldSelect " + itemText(p));
    return !refuseSelection;
  }
  void didSelectItemAtIndexPath(CollectionView&, const IndexPath& p) override { log.push_back("didSelect " + itemText(p)); }
  void didDeselectItemAtIndexPath(CollectionView&, const IndexPath& p) override {
    log.push_back("didDeselect " + itemText(p));
  }
};

struct GridFixture : ::testing::Test {
  std::shared_ptr<Grid> grid = std::make_shared<Grid>();
  std::shared_ptr<CollectionViewFlowLayout> layout = std::make_shared<CollectionViewFlowLayout>();
  std::shared_ptr<CollectionView> view;
  int cellsMade = 0;

  void make(Size size) {
    view = CollectionView::create(RectMake(0, 0, size.width, size.height), layout);
    // Counts every cell that is really built; a reused one does not pass through here, which is
    // how the reuse test tells them apart.
    view->registerClass([this] {
      ++cellsMade;
      return View::make<CollectionViewCell>();
    }, "tile");
    view->setDataSource(grid);
    view->setDelegate(grid);
    view->reloadData();
  }
  // Lists frames section by section from the layout's attributes, not from cells, so items outside
  // the visible area are included.
  std::vector<Rect> itemFrames() {
    std::vector<Rect> frames;
    for (int s = 0; s < view->numberOfSections(); ++s)
      for (int i = 0; i < view->numberOfItemsInSection(s); ++i)
        frames.push_back(view->layoutAttributesForItemAtIndexPath({s, i})->frame);
    return frames;
  }
};

TEST_F(GridFixture, FlowLayoutPlacesItemsInLines) {
  struct Case {
    const char* name;
    Size viewSize;
    std::vector<int> counts;
    std::function<void(CollectionViewFlowLayout&, Grid&)> configure;
    std::vector<Rect> frames;
    Size contentSize;
  };
  // In the second case three items of 80 with gaps of at least 10 need 260 of 300 points, and a
  // fourth would need 350. The spare 300 - 240 = 60 is split over two gaps, giving x 0, 110 and
  // 220. The last line holds two items, which go to the edges, and starts at 50 + 10 = 60.
  const Case cases[] = {
      {"tiles of 90 in sections of three, the first with a smaller top inset",
       {320, 568},
       {3, 3, 1},
       [](CollectionViewFlowLayout& l, Grid& g) {
         // Insets leave 320 - 30 = 290 points; three items use 270, so each gap is 10 and x runs
         // 15, 115, 215. A lone item is centred: 15 + (290 - 90) / 2 = 115.
         l.setItemSize({90, 90});
         l.setMinimumLineSpacing(0);
         // The first section is 5 + 90 + 15 = 110 high, so the second starts its items at 110 + 15
         // = 125. The later ones are 120 high, which puts the third's item at 245 and the end at
         // 350.
         g.insetFor = [](int s) { return EdgeInsets{s == 0 ? 5.0 : 15.0, 15, 15, 15}; };
       },
       {RectMake(15, 5, 90, 90), RectMake(115, 5, 90, 90), RectMake(215, 5, 90, 90),
        RectMake(15, 125, 90, 90), RectMake(115, 125, 90, 90), RectMake(215, 125, 90, 90),
        RectMake(115, 245, 90, 90)},
       {320, 350}},
      {"lines spread their items to both edges",
       {300, 400},
       {5},
       [](CollectionViewFlowLayout& l, Grid&) { l.setItemSize({80, 50}); },
       {RectMake(0, 0, 80, 50), RectMake(110, 0, 80, 50), RectMake(220, 0, 80, 50),
        RectMake(0, 60, 80, 50), RectMake(220, 60, 80, 50)},
       {300, 110}},
      {"sizes from the delegate, centred across their line",
       {320, 400},
       {2},
       [](CollectionViewFlowLayout&, Grid& g) {
         // The taller item sets the line's height to 60, so the one of 40 sits (60 - 40) / 2 = 10
         // points down.
         g.sizeFor = [](const IndexPath& p) { return Size{100, p.row == 0 ? 40.0 : 60.0}; };
       },
       {RectMake(0, 10, 100, 40), RectMake(220, 0, 100, 60)},
       {320, 60}},
      {"header and footer around an inset section",
       {320, 400},
       {1},
       [](CollectionViewFlowLayout& l, Grid&) {
         // Down the section: header 30 plus top inset 10 puts the item at 40; it ends at 140, and
         // bottom inset 10 and footer 20 bring the content to 170.
         l.setItemSize({100, 100});
         l.setSectionInset({10, 0, 10, 0});
         l.setHeaderReferenceSize({0, 30});
         l.setFooterReferenceSize({0, 20});
       },
       {RectMake(110, 40, 100, 100)},
       {320, 170}},
      {"horizontal lines are columns",
       {320, 200},
       {3},
       [](CollectionViewFlowLayout& l, Grid&) {
         // Items now fill a column first. Two of 80 fit in 200 and go to its ends, y 0 and 120;
         // the third is alone and centred at 60. Its column starts at 50 + 20 = 70, so the content
         // is 120 wide.
         l.setScrollDirection(CollectionViewScrollDirection::Horizontal);
         l.setItemSize({50, 80});
         l.setMinimumLineSpacing(20);
       },
       {RectMake(0, 0, 50, 80), RectMake(0, 120, 50, 80), RectMake(70, 60, 50, 80)},
       {120, 200}},
  };
  for (const auto& c : cases) {
    // Fresh objects for each case keep one case's sizes, insets and closures out of the next.
    grid = std::make_shared<Grid>();
    layout = std::make_shared<CollectionViewFlowLayout>();
    grid->counts = c.counts;
    c.configure(*layout, *grid);
    make(c.viewSize);
    EXPECT_EQ(itemFrames(), c.frames) << c.name;
    EXPECT_EQ(view->contentSize(), c.contentSize) << c.name;
  }
  // The last case's header and footer.
  grid = std::make_shared<Grid>();
  layout = std::make_shared<CollectionViewFlowLayout>();
  grid->counts = {1};
  // The width of 0 does not matter in a vertical layout: the frames below span the full 320.
  layout->setHeaderReferenceSize({0, 30});
  layout->setFooterReferenceSize({0, 20});
  layout->setItemSize({100, 100});
  make({320, 400});
  EXPECT_EQ(view->layoutAttributesForSupplementaryElementOfKind(CollectionElementKindSectionHeader, {0, 0})->frame,
            RectMake(0, 0, 320, 30));
  // Without insets the footer follows the item directly: 30 + 100 = 130.
  EXPECT_EQ(view->layoutAttributesForSupplementaryElementOfKind(CollectionElementKindSectionFooter, {0, 0})->frame,
            RectMake(0, 130, 320, 20));
}

TEST_F(GridFixture, OnlyVisibleItemsHaveCellsAndScrolledOffOnesAreReused) {
  grid->counts = {60};
  layout->setItemSize({100, 100});
  make({320, 300});  // three items a line, 110 points a line: lines 0 to 2 show
  EXPECT_EQ(view->indexPathsForVisibleItems().size(), 9u);
  EXPECT_EQ(view->subviews().size(), 9u);
  const auto before = view->visibleCells();
  const int made = cellsMade;

  view->setContentOffset({0, 330});  // lines 3 to 5
  EXPECT_EQ(view->indexPathsForVisibleItems().front(), IndexPath({0, 9}));
  EXPECT_EQ(cellsMade, made) << "the cells that left serve the items that came in";
  const auto after = view->visibleCells();
  // Compared as sets of pointers: the same cell objects must come back, but which item each one
  // serves is left open.
  EXPECT_EQ(std::set<std::shared_ptr<CollectionViewCell>>(after.begin(), after.end()),
            std::set<std::shared_ptr<CollectionViewCell>>(before.begin(), before.end()));
  EXPECT_EQ(view->cellForItemAtIndexPath({0, 9})->tag(), 9);
  EXPECT_EQ(view->indexPathForItemAtPoint({150, 350}), IndexPath({0, 10}));
  EXPECT_EQ(view->dequeueReusableCellWithReuseIdentifier("unknown", {0, 0}), nullptr);
}

TEST_F(GridFixture, TapsSelectAndDeselect) {
  grid->counts = {6};
  make({320, 400});
  ASSERT_TRUE(view->tapItem({0, 1}));
  ASSERT_TRUE(view->tapItem({0, 4}));
  // The new item is asked about before the old one is let go, so a refusal can leave the old
  // selection as it was.
  EXPECT_EQ(grid->log, (std::vector<std::string>{"shouldSelect 0,1", "didSelect 0,1", "shouldSelect 0,4",
                                                 "didDeselect 0,1", "didSelect 0,4"}));
  EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 4}}));
  EXPECT_TRUE(view->cellForItemAtIndexPath({0, 4})->isSelected());

  grid->refuseSelection = true;
  EXPECT_FALSE(view->tapItem({0, 2}));
  EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 4}}));
  EXPECT_FALSE(view->tapItem({1, 0})) << "no such item";

  // Fingers: a tap on an item selects it, a drag across items selects nothing.
  grid->refuseSelection = false;
  grid->log.clear();
  auto window = Window::create();
  window->makeKeyAndVisible();
  window->addSubview(view);
  // The view is 400 high, so 1000 leaves 600 points to scroll and the drag below can move its full
  // distance.
  view->setContentSize({320, 1000});
  TouchSimulator touch(window);
  touch.tapView(view->cellForItemAtIndexPath({0, 2}));
  EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 2}}));
  const Point from = TouchSimulator::centerOf(view->cellForItemAtIndexPath({0, 0}));
  // Moving the finger 60 points up raises the offset by 60. The touch starts on item {0,0}, yet
  // the selection stays at {0,2}.
  touch.pan(from, {from.x, from.y - 60});
  EXPECT_EQ(view->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 2}}));
  EXPECT_DOUBLE_EQ(view->contentOffset().y, 60);
}

TEST_F(GridFixture, ItemUpdatesAreCheckedAgainstTheDataSource) {
  grid->counts = {4};
  make({320, 400});
  // Kept to check that the same cell object follows its item from row 3 to row 2 when the first
  // one is deleted.
  auto last = view->cellForItemAtIndexPath({0, 3});

  // The data source changes before the update is announced; the view then expects its old 4 less 1
  // deleted to equal the new count.
  grid->counts = {3};
  bool finished = false;
  view->performBatchUpdates([&] { view->deleteItemsAtIndexPaths({{0, 0}}); },
                            [&](bool done) { finished = done; });
  EXPECT_TRUE(view->lastUpdateStatus().ok());
  EXPECT_EQ(view->cellForItemAtIndexPath({0, 2}), last);
  EXPECT_EQ(last->frame(), view->layoutAttributesForItemAtIndexPath({0, 2})->frame);
  EXPECT_FALSE(finished) << "the completion waits for the next turn";
  rt::RunLoop::main().drain();
  EXPECT_TRUE(finished);

  // One insert would make 3 + 1 = 4 against the 3 reported. The mismatch is told through the
  // status, and the view keeps its earlier items and cells.
  view->insertItemsAtIndexPaths({{0, 1}});  // the data source still says 3
  EXPECT_FALSE(view->lastUpdateStatus().ok());
  EXPECT_NE(view->lastUpdateStatus().message().find("invalid number of items in section 0"), std::string::npos);
  EXPECT_EQ(view->numberOfItemsInSection(0), 3);
  EXPECT_EQ(view->visibleCells().size(), 3u);
}

}  // namespace
}  // namespace ui
