/*
 * Checks what the crawler finds on a screen and what its gestures do there. A fixture shows a long
 * table under a bar in a key window. The tests ask screenElements for the elements, carry some of
 * them out with performElement and look at the table's offset or the rows selected. Other tests
 * compare the keys and groups of look-alike pages. After a change to the views, layout has to run
 * and the main run loop has to drain before the elements are read again.
 */
#include "tools/crawler/ScreenElements.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/input/TextField.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/gestures/TapGestureRecognizer.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Responder.h"
#include "platform/ui/views/Window.h"

namespace {

// Friends (thirty unless told), then three settings rows in a section of
// their own.
// With `titleFields`, each row has a field across its centre, as a
// favourite recording's row has its title.
struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
  int friends = 30;
  bool titleFields = false;
  std::vector<ui::IndexPath> selected;
  int numberOfSectionsInTableView(ui::TableView&) override { return 2; }
  int numberOfRowsInSection(ui::TableView&, int section) override { return section == 0 ? friends : 3; }
  // The identifier follows the titleFields setting, so a plain cell made before the setting was
  // turned on is never handed back for a titled row.
  std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override {
    const std::string kind = titleFields ? "titled" : "row";
    auto cell = table.dequeueReusableCellWithIdentifier(kind);
    if (!cell) {
      cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kind);
      // Over the row's label, as the title is over the row.
      (void)cell->textLabel();
      // Added only when a cell is made, so a reused cell does not gather a second field. It covers
      // x 60 to 260 and y 8 to 36 of the content view.
      if (titleFields) cell->contentView()->addSubview(ui::TextField::create({60, 8, 200, 28}));
    }
    // Set on every call, because a reused cell still carries the text of its earlier row. Row
    // numbers start again in each section, so the first settings row is "设置 0".
    cell->textLabel()->setText((path.section == 0 ? "朋友 " : "设置 ") + std::to_string(path.row));
    return cell;
  }
  void didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& path) override { selected.push_back(path); }
};

// Holds the window, the table, its rows and the bar for each test. The tests change the public
// fields of the rows and then reload the table, which is when the new values are read.
class ScreenElementsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = ui::Window::create();
    window->makeKeyAndVisible();
    table = ui::TableView::create(window->bounds());
    rows = std::make_shared<Rows>();
    table->setDataSource(rows);
    table->setDelegate(rows);
    window->addSubview(table);
    // A bar laid over the bottom of the list, as a tab bar is; the list's
    // inset lets its last rows come out above it.
    bar = ui::View::create({0, window->bounds().size.height - 49, window->bounds().size.width, 49});
    // Added after the table, so it lies above it and covers its lowest 49 points. A drag that
    // began there would touch the bar and leave the list where it is.
    window->addSubview(bar);
    table->setContentInset({0, 0, 49, 0});
    table->reloadData();
    window->layoutIfNeeded();
    rt::RunLoop::main().drain();
  }
  // Returns a pointer into the caller's vector, null when no element scrolls down. It is valid
  // only until that vector is changed or assigned again.
  static const crawl::Element* drag(const std::vector<crawl::Element>& elements) {
    auto found = std::find_if(elements.begin(), elements.end(),
                              [](const crawl::Element& e) { return e.gesture == crawl::Gesture::ScrollDown; });
    return found == elements.end() ? nullptr : &*found;
  }
  // Compares the whole label, so "朋友 1" is not found in the row "朋友 10".
  static bool shows(const std::vector<crawl::Element>& elements, const std::string& label) {
    return std::any_of(elements.begin(), elements.end(), [&](const crawl::Element& e) { return e.label == label; });
  }

  std::shared_ptr<ui::Window> window;
  std::shared_ptr<ui::TableView> table;
  std::shared_ptr<Rows> rows;
  std::shared_ptr<ui::View> bar;
};

