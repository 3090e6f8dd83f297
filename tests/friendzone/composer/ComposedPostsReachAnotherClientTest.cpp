// A friend-zone post and a class-circle post written in their composers,
// with photos picked from the photo library (real JPEG files), reach the
// other signed-in user: her timeline and her class circle show the text and
// the pictures, which she fetches from the image host as JPEG files.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/navigation/ClassCircleInputs.h"
#include "common/photo/ImageMemoryCache.h"
#include "common/photo/SVFZPhotoView.h"
#include "common/photo/SVNSURL.h"
#include "common/photo/SVPhotoView.h"
#include "foundation/files/SVPhotosManager.h"
#include "foundation/support/SharedInstance.h"
#include "friendzone/screens/FriendZoneScreens.h"
#include "friendzone/screens/SVFDFindViewController.h"
#include "friendzone/screens/album/SVFZAssetGroupViewController.h"
#include "friendzone/screens/album/SVFZAssetView.h"
#include "friendzone/screens/album/SVFZAssetViewCell.h"
#include "friendzone/screens/album/SVFZAssetViewController.h"
#include "friendzone/screens/album/SVFZTapAssetView.h"
#include "friendzone/screens/attach/SVFZAddView.h"
#include "friendzone/screens/cell/SVFZTableViewBaseCell.h"
#include "friendzone/screens/classcircle/SVCZAddView.h"
#include "friendzone/screens/classcircle/SVCZMainCell.h"
#include "friendzone/screens/classcircle/SVCZMainViewController.h"
#include "friendzone/screens/classcircle/SVCZResourceView.h"
#include "friendzone/screens/composer/SVCZSendMsgViewController.h"
#include "friendzone/screens/composer/SVFZSendMsgViewController.h"
#include "friendzone/screens/timeline/SVFZMainViewController.h"
#include "im/file/SVFileTransfer.h"
#include "platform/camera/AssetsLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "request/tasks/SVBackGroundTaskManger.h"
#include "tests/friendzone/TwoClientsTestSupport.h"
#include "tools/backend/http/routes/ClassCircleRoutes.h"
#include "tools/backend/http/routes/UploadedFileRoutes.h"

namespace {

template <class T>
void collect(const std::shared_ptr<ui::View>& view, std::vector<std::shared_ptr<T>>& into) {
  if (auto found = std::dynamic_pointer_cast<T>(view)) into.push_back(found);
  for (const auto& sub : view->subviews()) collect(sub, into);
}

// The base class brings the server, the friend-zone routes and the user switch; this fixture adds
// the class circle and the uploaded files, which both posts' pictures need.
class ComposedPostsReachAnotherClientTest : public two_clients_test::TwoClientsTest {
 protected:
  void SetUp() override {
    TwoClientsTest::SetUp();
    registerFriendZoneScreens();
    // Both installs use objects of the base class (`server` and `im`), so they come after its
    // SetUp.
    classCircle = backend::ClassCircleRoutes::install(*server);
    uploads = backend::UploadedFileRoutes::install(*server, im->fileService());
  }
  void TearDown() override {
    // The upload routes were given the file service of `im`, so they are detached before the base
    // class tears down.
    uploads->detach();
    auto queue = SVFileTransfer::sharedInstance()->transferQueue();
    // Cancelling does not by itself empty the queue, so the main loop is run until no operation is
    // left or five seconds have passed. The outcome is ignored: a slow queue delays the teardown
    // but does not fail the test.
    queue->cancelAllOperations();
    (void)rt::RunLoop::main().runUntil([&] { return queue->operationCount() == 0; }, std::chrono::seconds(5));
    // The background task manager is a shared instance, not a member of the fixture, so it has to
    // be released by hand or its state would carry over into the next test.
    SharedInstance<SVBackGroundTaskManger>::free();
    TwoClientsTest::TearDown();
  }

