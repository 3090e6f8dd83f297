/*
 * Drives the album list and photo grid screens against the test backend and checks what they show.
 * Albums are put on the server under the fixture's second person, a screen is created and given
 * that owner, and show() brings it up. The tests then pump the run loop until the reply has
 * arrived and drain it before they read cells or squares. The numbers expected of the grid come
 * from three columns of 100-point squares at a pitch of 105 points.
 */
#include "me/screens/space/SVMSPhotoViewController.h"

#include <gtest/gtest.h>

#include <optional>

#include "common/photo/SVFZPhotoView.h"
#include "common/photo/SVPhotoView.h"
#include "common/photo/SVIMGPhotoBrowser.h"
#include "foundation/model/me/SVModelPhotos.h"
#include "me/screens/space/SVMSPhotoListViewController.h"
#include "me/screens/space/SVPhotoListCell.h"
#include "me/space/SVPohtoList.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/graphics/Image.h"
#include "tests/me/space/SpaceTestSupport.h"
#include "tools/backend/http/routes/PictureRoutes.h"

namespace {

class AlbumScreensTest : public space_test::SpaceTest {
 protected:
  static rt::Json photos(int count) {
    rt::Json list = rt::Json::array();
    for (int i = 0; i < count; ++i) list.push_back({{"photoUrl", "http://p/" + std::to_string(i) + ".png"}, {"photoId", i}});
    return list;
  }
  // The photo screen of an album of `count` photos, once its reply is shown.
  std::shared_ptr<SVMSPhotoViewController> photoScreen(int count) {
    // Each call writes album 1 again. The count check at the end of this helper therefore also
    // shows that the screen got the newest set when one test calls it several times.
    space->putAlbum(other, {{"albumId", 1}, {"albumName", "春游"}}, photos(count));
    auto screen = ui::ViewController::make<SVMSPhotoViewController>();
    screen->userId = other;
    screen->photo = SVPohtoList::createWithDictionary({{"albumId", 1}, {"albumName", "春游"}});
    show(screen);
    // Data alone is not enough to go on: the waiting panel must be gone too. The drain that
    // follows runs what the reply has queued on the main loop, so callers find the grid laid out.
    EXPECT_TRUE(pumpUntil([&] { return screen->dataSources() && screen->progress() == nullptr; }));
    rt::RunLoop::main().drain();
    EXPECT_EQ(screen->dataSources()->count(), static_cast<size_t>(count));
    return screen;
  }
};

TEST_F(AlbumScreensTest, TheAlbumListShowsEachAlbumAndOpensItsPhotos) {
  space->putAlbum(other, {{"albumId", 1}, {"albumName", "春游"}}, photos(3));
  // The second album has no photos, which covers the zero count and the missing cover in the same
  // list.
  space->putAlbum(other, {{"albumId", 2}, {"albumName", "空相册"}}, rt::Json::array());
  auto list = ui::ViewController::make<SVMSPhotoListViewController>();
  list->userId = other;
  show(list);
  ASSERT_TRUE(pumpUntil([&] { return list->dataSources() != nullptr; }));
  rt::RunLoop::main().drain();
  EXPECT_EQ(list->title(), "相册");
  ASSERT_EQ(list->tableView()->numberOfRowsInSection(0), 2);
  auto first = std::dynamic_pointer_cast<SVPhotoListCell>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->nameLabel()->text(), "春游");
  EXPECT_EQ(first->numberLabel()->text(), "3张");
  auto empty = std::dynamic_pointer_cast<SVPhotoListCell>(list->tableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(1, 0)));
  EXPECT_EQ(empty->numberLabel()->text(), "0张");
  EXPECT_EQ(empty->photoImage()->imageURL(), nullptr) << "an album without cover keeps the placeholder";
  EXPECT_FALSE(list->tableView()->simulateSwipeToDelete(ui::IndexPath::indexPathForRow(0, 0)))
      << "albums are not deleted here: no delete button";

  // The tap must carry the album over to the next screen: the title is compared at once, while the
  // three photos need a request of their own and are waited for.
  list->tableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0));
  auto photosScreen = std::dynamic_pointer_cast<SVMSPhotoViewController>(topScreen());
  ASSERT_NE(photosScreen, nullptr);
  EXPECT_EQ(photosScreen->title(), "春游");
  ASSERT_TRUE(pumpUntil([&] { return photosScreen->dataSources() != nullptr; }));
  EXPECT_EQ(photosScreen->dataSources()->count(), 3u);
}

TEST_F(AlbumScreensTest, AFailedAlbumListShowsTheErrorAndAsksAgainOnItsNextAppearance) {
  // The fault is good for one request to the album call. The first load therefore fails, and the
  // one made on the next appearance gets a proper reply.
  server->faults().inject(backend::HttpFault::MissingEnvelope, "/v2/albums", 1);
  auto list = ui::ViewController::make<SVMSPhotoListViewController>();
  list->userId = other;
  show(list);
  ASSERT_TRUE(pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  auto alert = ui::AlertView::topVisibleAlert();
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), "服务器出错");
  // The list stays null after a failure. This owner has no albums, so the later wait for a
  // non-null list is met by an empty one: null means not loaded, empty means loaded with nothing
  // in it.
  EXPECT_EQ(list->dataSources(), nullptr);
  alert->dismissWithClickedButtonIndex(0, false);

  // This local hides the fixture's user id of the same name for the rest of the test. Covering the
  // list and popping back is what makes it appear a second time.
  auto other = ui::ViewController::create();
  show(other);
  navigation->popViewControllerAnimated(false);
  rt::RunLoop::main().drain();
  ASSERT_TRUE(pumpUntil([&] { return list->dataSources() != nullptr; }));
}