TEST_F(ScreenElementsTest, ALongListIsDraggedUpUntilItsLastRowsAreReached) {
  auto elements = crawl::screenElements(window);
  EXPECT_TRUE(shows(elements, "row \"朋友 0\""));
  EXPECT_FALSE(shows(elements, "row \"设置 0\"")) << "below the first screenful";
  ASSERT_NE(drag(elements), nullptr);
  EXPECT_EQ(elements.back().gesture, crawl::Gesture::ScrollDown) << "drags come after the rows shown";

  std::set<std::string> dragKeys;
  bool reachedSettings = false;
  // The bound of twenty steps ends the loop if the list never stops offering a drag, and the
  // expectations after it then fail.
  for (int step = 0; step < 20; ++step) {
    const auto* down = drag(elements);
    if (!down) break;
    // The insertion reports false for a key met before, which would mean that a crawler
    // remembering keys takes this drag for one already done.
    EXPECT_TRUE(dragKeys.insert(down->key).second) << "each drag starts from a new place: " << down->key;
    const double before = table->contentOffset().y;
    ASSERT_TRUE(crawl::performElement(window, *down));
    EXPECT_GT(table->contentOffset().y, before) << "the finger moved the list, not the bar over it";
    // The assignment ends the life of what `down` points to, so the key and the gesture are used
    // before it.
    elements = crawl::screenElements(window);
    // Once seen, the last row stays noted, even if a later step no longer shows it.
    reachedSettings = reachedSettings || shows(elements, "row \"设置 2\"");
  }
  EXPECT_TRUE(reachedSettings);
  EXPECT_EQ(drag(elements), nullptr) << "nothing more below";
  EXPECT_DOUBLE_EQ(table->contentOffset().y, table->maximumContentOffset().y);
  // The rows of the last screenful are the list's own, found by their place.
  const auto last = std::find_if(elements.begin(), elements.end(),
                                 [](const crawl::Element& e) { return e.label == "row \"设置 2\""; });
  ASSERT_NE(last, elements.end());
  // A row element names itself as its row, and belongs to a group as well.
  EXPECT_EQ(last->row, last->key);
  EXPECT_FALSE(last->group.empty());
}

TEST_F(ScreenElementsTest, AListThatFitsOrCannotScrollOffersNoDrag) {
  // The list still has its 33 rows, more than one screenful, so the lack of a drag here comes from
  // the scrolling setting alone.
  table->setScrollEnabled(false);
  EXPECT_EQ(drag(crawl::screenElements(window)), nullptr);
  // Scrolling is allowed again before the list is shortened, so the second case depends only on
  // the list fitting.
  table->setScrollEnabled(true);
  rows->friends = 2;
  table->reloadData();
  window->layoutIfNeeded();
  const auto elements = crawl::screenElements(window);
  // Two friends and three settings make five rows. Seeing the last of them shows that the list was
  // read and fits, so the missing drag is not that of an empty screen.
  EXPECT_TRUE(shows(elements, "row \"设置 2\""));
  EXPECT_EQ(drag(elements), nullptr);
}

// Two pages a container shows in turn, alike but for their controller.
struct HomeworkPage : ui::ViewController {
  std::string className() const override { return "HomeworkPage"; }
};
struct ExamPage : ui::ViewController {
  std::string className() const override { return "ExamPage"; }
};

TEST_F(ScreenElementsTest, LookAlikePagesOfOneContainerAreDistinctElements) {
  // The fixture's own table also has a row "朋友 0"; left in the window, it could be found in place
  // of the page's row.
  table->removeFromSuperview();
  bar->removeFromSuperview();
  // Fills a page with the same button and list at the same frames each time, puts it in the window
  // and returns its elements. Both lists share one data source, so labels and places give no
  // difference between the pages.
  auto showPage = [&](const std::shared_ptr<ui::ViewController>& page) {
    page->view()->setFrame(window->bounds());
    auto tab = ui::Button::create({10, 80, 100, 40});
    tab->setTitle("已截止", ui::ControlStateNormal);
    page->view()->addSubview(tab);
    auto list = ui::TableView::create({0, 130, window->bounds().size.width, 300});
    list->setDataSource(rows);
    list->setDelegate(rows);
    page->view()->addSubview(list);
    list->reloadData();
    window->addSubview(page->view());
    window->layoutIfNeeded();
    rt::RunLoop::main().drain();
    return crawl::screenElements(window);
  };
  auto homework = ui::ViewController::make<HomeworkPage>();
  auto exams = ui::ViewController::make<ExamPage>();
  const auto first = showPage(homework);
  // Taken out before the second page comes in, so that each reading has one page in the window.
  homework->view()->removeFromSuperview();
  const auto second = showPage(exams);

  // Returns a copy, or a default element when the label is absent; the assertions on the keys
  // below stop the test in that case.
  auto labelled = [](const std::vector<crawl::Element>& elements, const std::string& label) {
    const auto found = std::find_if(elements.begin(), elements.end(),
                                    [&](const crawl::Element& e) { return e.label == label; });
    return found == elements.end() ? crawl::Element{} : *found;
  };
  // One label is the button's and one a list row's, so both a single control and a repeated row
  // are compared.
  for (const std::string label : {"tap Button \"已截止\"", "row \"朋友 0\""}) {
    const auto before = labelled(first, label);
    const auto after = labelled(second, label);
    ASSERT_FALSE(before.key.empty()) << label;
    ASSERT_FALSE(after.key.empty()) << label;
    EXPECT_NE(before.key, after.key) << label << ": the second page's is not taken for one done already";
    // An element may have no group; the comparison is made only where the first page's element has
    // one.
    if (!before.group.empty()) {
      EXPECT_NE(before.group, after.group) << label << ": its rows are a kind of their own";
    }
  }
}