  // Real JPEG files in the saved photos, told apart by their size.
  void seedLibrary(const std::vector<ui::Size>& sizes) {
    const auto folder = rt::Home::shared().root() / "tmp";
    std::filesystem::create_directories(folder);
    const std::vector<ui::Color> colors = {ui::Color::red(), ui::Color::green(), ui::Color::blue()};
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      // Colours repeat after the third photo (index 3 is red again), so with more photos than
      // colours only the size tells them apart.
      auto bytes = ui::Image::imageWithColor(colors[i % colors.size()], sizes[i])->jpegData(0.9);
      ASSERT_TRUE(bytes.ok());
      const auto file = folder / "seed.jpg";
      // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
      // the file before addFile is given its path. The same path is written anew for each photo;
      // only the library name changes, from IMG_0000.jpg upwards.
      std::ofstream(file, std::ios::binary | std::ios::trunc) << *bytes;
      ASSERT_TRUE(camera::AssetsLibrary::addFile("", file, "IMG_000" + std::to_string(i) + ".jpg").ok());
    }
  }

  // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop
  // as well. Draining the main loop runs the work the tap has queued before the caller looks at
  // the result.
  void tap(const std::shared_ptr<ui::View>& view) {
    ASSERT_TRUE(view);
    touch->tapView(view);
    rt::RunLoop::main().drain();
  }
  // The discover tab's row: (0, 0) the timeline, (1, 0) the class circle.
  template <class Screen>
  std::shared_ptr<Screen> openFromDiscover(int section) {
    // Only EXPECT can be used here, because ASSERT needs a function returning void. A wrong top
    // screen therefore gives null, which each caller must check before going on.
    auto find = show(ui::ViewController::make<SVFDFindViewController>());
    EXPECT_TRUE(find->fdTableView()->tapRow(ui::IndexPath::indexPathForRow(0, section)));
    auto screen = std::dynamic_pointer_cast<Screen>(topScreen());
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    // The feed is ready only when its table has stopped reloading and no request is in flight;
    // checking one alone could let a test read rows that are about to change.
    EXPECT_TRUE(pumpUntil([&] { return !screen->table()->reloading() && net::HttpRequest::inFlightCount() == 0; }));
    rt::RunLoop::main().drain();
    return screen;
  }
  // The composer's add cell, then the album list's saved photos and the
  // first `count` items of their grid, then "完成".
  void pickPhotos(SVFZSendMsgViewController& composer, std::size_t count) {
    // The add cell is the last entry of arrayBtn, behind any photos already chosen. The
    // class-circle composer can be passed here too, since it derives from the friend-zone one.
    ASSERT_NO_FATAL_FAILURE(tap(composer.arrayBtn().back()));
    auto picker = std::dynamic_pointer_cast<ui::NavigationController>(composer.presentedViewController());
    ASSERT_TRUE(picker) << "the add cell presents the picker";
    auto albums = std::dynamic_pointer_cast<SVFZAssetGroupViewController>(picker->viewControllers().front());
    ASSERT_TRUE(albums);
    // The album rows may arrive after the picker is presented, so the tap on row 0 waits until
    // there is one.
    ASSERT_TRUE(pumpUntil([&] { return albums->tableView()->numberOfRowsInSection(0) > 0; }));
    ASSERT_TRUE(albums->tableView()->tapRow({0, 0}));
    rt::RunLoop::main().drain();
    auto grid = std::dynamic_pointer_cast<SVFZAssetViewController>(picker->topViewController());
    ASSERT_TRUE(grid);
    grid->tableView()->layoutIfNeeded();
    std::vector<std::shared_ptr<SVFZAssetView>> items;
    // A grid row holds several photos, so the cells' asset views are joined into one list in row
    // order. Rows for which the table gives no cell are skipped, and the size check below stops
    // the test before `items[i]` could run past the end.
    for (int row = 0; row < grid->tableView()->numberOfRowsInSection(0); ++row)
      if (auto cell = std::dynamic_pointer_cast<SVFZAssetViewCell>(grid->tableView()->cellForRowAtIndexPath({0, row})))
        items.insert(items.end(), cell->assetViews().begin(), cell->assetViews().end());
    ASSERT_GE(items.size(), count);
    for (std::size_t i = 0; i < count; ++i) ASSERT_NO_FATAL_FAILURE(tap(items[i]->tapAssetView()));
    ASSERT_NO_FATAL_FAILURE(tap(grid->btnComplete()));
    // Closing the grid is not the end of the pick: the composer takes the images over afterwards.
    // Waiting for the exact count keeps the later send from going out with fewer photos.
    ASSERT_TRUE(pumpUntil([&] { return !composer.isSending() && composer.selectImages().size() == count; }));
    rt::RunLoop::main().drain();
    EXPECT_EQ(composer.presentedViewController(), nullptr) << "the picker closes after 完成";
  }
  // A tap toggles the box, so it is made only when the box is ticked. Left ticked, the composer
  // would also send a copy to the other feed and the post counts checked later would be wrong.
  static void untick(ui::TouchSimulator& touch, const std::shared_ptr<ui::Button>& checkbox) {
    if (checkbox && checkbox->isSelected()) touch.tapView(checkbox);
  }