// The content height follows the rows: at most four rows fill the screen.
TEST_F(AlbumScreensTest, TheGridsContentHeightFollowsItsRows) {
  const struct {
    int photos;
    double height;
  } cases[] = {{0, 548}, {3, 548}, {12, 548}, {14, 525}, {19, 735}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.photos);
    auto screen = photoScreen(c.photos);
    EXPECT_EQ(screen->msScrollView()->contentSize().height, c.height);
    // The screen is popped after each case so that the next one is pushed onto the same stack as
    // before.
    navigation->popViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(AlbumScreensTest, TheGridMakesSquaresOnlyForRowsInSightAndMovesThemAsItScrolls) {
  auto screen = photoScreen(300);
  int squares = 0;
  // The comparison adds 1 for a square that exists and 0 for a null one, so the sum is the number
  // of squares alive among 300 indexes.
  for (int i = 0; i < 300; ++i) squares += screen->squareAt(i) != nullptr;
  EXPECT_LT(squares, 30);
  ASSERT_NE(screen->squareAt(4), nullptr);
  // Index 4 is row 1, column 1, counted from zero. With a margin of 5 and a pitch of 105 both
  // coordinates are 5 + 105 = 110.
  EXPECT_EQ(screen->squareAt(4)->frame(), ui::RectMake(110, 110, 100, 100));
  EXPECT_EQ(screen->squareAt(4)->tag(), 4);
  EXPECT_EQ(screen->squareAt(299), nullptr);

  // The last row scrolled into sight.
  screen->msScrollView()->setContentOffset({0, 100 * 105 - screen->msScrollView()->bounds().height()});
  rt::RunLoop::main().drain();
  ASSERT_NE(screen->squareAt(299), nullptr);
  // Index 299 is row 99, column 2: x is 5 + 2 * 105 = 215 and y is 99 * 105 + 5 = 10400. Square 4
  // must be gone by then, as its row is far above the visible part.
  EXPECT_EQ(screen->squareAt(299)->frame(), ui::RectMake(215, 99 * 105 + 5, 100, 100));
  EXPECT_EQ(screen->squareAt(4), nullptr);
}

TEST_F(AlbumScreensTest, EachSquareShowsItsOwnDownloadedPhoto) {
  auto pictures = backend::PictureRoutes::install(*server);
  const ui::Color colours[] = {ui::Color::red(), ui::Color::blue()};
  rt::Json list = rt::Json::array();
  for (int i = 0; i < 2; ++i) {
    auto png = ui::Image::imageWithColor(colours[i], {200, 200})->pngData();
    ASSERT_TRUE(png.ok());
    // The address under which the picture was stored goes into the album entry. photoScreen() is
    // not used here because its own list holds addresses that deliver no picture.
    list.push_back({{"photoUrl", pictures->putPicture(std::to_string(i) + ".png", png.value())}, {"photoId", i}});
  }
  space->putAlbum(other, {{"albumId", 1}, {"albumName", "春游"}}, list);
  auto screen = ui::ViewController::make<SVMSPhotoViewController>();
  screen->userId = other;
  screen->photo = SVPohtoList::createWithDictionary({{"albumId", 1}, {"albumName", "春游"}});
  show(screen);
  // The colour in the middle of a square: its photo, not the placeholder.
  auto middle = [&](int index) -> std::optional<ui::Rgba> {
    auto square = screen->squareAt(index);
    auto image = square ? square->imageView()->image() : nullptr;
    if (!image || image->isPlaceholder() || image->name() == SVPhotoView::kPlaceholderName) return std::nullopt;
    return image->pixelAt(static_cast<int>(image->size().width / 2), static_cast<int>(image->size().height / 2));
  };
  ASSERT_TRUE(pumpUntil([&] { return middle(0) && middle(1); })) << "both squares show a photo";
  // Red and blue are both compared for both squares, so one photo shown twice or two photos
  // swapped would fail.
  EXPECT_EQ(middle(0)->r, 255);
  EXPECT_EQ(middle(0)->b, 0);
  EXPECT_EQ(middle(1)->b, 255);
  EXPECT_EQ(middle(1)->r, 0);
}

TEST_F(AlbumScreensTest, TappingASquareOpensTheViewerOnEveryPhotoAtItsIndex) {
  auto screen = photoScreen(7);
  touch->tapView(screen->squareAt(4));
  rt::RunLoop::main().drain();
  std::shared_ptr<SVIMGPhotoBrowser> browser;
  // The viewer is looked for among the children of the window's root controller, not on the
  // navigation stack where topScreen() finds the album's photo screen.
  for (const auto& child : window->rootViewController()->childViewControllers()) {
    if (auto found = std::dynamic_pointer_cast<SVIMGPhotoBrowser>(child)) browser = found;
  }
  ASSERT_NE(browser, nullptr);
  EXPECT_EQ(browser->photos().size(), 7u);
  // The viewer gets the whole album of 7, not just the tapped photo, and counts from zero like the
  // grid. Index 4 is therefore the fifth photo, whose address ends in 4.png.
  EXPECT_EQ(browser->currentPhotoIndex(), 4u);
  EXPECT_EQ(browser->photos()[4]->url, "http://p/4.png");
}

}  // namespace