// A pager's pages (the study desk's personal and school grids) lay out alike:
// a picture that answers taps, named by its place only, is an element of its
// own on each page, and the first page keeps the key it has outside a pager.
TEST_F(ScreenElementsTest, LookAlikePagesOfOnePagerAreDistinctElements) {
  table->removeFromSuperview();
  bar->removeFromSuperview();
  const double width = window->bounds().size.width;
  auto pager = ui::View::make<ui::ScrollView>(ui::Rect{0, 200, width, 200});
  pager->setPagingEnabled(true);
  // Twice the width of the frame, which gives two pages side by side.
  pager->setContentSize({2 * width, 200});
  window->addSubview(pager);
  for (int page = 0; page < 2; ++page) {
    auto picture = ui::ImageView::create(nullptr);
    // The pictures lie at x 14 and at width + 14 in the content. With the pager scrolled by one
    // width, the second appears at x 14 too, and y is 200 + 10 = 210 on both pages, so both get
    // the label "at 14,210".
    picture->setFrame({page * width + 14, 10, 56, 56});
    picture->setUserInteractionEnabled(true);
    picture->addGestureRecognizer(ui::GestureRecognizer::make<ui::TapGestureRecognizer>(
        picture.get(), [](ui::GestureRecognizer&) {}));
    pager->addSubview(picture);
  }
  // Reads the screen afresh at each call and gives an empty string when no picture has the label,
  // which the assertions below tell apart from a real key.
  auto pictureKey = [&] {
    window->layoutIfNeeded();
    rt::RunLoop::main().drain();
    const auto elements = crawl::screenElements(window);
    const auto found = std::find_if(elements.begin(), elements.end(), [](const crawl::Element& e) {
      return e.label == "tap ImageView at 14,210";
    });
    return found == elements.end() ? std::string() : found->key;
  };
  const std::string first = pictureKey();
  pager->setContentOffset({width, 0});
  const std::string second = pictureKey();
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  EXPECT_NE(first, second) << "the second page's picture is not taken for the first's";
  EXPECT_EQ(first.find("page"), std::string::npos) << first;
}

// A row whose centre is a field in it is tapped where the finger reaches the
// row itself, so the tap selects the row; the field is typed into as an
// element of its own.
TEST_F(ScreenElementsTest, ARowWhoseCentreIsAFieldIsTappedBesideTheField) {
  rows->titleFields = true;
  // The cells loaded in SetUp are plain, so the table has to ask for its rows again to get the
  // fields.
  table->reloadData();
  window->layoutIfNeeded();
  rt::RunLoop::main().drain();
  const auto elements = crawl::screenElements(window);
  EXPECT_TRUE(shows(elements, "type into TextField"));
  // The gesture is compared as well as the label, so that the element carried out below is surely
  // a tap.
  const auto row = std::find_if(elements.begin(), elements.end(), [](const crawl::Element& e) {
    return e.label == "row \"朋友 1\"" && e.gesture == crawl::Gesture::Tap;
  });
  ASSERT_NE(row, elements.end());
  ASSERT_TRUE(crawl::performElement(window, *row));
  ASSERT_EQ(rows->selected.size(), 1U) << "the tap selects the row";
  EXPECT_EQ(rows->selected.front().row, 1);
  // A text field that is tapped becomes first responder, so having none shows that the touch
  // reached the row.
  EXPECT_FALSE(ui::Responder::currentFirstResponder()) << "no field took the tap";
}

}  // namespace