  // Another phone starts with empty picture memories.
  static void forgetPicturesInMemory() {
    // These caches belong to the classes, not to a user or a screen, so both users share them
    // within this process. A picture left in any of them could be shown without a fetch.
    SVFZPhotoView::cache().removeAllObjects();
    SVFZAddView::thumbnailCache().removeAllObjects();
    SVFZAddView::fullImageCache().removeAllObjects();
    SVCZAddView::cache().removeAllObjects();
  }
  // Waits for every picture view to show what it fetched (not the placeholder
  // it starts with) from a file on disk, then reads the fetched files: each
  // must be a JPEG that decodes.
  void expectFetchedJpegs(const std::vector<std::shared_ptr<SVPhotoView>>& views) {
    const auto placeholder = ui::Image::named(SVPhotoView::kPlaceholderName);
    // The condition is checked again from the first view on each pass and holds only when all
    // views are done in the same pass. An empty list meets it as soon as no request is in flight,
    // so callers check the number of pictures themselves.
    ASSERT_TRUE(pumpUntil([&] {
      for (const auto& view : views) {
        const auto shown = view->imageView()->image();
        // The placeholder is recognised as the same image object, not by comparing pixels.
        if (!shown || shown == placeholder || !view->imageURL()) return false;
        const auto path = SVPhotosManager::SObject()->imagePathForName(view->imageURL()->fileName());
        if (!path || !std::filesystem::is_regular_file(*path)) return false;
      }
      return net::HttpRequest::inFlightCount() == 0;
    })) << "every picture is fetched and shown";
    for (const auto& view : views) {
      ASSERT_TRUE(view->imageURL());
      SCOPED_TRACE(view->imageURL()->absoluteString());
      auto path = SVPhotosManager::SObject()->imagePathForName(view->imageURL()->fileName());
      ASSERT_TRUE(path);
      auto bytes = rt::Files::readAll(*path);
      ASSERT_TRUE(bytes.ok());
      // The format is detected from the bytes, so a file name ending in .jpg proves nothing here;
      // decoding then shows that the data is usable and not just a JPEG header.
      EXPECT_EQ(ui::Image::detectFormat(*bytes), ui::ImageFormat::Jpeg);
      EXPECT_TRUE(ui::Image::imageWithData(*bytes).ok());
    }
  }

  std::shared_ptr<backend::ClassCircleRoutes> classCircle;
  // Kept as a member so that TearDown can detach it.
  std::shared_ptr<backend::UploadedFileRoutes> uploads;
};

