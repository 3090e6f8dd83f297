/*
 * Covers the circular collection layout and the account screens that run on built-in sample rows.
 * The layout is tested on a bare collection view with a small data source and no navigation. The
 * category and subscription screens are shown in the relation fixture, where taps on their rows
 * and buttons must change the chosen category or push the next screen.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/net/http/HttpRequestQueue.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/scroll/CollectionView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Screen.h"
#include "relations/screens/accounts/SVURCollectionLayout.h"
#include "relations/screens/accounts/SVURPublicCodeCell.h"
#include "relations/screens/accounts/SVURPublicCodeController.h"
#include "relations/screens/accounts/SVURPublicCodeLeftCell.h"
#include "relations/contact/SVURContactDatasController.h"
#include "relations/screens/accounts/SVURPublicCodeSearchController.h"
#include "relations/screens/accounts/SVURSubscribeCell.h"
#include "relations/screens/accounts/SVURSubscribeController.h"
#include "relations/screens/accounts/SVURSubscribeDetailCell.h"
#include "relations/screens/accounts/SVURSubscribeDetailController.h"
#include "tests/relations/screens/RelationScreenSupport.h"

namespace {

// Supplies just enough for a layout pass: four items and a plain cell. Dequeuing works by the
// identifier "c", which the test registers before it lays out the view.
class CircleItems : public ui::CollectionViewDataSource {
 public:
  int numberOfItemsInSection(ui::CollectionView&, int) override { return 4; }
  std::shared_ptr<ui::CollectionViewCell> cellForItemAtIndexPath(ui::CollectionView& view,
                                                                 const ui::IndexPath& path) override {
    return view.dequeueReusableCellWithReuseIdentifier("c", path);
  }
};

// The view is 300 by 240, so the centre of the circle is (150, 120). With four items each step is
// a quarter turn at radius 80: item 0 lies at 150 + 80 = 230 to the right, and item 1 at 120 + 80
// = 200 below, because y grows downwards.
TEST(SVURCollectionLayoutTest, PutsTheItemsOnACircleAroundTheMiddle) {
  auto layout = SVURCollectionLayout::create();
  EXPECT_EQ(layout->itemSize, (ui::Size{36, 52}));
  EXPECT_EQ(layout->sectionInset, (ui::EdgeInsets{200, 0, 200, 0}));
  auto items = std::make_shared<CircleItems>();
  auto view = ui::CollectionView::create(ui::RectMake(0, 0, 300, 240), layout);
  view->registerClass<ui::CollectionViewCell>("c");
  view->setDataSource(items);
  // The cell count and the radius are read after this pass, in which the layout gets to know the
  // view's size and items.
  view->layoutSubviews();
  EXPECT_EQ(layout->cellCount, 4);
  EXPECT_EQ(layout->radius, 80);
  EXPECT_EQ(layout->collectionViewContentSize(), (ui::Size{300, 240}));
  struct Case {
    int item;
    double x;
    double y;
  };
  for (const Case& c : {Case{0, 230, 120}, Case{1, 150, 200}, Case{2, 70, 120}, Case{3, 150, 40}}) {
    auto at = layout->layoutAttributesForItemAtIndexPath(ui::IndexPath::indexPathForItem(c.item, 0));
    ASSERT_TRUE(at.has_value());
    // Sine and cosine of quarter turns are not exact in floating point, so the centres are
    // compared with a small tolerance.
    EXPECT_NEAR(at->center().x, c.x, 1e-9) << c.item;
    EXPECT_NEAR(at->center().y, c.y, 1e-9) << c.item;
    EXPECT_EQ(at->frame.size, (ui::Size{36, 52}));
  }
  // No item touches this one point square in the corner, yet all four come back: the layout
  // returns every item whatever rectangle is asked for.
  EXPECT_EQ(layout->layoutAttributesForElementsInRect(ui::RectMake(0, 0, 1, 1)).size(), 4u);
  // An arriving item starts transparent in the middle of the circle. Item 2 rests at x = 70 but
  // begins at 150, so it moves outwards while it fades in.
  auto appearing = layout->initialLayoutAttributesForAppearingItemAtIndexPath(ui::IndexPath::indexPathForItem(2, 0));
  EXPECT_EQ(appearing->alpha, 0);
  EXPECT_EQ(appearing->center().x, 150);
  auto leaving = layout->finalLayoutAttributesForDisappearingItemAtIndexPath(ui::IndexPath::indexPathForItem(2, 0));
  EXPECT_EQ(leaving->alpha, 0);
  // A leaving item fades out as well and shrinks to a tenth of its size.
  EXPECT_EQ(leaving->transform, ui::AffineTransform::makeScale(0.1, 0.1));
}

class SampleAccountScreensTest : public relation_screens_test::RelationScreenTest {};

TEST_F(SampleAccountScreensTest, TheCategoryScreenBrowsesSamplesAndOpensTheSearch) {
  auto screen = show(ui::ViewController::make<SVURPublicCodeController>());
  ASSERT_EQ(screen->typeArray().size(), 11u);
  EXPECT_EQ(screen->typeArray().front(), "推荐");
  EXPECT_EQ(screen->typeArray().back(), "娱乐");
  EXPECT_EQ(screen->leftTableView()->numberOfRowsInSection(0), 11);
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 4);
  // The table begins at x = 50 and is 270 wide, so it ends at the right edge of the 320 point
  // screen beside the category column.
  EXPECT_EQ(screen->tableView()->frame(), ui::RectMake(50, 64, 270, ui::Screen::mainScreen().bounds().height() - 102));

  auto left = std::dynamic_pointer_cast<SVURPublicCodeLeftCell>(
      screen->leftTableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(3, 0)));
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->frame().height(), 25);
  // The category is chosen by the button inside the cell, so the tap goes to that button and not
  // to the row.
  touch->tapView(left->nameButton());
  EXPECT_EQ(screen->chosenCategory(), "学校");

  for (int row = 0; row < 4; ++row) {
    auto sample = std::dynamic_pointer_cast<SVURPublicCodeCell>(
        screen->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
    ASSERT_NE(sample, nullptr);
    EXPECT_EQ(sample->frame().height(), 48);
    // The two flags must differ, so each row shows either the add button or the added label, never
    // both and never neither.
    EXPECT_NE(sample->addButton()->isHidden(), sample->addedLabel()->isHidden()) << row;
  }

  tapRightBar(screen);
  auto search = std::dynamic_pointer_cast<SVURPublicCodeSearchController>(navigation->topViewController());
  ASSERT_NE(search, nullptr);
  EXPECT_EQ(search->title(), "查找公众号");
  EXPECT_EQ(search->searchType, 0);
  // The search asks for its recommended accounts as it appears; let that end.
  EXPECT_TRUE(waitFor([&] {
    // A search without a data controller or a queue counts as finished, since it then has no
    // request to wait for.
    auto queue = search->datasController() ? search->datasController()->requestQueue() : nullptr;
    return !queue || queue->requestsCount() == 0;
  }));
}

TEST_F(SampleAccountScreensTest, TheSubscriptionListOpensItsSampleArticles) {
  auto list = show(ui::ViewController::make<SVURSubscribeController>());
  ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 4);
  auto head = std::dynamic_pointer_cast<SVURSubscribeCell>(
      list->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(head, nullptr);
  // The first row uses a cell identifier of its own; the article list checked below uses
  // "newfriendCell" for its second row.
  EXPECT_EQ(head->reuseIdentifier(), "headCell");
  EXPECT_EQ(head->timeLabel()->text(), "星期三");
  list->tableView()->tapRow(ui::IndexPath::indexPathForRow(2, 0));
  rt::RunLoop::main().drain();
  auto articles = std::dynamic_pointer_cast<SVURSubscribeDetailController>(navigation->topViewController());
  ASSERT_NE(articles, nullptr);
  // The third row was tapped, and the title is read from the navigation bar, so this checks what
  // the user sees after the push.
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), "百科全书");
  ASSERT_EQ(articles->tableView()->numberOfRowsInSection(0), 4);
  auto article = std::dynamic_pointer_cast<SVURSubscribeDetailCell>(
      articles->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0)));
  ASSERT_NE(article, nullptr);
  EXPECT_EQ(article->reuseIdentifier(), "newfriendCell");
  EXPECT_EQ(article->frame().height(), 180);
  EXPECT_EQ(article->timeLabel()->text(), "7月7日");
  EXPECT_EQ(article->readLabel()->text(), "阅读全文");
}

}  // namespace
