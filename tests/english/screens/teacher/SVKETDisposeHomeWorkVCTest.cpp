/*
 * Drives the teacher's bookshelf screen inside its container against a local HTTP server. A test
 * first gives the server its book lists, pictures or faults, then opens the shelf, waits for the
 * reply and reads the cells through the screen's own data source methods. Books arrive first and
 * covers later, so waiting for the shelf is not enough for a test about covers. The cases cover
 * paging, switching between the two kinds of book, retrying after a failure and matching covers to
 * cells.
 */
#include "english/screens/teacher/SVKETDisposeHomeWorkVC.h"

#include <gtest/gtest.h>

#include "english/screens/teacher/SVKETCell.h"
#include "english/screens/teacher/SVKETCollectionViewCell.h"
#include "english/screens/teacher/SVKETMainVC.h"
#include "platform/ui/graphics/Image.h"
#include "tests/english/screens/EnglishScreenTest.h"
#include "tools/backend/http/HttpFaults.h"
#include "tools/backend/http/routes/BookCoverRoutes.h"
#include "tools/backend/http/routes/PictureRoutes.h"
#include "tools/backend/http/routes/TeacherRoutes.h"

namespace teacher_shelf_test {

using backend::TeacherRoutes;

// Books without cover addresses: nothing is fetched for them.
rt::Json books(const std::string& prefix, int count, const std::vector<std::string>& covers = {}) {
  // Ids start at 1 on every call, so two lists joined together share ids and differ by name. Books
  // past the end of covers get an empty address: with 6 books and 2 covers, books 3 to 6 have
  // none.
  rt::Json list = rt::Json::array();
  for (int i = 1; i <= count; ++i)
    list.push_back({{"bookId", std::to_string(i)}, {"bookName", prefix + std::to_string(i)},
                    {"cover", static_cast<size_t>(i) <= covers.size() ? covers[static_cast<size_t>(i - 1)] : ""}});
  return list;
}

// Tests give each picture its own width, so a width read back from a cell tells which cover landed
// there.
std::string png(int width, int height) {
  return ui::Image::imageWithColor(ui::Color::rgb255(200, 40, 40), ui::Size(width, height))->pngData().value();
}

class SVKETDisposeHomeWorkVCTest : public english_screen_test::EnglishScreenTest {
 protected:
  // The base class goes first, and the teacher routes are then installed on the server that the
  // fixture holds.
  void SetUp() override {
    EnglishScreenTest::SetUp();
    TeacherRoutes::install(*server, routes);
  }
  // The teacher is entered before the container is built. The container is kept in the fixture
  // because settle reads it, so it has to be assigned before settle is called.
  std::shared_ptr<SVKETDisposeHomeWorkVC> openShelf() {
    enter(moduleTeacher);
    container = show(ui::ViewController::make<SVKETMainVC>());
    settle();
    return container->disposeHomeWorkVC();
  }
  // Until the shelf's request has been answered.
  void settle() {
    // Waits for the book list only; covers may still be loading when this returns. A failed ASSERT
    // here leaves settle alone, and the calling test carries on.
    ASSERT_TRUE(pumpUntil([this] { return !container->disposeHomeWorkVC()->shelf()->waiting(); }));
    // Runs what is still queued on the main loop, so that the checks see the screen after the
    // reply has been handled.
    rt::RunLoop::main().drain();
  }
  // The pixel width of each cell's cover; 0 for a blank one.
  std::vector<int> coverWidths(SVKETDisposeHomeWorkVC& shelf) {
    // Cells are requested from the data source one by one, so the result covers the whole section
    // and not just the cells on screen.
    std::vector<int> widths;
    auto grid = shelf.collectionView();
    for (int i = 0; i < shelf.numberOfItemsInSection(*grid, 0); ++i) {
      auto cell = std::static_pointer_cast<SVKETCollectionViewCell>(
          shelf.cellForItemAtIndexPath(*grid, ui::IndexPath::indexPathForItem(i, 0)));
      widths.push_back(cell->icon()->image() ? cell->icon()->image()->pixelWidth() : 0);
    }
    return widths;
  }
  std::vector<std::string> shown(SVKETDisposeHomeWorkVC& shelf) {
    std::vector<std::string> names;
    auto grid = shelf.collectionView();
    for (int i = 0; i < shelf.numberOfItemsInSection(*grid, 0); ++i) {
      auto cell = std::static_pointer_cast<SVKETCollectionViewCell>(
          shelf.cellForItemAtIndexPath(*grid, ui::IndexPath::indexPathForItem(i, 0)));
      names.push_back(cell->titleLabel()->text());
    }
    return names;
  }
  // Row 1 is the reading kind and row 2 the mock exam kind. The button has to open the list first,
  // so this expects the list to be closed on entry. It returns once the request for the chosen
  // kind is answered.
  void chooseKind(SVKETDisposeHomeWorkVC& shelf, int row) {
    shelf.headBtn()->tap();
    ASSERT_FALSE(shelf.optionTableView()->isHidden());
    ASSERT_TRUE(shelf.optionTableView()->tapRow(ui::IndexPath::indexPathForRow(row, 0)));
    settle();
  }
  // Counts the requests logged for a path since the log began, so a test compares it with an
  // earlier count.
  size_t asked(const char* path) { return server->log().entriesFor(path).size(); }
  std::shared_ptr<SVKETMainVC> container;
};

TEST_F(SVKETDisposeHomeWorkVCTest, PagesOfTwentyGrowTheShelfWithoutRepeatsAndAnEmptyPageKeepsIt) {
  // The server's list has 24 entries: 20 books, a repeat of the first, then 3 more. Page 2
  // therefore brings 4 entries, of which 3 are new, which makes 23. The extra books reuse ids 1 to
  // 3, so an id alone must not make a book count as a repeat.
  rt::Json list = books("阅读", 20);
  list.push_back(list[0]);  // page 2 repeats the first book
  for (const auto& extra : books("补充", 3)) list.push_back(extra);
  routes->setData(TeacherRoutes::kReadingBooksPath, moduleTeacher.userId, list);
  auto shelf = openShelf();
  EXPECT_EQ(container->currentVC(), shelf);
  auto names = shown(*shelf);
  ASSERT_EQ(names.size(), 20u);
  EXPECT_EQ(names.front(), "阅读1");
  // The index names the page to ask for next: 2 once page 1 is in, and 3 after page 2.
  EXPECT_EQ(shelf->shelf()->pageIndex(), 2);

  ASSERT_TRUE(shelf->shelf()->loadMore(TeacherShelf::Reading));
  settle();
  names = shown(*shelf);
  ASSERT_EQ(names.size(), 23u) << "the repeated book is not shown twice";
  EXPECT_EQ(names.back(), "补充3");
  EXPECT_EQ(shelf->emptyLabel(), nullptr);

  ASSERT_TRUE(shelf->shelf()->loadMore(TeacherShelf::Reading));
  settle();
  EXPECT_EQ(shown(*shelf).size(), 23u);
  // The label appears although 23 books are still shown; it follows the empty reply and not the
  // number of books held.
  ASSERT_NE(shelf->emptyLabel(), nullptr);
  EXPECT_EQ(std::static_pointer_cast<ui::Label>(shelf->emptyLabel())->text(), "未有书籍，请先添加书籍");
  EXPECT_EQ(shelf->shelf()->pageIndex(), 3) << "an empty page does not move the page on";

  // Page 1 again replaces the shelf and the label goes.
  routes->setData(TeacherRoutes::kReadingBooksPath, moduleTeacher.userId, books("新书", 2));
  // Asking for page 1 starts over instead of appending, so the 23 old books must be gone and just
  // the two new ones left.
  ASSERT_TRUE(shelf->shelf()->requestPage(TeacherShelf::Reading, 1));
  settle();
  EXPECT_EQ(shown(*shelf), (std::vector<std::string>{"新书1", "新书2"}));
  EXPECT_EQ(shelf->emptyLabel(), nullptr);
}

TEST_F(SVKETDisposeHomeWorkVCTest, TheKindListSwitchesToMockExamBooksAndTicksOnlyTheChosenKind) {
  routes->setData(TeacherRoutes::kReadingBooksPath, moduleTeacher.userId, books("阅读", 2));
  routes->setData(TeacherRoutes::kMockExamBooksPath, moduleTeacher.userId, books("模考", 3));
  auto shelf = openShelf();
  EXPECT_EQ(shelf->headBtn()->currentTitle(), "同步跟读");
  chooseKind(*shelf, 2);
  // The list row and the state are different numbers: row 2 gives state 1.
  EXPECT_EQ(shelf->state(), 1);
  EXPECT_TRUE(shelf->optionTableView()->isHidden());
  EXPECT_EQ(shelf->headBtn()->currentTitle(), "听说模考");
  EXPECT_EQ(shown(*shelf), (std::vector<std::string>{"模考1", "模考2", "模考3"}));
  EXPECT_TRUE(shelf->shelf()->books(TeacherShelf::Reading).empty()) << "choosing a kind empties both";
  for (int row : {1, 2}) {
    auto cell = std::static_pointer_cast<SVKETCell>(
        shelf->cellForRowAtIndexPath(*shelf->optionTableView(), ui::IndexPath::indexPathForRow(row, 0)));
    // Only the chosen row shows its mark, so with row 2 chosen the mark of row 1 is hidden.
    EXPECT_EQ(cell->imageViewForSelect()->isHidden(), row != 2) << row;
  }
  // The reading books were dropped by the switch, so seeing them again means they were fetched
  // once more.
  chooseKind(*shelf, 1);
  EXPECT_EQ(shown(*shelf), (std::vector<std::string>{"阅读1", "阅读2"}));
}

TEST_F(SVKETDisposeHomeWorkVCTest, AFailedPageShowsTheRetryPanelAndItsKindCanBeAskedForAgain) {
  routes->setData(TeacherRoutes::kReadingBooksPath, moduleTeacher.userId, books("阅读", 2));
  routes->setData(TeacherRoutes::kMockExamBooksPath, moduleTeacher.userId, books("模考", 1));
  // Set before the shelf opens, so it is the very first page that fails and there are no earlier
  // books to show.
  server->faults().inject(backend::HttpFault::ResetConnection, TeacherRoutes::kReadingBooksPath);
  auto shelf = openShelf();
  EXPECT_FALSE(shelf->tipsView()->isHidden());
  EXPECT_EQ(shelf->tipsLabel()->text(), "网络不可用，请设置网络点击屏幕，重新加载");
  EXPECT_TRUE(shown(*shelf).empty());
  server->faults().clear();
  // The fault is cleared first, so this tap on the panel repeats the request and gets its answer.
  shelf->tipsView()->tap();
  settle();
  EXPECT_TRUE(shelf->tipsView()->isHidden());
  EXPECT_EQ(shown(*shelf).size(), 2u);

  // A failed mock-exam page does not leave its kind marked as still asked for.
  server->faults().inject(backend::HttpFault::ResetConnection, TeacherRoutes::kMockExamBooksPath);
  chooseKind(*shelf, 2);
  ASSERT_FALSE(shelf->tipsView()->isHidden());
  server->faults().clear();
  // Taken after the failed request, so the difference of one belongs to the second choice alone.
  // If the failed kind still counted as pending, no request would go out and the count would not
  // move.
  const size_t before = asked(TeacherRoutes::kMockExamBooksPath);
  chooseKind(*shelf, 2);
  EXPECT_EQ(asked(TeacherRoutes::kMockExamBooksPath), before + 1);
  EXPECT_EQ(shown(*shelf), (std::vector<std::string>{"模考1"}));
}

TEST_F(SVKETDisposeHomeWorkVCTest, CoversLandInTheirOwnCellsAndAMissingOrBrokenOneStaysBlank) {
  auto pictures = backend::PictureRoutes::install(*server);
  auto drawn = backend::BookCoverRoutes::install(*server);
  // Each entry is a different case, in book order: good, undecodable, good, removed, no address,
  // and drawn by the server. Different widths make a cover in the wrong cell show up.
  const std::vector<std::string> readingCovers{
      pictures->putPicture("covers/r1.png", png(11, 15)),
      pictures->putPicture("covers/r2.png", "not a picture"),
      pictures->putPicture("covers/r3.png", png(33, 45)),
      pictures->putPicture("covers/r4.png", png(44, 60)),
      "",
      drawn->putCover("r6.png", "阅读6", 6),  // as the demo's books have
  };
  // The picture is stored first to obtain an address and then removed, which leaves the book with
  // a well-formed address that has nothing behind it.
  pictures->removePicture("covers/r4.png");  // its address now answers 404
  routes->setData(TeacherRoutes::kReadingBooksPath, moduleTeacher.userId, books("阅读", 6, readingCovers));
  routes->setData(TeacherRoutes::kMockExamBooksPath, moduleTeacher.userId,
                  books("模考", 2, {pictures->putPicture("covers/m1.png", png(22, 30)),
                                    pictures->putPicture("covers/m2.png", png(55, 75))}));
  auto shelf = openShelf();
  // The shelf's request is already answered here, but the covers load after it, so the test waits
  // for the spinner.
  ASSERT_TRUE(pumpUntil([&] { return !shelf->myIndicatorView()->isAnimating(); }))
      << "the spinner stops once the covers are in";
  // Decoded in address order; the undecodable, the missing and the address-less book stay blank.
  EXPECT_EQ(coverWidths(*shelf), (std::vector<int>{11, 0, 33, 0, 0, 2 * backend::BookCoverRoutes::kWidth}));
  EXPECT_EQ(shown(*shelf).size(), 6u);

  chooseKind(*shelf, 2);
  // The wait ends when the first cover is in, so the check below also expects the second to be
  // there by then.
  ASSERT_TRUE(pumpUntil([&] { return !coverWidths(*shelf).empty() && coverWidths(*shelf)[0] != 0; }));
  EXPECT_EQ(coverWidths(*shelf), (std::vector<int>{22, 55}));
  EXPECT_FALSE(shelf->myIndicatorView()->isAnimating());
}

// A later page decodes only the covers the shelf does not hold yet: the
// earlier ones stay the same images, and one that failed is asked for again.
TEST_F(SVKETDisposeHomeWorkVCTest, ALaterPageKeepsTheCoversHeldAndAsksAgainForAFailedOne) {
  auto pictures = backend::PictureRoutes::install(*server);
  std::vector<std::string> covers;
  // Picture i is 10 + i wide, so book 2 has 12 and book 21 has 31. With 20 books to a page, the
  // 21st is alone on page 2.
  for (int i = 1; i <= 21; ++i)
    covers.push_back(pictures->putPicture("covers/p" + std::to_string(i) + ".png", png(10 + i, 20)));
  pictures->removePicture("covers/p2.png");  // 404 while page 1 loads
  routes->setData(TeacherRoutes::kReadingBooksPath, moduleTeacher.userId, books("阅读", 21, covers));
  auto screen = openShelf();
  auto shelf = screen->shelf();
  ASSERT_TRUE(pumpUntil([&] { return !screen->myIndicatorView()->isAnimating(); }));
  // Keeps the image itself, so that the comparison after page 2 is by identity and would notice an
  // equal image decoded anew.
  const auto first = shelf->cover(TeacherShelf::Reading, 0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(shelf->cover(TeacherShelf::Reading, 1), nullptr);

  // The picture is back at its address before page 2 is asked for, so a second attempt can
  // succeed.
  pictures->putPicture("covers/p2.png", png(12, 20));
  ASSERT_TRUE(shelf->loadMore(TeacherShelf::Reading));
  settle();
  // Index 20 is the one book of page 2; its cover shows that the later page's pictures have been
  // handled.
  ASSERT_TRUE(pumpUntil([&] { return shelf->cover(TeacherShelf::Reading, 20) != nullptr; }));
  EXPECT_EQ(shelf->cover(TeacherShelf::Reading, 0), first) << "a held cover is not decoded again";
  ASSERT_NE(shelf->cover(TeacherShelf::Reading, 1), nullptr);
  EXPECT_EQ(shelf->cover(TeacherShelf::Reading, 1)->pixelWidth(), 12);
  const auto widths = coverWidths(*screen);
  ASSERT_EQ(widths.size(), 21u);
  EXPECT_EQ(widths[20], 31);
}

}  // namespace teacher_shelf_test