TEST_F(ComposedPostsReachAnotherClientTest, BothPostsWithTheirPhotosReachTheOtherUsersTimelineAndClassCircle) {
  // Three different shapes: the friend-zone post takes all three photos, the class-circle post the
  // first two of the grid.
  ASSERT_NO_FATAL_FAILURE(seedLibrary({{640, 480}, {480, 640}, {800, 600}}));
  // Someone posted before, so the class circle opens with its write button.
  classCircle->addPost(otherId(), two_clients_test::kOtherName, "早上 好",
                       {{"createDate", "1700000000000"}});

  // The friend-zone post, from the timeline's write button.
  {
    auto timeline = openFromDiscover<SVFZMainViewController>(0);
    ASSERT_TRUE(timeline);
    ASSERT_NO_FATAL_FAILURE(tap(timeline->navigationItem()->rightBarButtonItem()->customView()));
    auto composer = std::dynamic_pointer_cast<SVFZSendMsgViewController>(topScreen());
    ASSERT_TRUE(composer);
    untick(*touch, composer->btnSelect());
    ASSERT_TRUE(composer->frontTextView()->typeText("春游 的 照片"));
    ASSERT_NO_FATAL_FAILURE(pickPhotos(*composer, 3));
    ASSERT_NO_FATAL_FAILURE(tap(composer->btnSend()));
    ASSERT_TRUE(pumpUntil([&] { return topScreen() != composer; })) << "the composer closes on sending";
    ASSERT_TRUE(pumpUntil([&] { return routes->items().size() == 1; })) << "the background send publishes it";
    settleRequests();
    // Back to the root, so the next feed is opened on a fresh navigation stack and topScreen()
    // cannot return a screen left from this block.
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }

  // The class-circle post, from the class circle's write button.
  {
    auto feed = openFromDiscover<SVCZMainViewController>(1);
    ASSERT_TRUE(feed);
    ASSERT_TRUE(feed->showsWriteButton());
    ASSERT_NO_FATAL_FAILURE(tap(feed->navigationItem()->rightBarButtonItem()->customView()));
    auto composer = std::dynamic_pointer_cast<SVCZSendMsgViewController>(topScreen());
    ASSERT_TRUE(composer);
    untick(*touch, composer->btnSelect());
    ASSERT_TRUE(composer->frontTextView()->typeText("运动会 加油"));
    ASSERT_NO_FATAL_FAILURE(pickPhotos(*composer, 2));
    ASSERT_NO_FATAL_FAILURE(tap(composer->btnSend()));
    // Unlike the friend-zone composer, this one stays open while it publishes. The alert marks the
    // end, and it is answered before the stack is popped.
    ASSERT_TRUE(pumpUntil([&] { return composer->successAlert() != nullptr; })) << "the publish ends in its alert";
    ASSERT_TRUE(composer->successAlert()->tapButtonWithTitle("OK"));
    settleRequests();
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
  // The friend-zone post alone makes one item; a copy of the class-circle post would make two.
  EXPECT_EQ(routes->items().size(), 1u) << "no friend-zone copy of the class-circle post";

  ASSERT_NO_FATAL_FAILURE(switchUser());
  forgetPicturesInMemory();

  // Her timeline shows the post with its three pictures.
  {
    auto timeline = openFromDiscover<SVFZMainViewController>(0);
    ASSERT_TRUE(timeline);
    ASSERT_EQ(timeline->contentModelManager().getCount(), 1);
    // The row comes first in this call: row 0 of section 1, where the newest post is expected.
    const auto path = ui::IndexPath::indexPathForRow(0, 1);
    // Scrolling and then laying out makes the table build the cell; asked for too early, it might
    // have none for this row.
    timeline->table()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
    timeline->table()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<SVFZTableViewBaseCell>(timeline->table()->cellForRowAtIndexPath(path));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->talkLabel()->shownText(), "春游 的 照片");
    std::vector<std::shared_ptr<SVFZAddView>> pictures;
    // The resource view can hold other kinds of views, so its tree is searched. Exactly one
    // picture container must be found before `pictures[0]` is used.
    collect(cell->resourceView(), pictures);
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0]->pictureViews().size(), 3u);
    ASSERT_NO_FATAL_FAILURE(expectFetchedJpegs(pictures[0]->pictureViews()));
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }

  // Her class circle shows the new post first, with its two pictures.
  {
    auto feed = openFromDiscover<SVCZMainViewController>(1);
    ASSERT_TRUE(feed);
    ASSERT_TRUE(feed->list());
    // One post was seeded before the composer was used and one was published from it, hence two.
    ASSERT_EQ(feed->list()->count(), 2u);
    const auto path = ui::IndexPath::indexPathForRow(0, 1);
    feed->table()->scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Top, false);
    feed->table()->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<SVCZMainCell>(feed->table()->cellForRowAtIndexPath(path));
    ASSERT_TRUE(cell);
    // The seeded post carries the other user's name, so the sender's name in the first row also
    // proves that the newer post is on top.
    EXPECT_EQ(cell->labelUserName()->text(), login_test::kRealName);
    EXPECT_EQ(cell->labelContent()->shownText(), "运动会 加油");
    ASSERT_TRUE(cell->resView()->addView());
    EXPECT_EQ(cell->resView()->addView()->pictureViews().size(), 2u);
    ASSERT_NO_FATAL_FAILURE(expectFetchedJpegs(cell->resView()->addView()->pictureViews()));
  }
}

}  // namespace
