/*
 * Drives the picture views and the photo browser through real loads: a test puts a PNG on the test
 * server or into the user's image folder, hands its address to a view, then pumps the main loop
 * until the picture is shown or cached. Addresses are compared through each view's own cache, and
 * pictures of one colour tell which load ended up on screen. Server faults hold back a chosen
 * reply, so a test can decide which of two loads finishes first. The last test follows one picture
 * through the favourites table and into the album, where each step starts from the state the step
 * before left.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "common/photo/ImageMemoryCache.h"
#include "common/photo/SVFZImageView.h"
#include "common/photo/SVFZImgPhotoBrowserViewController.h"
#include "common/photo/SVFZPhotoView.h"
#include "foundation/helpers/SVCommonServe.h"
#include "foundation/session/UserSession.h"
#include "foundation/store/SVSqliteMgr.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/modal/ActionSheet.h"
#include "tests/common/photo/PhotoTestSupport.h"
#include "tests/support/ScreenTest.h"

namespace {

class NetworkImageViewsTest : public screen_test::ScreenTest {
 protected:
  // The base set-up comes first because it provides the server that the picture route is installed
  // on.
  void SetUp() override {
    ScreenTest::SetUp();
    pictures = backend::PictureRoutes::install(*server);
  }
  // The folder is named after the current user, as in "<id>.db/images" below the documents folder,
  // so this needs a signed-in user. Nothing is created here; tests that write into it make the
  // folder themselves.
  std::string userImages() const {
    return (rt::Home::shared().documents() / (UserSession::currentUserId().value() + ".db") / "images").string();
  }
  std::shared_ptr<backend::PictureRoutes> pictures;
};

// A side longer than the frame decides the scale for both sides: 400 by 100 in a 200 by 200 frame
// is halved to 200 by 50. A picture of 100 by 50 would have room to grow but keeps its size, and
// one exactly as large as the frame is unchanged.
TEST_F(NetworkImageViewsTest, PicturesAreFittedIntoTheFrameNeverEnlarged) {
  struct Case {
    ui::Size picture, fitted;
  };
  for (const auto& c : std::vector<Case>{{{100, 50}, {100, 50}}, {{400, 100}, {200, 50}}, {{100, 400}, {50, 200}},
                                          {{200, 200}, {200, 200}}})
    EXPECT_EQ(SVFZPhotoView::fittedSize(c.picture, {200, 200}), c.fitted);
}

TEST_F(NetworkImageViewsTest, AReusedCellShowsItsNewAddressWhileTheOldOneIsOnlyCached) {
  // Holding back a.png makes B finish first although A was asked for first. The fault is set
  // before the first request so that no reply for A can slip through.
  server->faults().inject(backend::HttpFault::Delay, "/pictures/a.png");
  const std::string a = pictures->putPicture("a.png", photo_test::colouredPng(ui::Color::red(), {400, 100}));
  const std::string b = pictures->putPicture("b.png", photo_test::colouredPng(ui::Color::blue(), {400, 100}));
  auto cell = ui::View::make<SVFZPhotoView>({0, 0, 200, 200});
  cell->setImageURLForURL(a);
  cell->setImageURLForURL(b);
  // Both pictures are 400 by 100, so either would be fitted to 200 by 50. The size only shows that
  // a load has ended; the colour check below tells that it was B's.
  ASSERT_TRUE(pumpUntil([&] { return cell->imageView()->image()->size() == ui::Size{200, 50}; }));
  EXPECT_NE(SVFZPhotoView::cache().objectForKey(b), nullptr);
  EXPECT_TRUE(photo_test::isBlue(photo_test::middleOf(*cell->imageView()->image())));
  server->faults().clear();
  // A's picture, fitted after the cell moved on to B: cached, not shown.
  cell->scaleImageAndDisplayImage(ui::Image::imageWithColor(ui::Color::red(), {400, 100}), false, a);
  // The fitted picture reaches the cache later than the call returns, hence the wait. The drain
  // after it runs what is still queued on the main loop, so a wrong switch to red would have
  // happened before the colour is checked.
  ASSERT_TRUE(pumpUntil([&] { return SVFZPhotoView::cache().objectForKey(a) != nullptr; }));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(photo_test::isBlue(photo_test::middleOf(*cell->imageView()->image())));

  // A cached address is shown at once.
  auto other = ui::View::make<SVFZPhotoView>({0, 0, 200, 200});
  // No pumping between this call and the check: a cache hit has to set the picture before the call
  // returns.
  other->setImageURLForURL(a);
  EXPECT_TRUE(photo_test::isRed(photo_test::middleOf(*other->imageView()->image())));
}

// The file name in the store and the key in the memory cache are both made from the address with
// "%20" turned back into a space. Hashing the escaped form would look for a different file and
// miss the picture.
TEST_F(NetworkImageViewsTest, ThumbnailsAreTakenFromTheStoreByTheUnescapedAddress) {
  const std::string escaped = "http://pics.example/a%20b.png";
  const std::string key = "http://pics.example/a b.png";
  std::filesystem::create_directories(userImages());
  // The picture is placed on disk only. The address does not come from the test server's picture
  // route, so what the view shows must have been read from this file.
  ASSERT_TRUE(rt::Files::writeAtomically(std::filesystem::path(userImages()) / rt::md5Hex(key, true),
                                         photo_test::colouredPng(ui::Color::green(), {80, 40}))
                  .ok());
  auto thumb = ui::View::make<SVFZUserImageView>({0, 0, 30, 30});
  thumb->setImageURLForURL(escaped);
  ASSERT_TRUE(pumpUntil([&] { return SVFZUserImageView::cache().objectForKey(key) != nullptr; }));
  rt::RunLoop::main().drain();
  // To fill 30 by 30, a picture of 80 by 40 is scaled by 0.75 to 60 by 30, and the extra width is
  // cut off. The cache keeps the whole picture, so a view of another size can crop it afresh.
  EXPECT_EQ(thumb->imageView()->image()->size(), (ui::Size{30, 30}));  // cropped to fill
  EXPECT_EQ(SVFZUserImageView::cache().objectForKey(key)->size(), (ui::Size{80, 40}));  // kept uncropped
}

TEST_F(NetworkImageViewsTest, TheStandAloneViewKeepsOnlyRealPicturesOnDisk) {
  // A trailing slash makes no second entry, and an empty address has no key at all.
  EXPECT_EQ(SVFZImageView::keyForURL("http://h/a/"), SVFZImageView::keyForURL("http://h/a"));
  EXPECT_EQ(SVFZImageView::keyForURL(""), std::nullopt);
  // An address without an extension is stored as a page. With a query, the extension is taken from
  // the part before the question mark, so "p.jpg?x=1" still ends in ".jpg".
  EXPECT_TRUE(SVFZImageView::pathToCachedResponseDataForURL("http://h/page").ends_with(".html"));
  EXPECT_TRUE(SVFZImageView::pathToCachedResponseDataForURL("http://h/p.jpg?x=1").ends_with(".jpg"));

  // Nothing was put under this name, so the load ends without a picture.
  const std::string missing = server->endpoints().imageBaseURL() + "/pictures/missing.png";
  auto view = ui::View::make<SVFZImageView>({0, 0, 100, 100});
  view->loadURLString(missing);
  // The connection is null again after a failed load as well as after a good one, so the same wait
  // serves both cases and the checks after it tell them apart.
  ASSERT_TRUE(pumpUntil([&] { return view->conn() == nullptr; }));
  EXPECT_EQ(view->image(), nullptr);
  // If the failed reply were kept, a later load of this address could be answered from disk with
  // something that is no picture.
  EXPECT_EQ(SVFZImageView::cacheForUrl(missing), std::nullopt);

  const std::string good = pictures->putPicture("good.png", photo_test::colouredPng(ui::Color::red()));
  view->loadURLString(good);
  ASSERT_TRUE(pumpUntil([&] { return view->conn() == nullptr; }));
  ASSERT_NE(view->image(), nullptr);
  EXPECT_TRUE(photo_test::isRed(photo_test::middleOf(*view->image())));
  ASSERT_TRUE(SVFZImageView::cacheForUrl(good).has_value());

  // Zoomed from the top edge, it comes back to y 20.
  window->addSubview(view);
  // The enlarged copy is placed in the window and not in the view, so the view has to be in a
  // window before it zooms.
  view->zoomOut();
  rt::RunLoop::main().drain();
  ASSERT_NE(view->largeView(), nullptr);
  EXPECT_EQ(view->largeView()->superview(), window);
  EXPECT_EQ(view->imageRect().origin.y, 20);
  // Held here because the checks below still read the enlarged view after zoomIn has taken it out
  // of the window.
  auto large = view->largeView();
  view->zoomIn();
  rt::RunLoop::main().drain();
  EXPECT_EQ(large->superview(), nullptr);
  EXPECT_EQ(large->frame().origin.y, 20);

  // The picture's strip takes the full width of the box and the picture's own height, 30. The
  // background fills what is left below it: it starts at y 30 and is 100 - 30 = 70 high.
  auto box = ui::View::make<SVFZResizableImageView>({0, 0, 300, 100});
  box->setImage(ui::Image::imageWithColor(ui::Color::red(), {80, 30}));
  box->setBackgroundColor(ui::Color::blue());
  EXPECT_EQ(box->imageView()->frame(), (ui::Rect{0, 0, 300, 30}));
  EXPECT_EQ(box->backgroundView()->frame(), (ui::Rect{0, 30, 300, 70}));
  EXPECT_EQ(box->imageView()->image()->capInsets(), (ui::EdgeInsets{20, 50, 0, 0}));
  // The colour was set on the box itself and has to arrive at the background view.
  EXPECT_EQ(box->backgroundView()->backgroundColor(), ui::Color::blue());
}

// The order matters: adding must come before removing, since the sheet's first action depends on
// whether the favourite is already stored. The quote in the file name has to survive the insert,
// the lookup and the delete in the database.
TEST_F(NetworkImageViewsTest, ALongPressAddsOrRemovesTheFavouriteAndSavesToTheAlbum) {
  // The stored thumbnail of a post picture, named with a quote.
  const std::string thumbnail = "it's.png";
  std::filesystem::create_directories(userImages());
  ASSERT_TRUE(rt::Files::writeAtomically(std::filesystem::path(userImages()) / thumbnail,
                                         photo_test::colouredPng(ui::Color::red()))
                  .ok());
  auto photo = std::make_shared<SVIMGPhoto>();
  photo->url = pictures->putPicture("post.png", photo_test::colouredPng(ui::Color::red()));
  photo->thumbnail = thumbnail;
  auto browser = ui::ViewController::make<SVFZImgPhotoBrowserViewController>();
  browser->setPhotos({photo});
  browser->show(3);
  rt::RunLoop::main().drain();
  int changes = 0;
  rt::NotificationCenter::defaultCenter().addObserver(this, "FAVARITE_CHANGE", nullptr,
                                                      [&](const rt::Notification&) { ++changes; });
  // Favourites are stored with a path relative to the documents folder, and the same string is
  // used for every lookup below.
  const std::string relative = UserSession::currentUserId().value() + ".db/images/" + thumbnail;
  EXPECT_EQ(browser->getImagePath(), relative);

  // Each press builds a new sheet, because the title of the destructive button follows the
  // favourite's state at that moment. The null check is an EXPECT since gtest's ASSERT macros
  // cannot be used in a function that returns a value.
  auto press = [&] {
    auto page = browser->visiblePhotoViews().front();
    page->handleLongPress();
    auto sheet = ui::ActionSheet::topVisibleSheet();
    EXPECT_NE(sheet, nullptr);
    return sheet;
  };
  auto sheet = press();
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), "添加到收藏夹");
  sheet->tapButtonAtIndex(sheet->destructiveButtonIndex());
  rt::RunLoop::main().drain();
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->message(), "收藏成功");
  // Closed here so that the wait for the save message further down cannot be met by this alert.
  ui::AlertView::topVisibleAlert()->tapButtonAtIndex(0);
  auto stored = SVSqliteMgr::sharedInstance()->getFavoriteByFilePath(relative);
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->size(), 1u);

  {
    auto all = SVSqliteMgr::sharedInstance()->querFavoriteByType(1);
    ASSERT_TRUE(all.has_value());
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ(all->front()->filePath, relative);
    EXPECT_GT(all->front()->autoID, 0);
  }
  sheet = press();
  EXPECT_EQ(sheet->buttonTitleAtIndex(sheet->destructiveButtonIndex()), "从收藏夹中移除");
  sheet->tapButtonAtIndex(sheet->destructiveButtonIndex());
  rt::RunLoop::main().drain();
  EXPECT_EQ(SVSqliteMgr::sharedInstance()->getFavoriteByFilePath(relative), std::nullopt);  // no row left
  // One announcement for adding and one for removing.
  EXPECT_EQ(changes, 2);

  sheet = press();
  // The button is looked up by its title, so the test does not depend on its place in the sheet;
  // -1 means it was not found.
  long save = -1;
  for (long i = 0; i < 3; ++i)
    if (sheet->buttonTitleAtIndex(i) == "保存到手机相册") save = i;
  ASSERT_GE(save, 0);
  sheet->tapButtonAtIndex(save);
  // Saving may finish later than one drain of the main loop, so the test waits for the alert that
  // reports the result.
  ASSERT_TRUE(pumpUntil([] { return ui::AlertView::topVisibleAlert() != nullptr; }));
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->message(), "保存图片到相册成功");
  EXPECT_EQ(camera::PhotoLibrary::shared().savedPhotos().size(), 1u);
  // The observer's block refers to the local counter, so it is taken off before that counter goes
  // out of scope.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

}  // namespace
