/*
 * Drives the album picker and the photo browser by simulated touches on a real window. The picker
 * is a navigation controller: its first screen lists the albums, a tapped row opens the grid of
 * one album, and ticks there change the picker's count and selection. Done and cancel report
 * through callbacks which the fixture records, and both close the picker. Test photos are written
 * as JPEG files with different widths, so a photo can be recognised by its size after it has been
 * handed over. The browser works on a list shared with its caller and deletes from it.
 */
#include "friendzone/screens/album/SVFZAssetPickerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "friendzone/screens/album/SVFZAssetGroupViewCell.h"
#include "friendzone/screens/album/SVFZAssetGroupViewController.h"
#include "friendzone/screens/album/SVFZAssetViewController.h"
#include "friendzone/screens/album/SVFZPickImageBrowserViewController.h"
#include "friendzone/screens/album/SVFZVideoTitleView.h"
#include "platform/camera/AssetsLibrary.h"
#include "platform/camera/PhotoLibrary.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"

namespace {

// Holds a window with a navigation controller on a plain root screen. The picker is presented from
// the root, the browser pushed on the navigation controller. After each touch or presentation the
// run loop is drained, so the effects can be checked straight away.
class AlbumScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = ui::ViewController::create();
    navigation = ui::NavigationController::create(root);
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    touch = std::make_unique<ui::TouchSimulator>(window);
    rt::RunLoop::main().drain();
  }
  void TearDown() override {
    // The touch simulator was made for the window and goes first, then the window and its
    // controllers; the final drain runs what their release has left queued.
    touch.reset();
    window.reset();
    navigation.reset();
    root.reset();
    rt::RunLoop::main().drain();
  }
  void tap(const std::shared_ptr<ui::View>& view) {
    touch->tapView(view);
    rt::RunLoop::main().drain();
  }
  // Real JPEG files told apart by their width; `album` empty is the saved photos.
  void seed(const std::string& album, const std::vector<std::pair<std::string, double>>& items) {
    const auto folder = rt::Home::shared().root() / "tmp";
    std::filesystem::create_directories(folder);
    for (const auto& [name, width] : items) {
      // The width comes from the test, the height is 50 throughout.
      auto bytes = ui::Image::imageWithColor(ui::Color::green(), {width, 50})->jpegData(0.9);
      ASSERT_TRUE(bytes.ok());
      const auto file = folder / "seed.jpg";
      // All items go through one temporary file, which is removed and written anew for each; the
      // name in the library is passed separately.
      std::filesystem::remove(file);
      // The stream is a temporary, closed at the end of this statement, so the file is complete
      // when it is added to the library.
      std::ofstream(file, std::ios::binary) << *bytes;
      ASSERT_TRUE(camera::AssetsLibrary::addFile(album, file, name).ok()) << name;
    }
  }
  // Presents a picker as the composers do.
  std::shared_ptr<SVFZAssetPickerController> present(int count, int maximum, bool showEmptyGroups = false,
                                                     camera::AssetsFilter filter = camera::AssetsFilter::AllPhotos) {
    auto picker = SVFZAssetPickerController::create();
    // The number of photos the caller already has. Ticks add to it, so a count of 7 with a maximum
    // of 9 leaves room for two.
    picker->count = count;
    picker->maximumNumberOfSelection = maximum;
    picker->showEmptyGroups = showEmptyGroups;
    picker->assetsFilter = filter;
    // The callbacks write to the fixture's lists and counters, which are not reset between
    // pickers; a test presenting several sees the totals.
    picker->didFinishPickingAssets = [this](const std::vector<AlbumAsset>& assets) { reports.push_back(assets); };
    picker->assetPickerControllerDidCancel = [this] { ++cancels; };
    picker->assetPickerControllerDidMaximum = [this] { ++maximums; };
    // Ticks are noted as "+name" and unticks as "-name", which keeps their order in one list.
    picker->didSelectAsset = [this](const AlbumAsset& a) { told.push_back("+" + a.file.filename().string()); };
    picker->didDeselectAsset = [this](const AlbumAsset& a) { told.push_back("-" + a.file.filename().string()); };
    root->presentViewController(picker, false);
    rt::RunLoop::main().drain();
    return picker;
  }
  std::shared_ptr<SVFZAssetGroupViewController> albumList(const std::shared_ptr<SVFZAssetPickerController>& picker) {
    // The album list is the bottom of the picker's stack, so it is found even while a grid is open
    // on top.
    return std::dynamic_pointer_cast<SVFZAssetGroupViewController>(picker->viewControllers().front());
  }
  // The album rows' names and counts, as shown.
  std::vector<std::string> rows(const std::shared_ptr<SVFZAssetPickerController>& picker) {
    std::vector<std::string> out;
    auto list = albumList(picker);
    for (int r = 0; r < list->tableView()->numberOfRowsInSection(0); ++r) {
      auto cell = std::dynamic_pointer_cast<SVFZAssetGroupViewCell>(list->tableView()->cellForRowAtIndexPath({0, r}));
      // A row whose cell is of an unexpected class is shown as "?", which makes the comparison
      // fail without a crash.
      out.push_back(cell ? cell->nameLabel()->attributedText()->string() : "?");
    }
    return out;
  }
  std::shared_ptr<SVFZAssetViewController> openAlbum(const std::shared_ptr<SVFZAssetPickerController>& picker, int row) {
    // Taps the row as a user would; the result is null if the screen on top afterwards is not a
    // grid.
    EXPECT_TRUE(albumList(picker)->tableView()->tapRow({0, row}));
    rt::RunLoop::main().drain();
    return std::dynamic_pointer_cast<SVFZAssetViewController>(picker->topViewController());
  }
  // The grid's item views in album order.
  std::vector<std::shared_ptr<SVFZAssetView>> items(const std::shared_ptr<SVFZAssetViewController>& grid) {
    std::vector<std::shared_ptr<SVFZAssetView>> out;
    auto table = grid->tableView();
    // The footer is a row of the same table but has another cell class, so the cast leaves it out.
    for (int r = 0; r < table->numberOfRowsInSection(0); ++r)
      if (auto cell = std::dynamic_pointer_cast<SVFZAssetViewCell>(table->cellForRowAtIndexPath({0, r})))
        out.insert(out.end(), cell->assetViews().begin(), cell->assetViews().end());
    return out;
  }
  void tick(const std::shared_ptr<SVFZAssetView>& item) { tap(item->tapAssetView()); }
  static std::vector<std::string> names(const std::vector<AlbumAsset>& assets) {
    std::vector<std::string> out;
    for (const auto& a : assets) out.push_back(a.file.filename().string());
    return out;
  }
  // Collects label texts depth first, a view before its subviews, so the expected texts follow the
  // order in which the labels were added.
  static void collectTexts(const std::shared_ptr<ui::View>& view, std::vector<std::string>& into) {
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) into.push_back(label->text());
    for (const auto& sub : view->subviews()) collectTexts(sub, into);
  }

  std::shared_ptr<ui::ViewController> root;
  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::TouchSimulator> touch;
  // One entry for each time done was tapped, empty when nothing was ticked.
  std::vector<std::vector<AlbumAsset>> reports;
  std::vector<std::string> told;
  int cancels = 0;
  int maximums = 0;
};

// The saved photos hold two pictures and one video, so their row shows 2, 3 or 1 depending on the
// filter. An album with nothing under the filter is left out unless empty groups are asked for: 视频
// has one video and thus counts 0 under the photo filter.
TEST_F(AlbumScreensTest, TheAlbumListPutsTheSavedPhotosFirstAndCountsUnderTheFilter) {
  ASSERT_NO_FATAL_FAILURE(seed("", {{"IMG_0001.jpg", 10}, {"IMG_0002.jpg", 20}, {"VID_0003_9s.mov", 30}}));
  ASSERT_NO_FATAL_FAILURE(seed("春游", {{"a.jpg", 10}, {"b.jpg", 20}, {"c.jpg", 30}}));
  ASSERT_NO_FATAL_FAILURE(seed("视频", {{"VID_0001_8s.mov", 10}}));
  ASSERT_TRUE(camera::AssetsLibrary::addAlbum("空相册").ok());
  const struct {
    bool showEmptyGroups;
    camera::AssetsFilter filter;
    std::vector<std::string> rows;
  } cases[] = {
      {false, camera::AssetsFilter::AllPhotos, {"相机胶卷   (2)", "春游   (3)"}},
      {true, camera::AssetsFilter::AllPhotos, {"相机胶卷   (2)", "春游   (3)", "空相册   (0)", "视频   (0)"}},
      {false, camera::AssetsFilter::AllAssets, {"相机胶卷   (3)", "春游   (3)", "视频   (1)"}},
      {false, camera::AssetsFilter::AllVideos, {"相机胶卷   (1)", "视频   (1)"}},
  };
  for (const auto& c : cases) {
    auto picker = present(0, 9, c.showEmptyGroups, c.filter);
    EXPECT_EQ(albumList(picker)->navigationItem()->title(), "相片");
    EXPECT_EQ(rows(picker), c.rows) << c.showEmptyGroups << " " << static_cast<int>(c.filter);
    EXPECT_FALSE(albumList(picker)->tableView()->backgroundView());
    // The picker is dismissed before the next case, because the root presents one at a time.
    root->dismissViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// Five photos in four columns make a full row, a row of one, and the footer as a third row.
TEST_F(AlbumScreensTest, AGridCentresEachRowAndCountsItsItemsInTheFooter) {
  ASSERT_NO_FATAL_FAILURE(seed("", {{"1.jpg", 11}, {"2.jpg", 12}, {"3.jpg", 13}, {"4.jpg", 14}, {"5.jpg", 15}}));
  auto picker = present(0, 9);
  auto grid = openAlbum(picker, 0);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->columns(), 4);
  EXPECT_TRUE(grid->navigationItem()->hidesBackButton());
  EXPECT_EQ(grid->navigationItem()->title(), "相机胶卷");
  EXPECT_EQ(grid->btnComplete()->titleForState(ui::ControlStateNormal), "完成");
  auto table = grid->tableView();
  ASSERT_EQ(table->numberOfRowsInSection(0), 3) << "two item rows and the footer";
  auto full = std::dynamic_pointer_cast<SVFZAssetViewCell>(table->cellForRowAtIndexPath({0, 0}));
  auto last = std::dynamic_pointer_cast<SVFZAssetViewCell>(table->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(full && last);
  ASSERT_EQ(full->assetViews().size(), 4u);
  // Each column takes 80 points, a 78-point item with 1 point on either side, so the items start
  // at 1, 81, 161 and 241 and fill the 320 points.
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(full->assetViews()[i]->frame(), (ui::Rect{1 + 80.0 * i, 1, 78, 78})) << i;
  ASSERT_EQ(last->assetViews().size(), 1u);
  // One column of 80 in 320 leaves 240, half of it on each side: 120 plus the 1-point margin is
  // 121.
  EXPECT_EQ(last->assetViews()[0]->frame(), (ui::Rect{121, 1, 78, 78})) << "a short row is centred";
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).size.height, 80);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).size.height, 44);
  EXPECT_EQ(grid->footerText(), "5 张照片");
  EXPECT_EQ(full->assetViews()[2]->imageView()->image()->size(), (ui::Size{78, 78}));
  EXPECT_TRUE(full->assetViews()[2]->videoTitle()->isHidden());
}

// Follows the count through ticks and unticks: 7 becomes 9 with photos 4 and 2, photo 1 is
// refused, unticking 4 gives 8, and then photo 1 fits.
TEST_F(AlbumScreensTest, TickingStopsAtTheMaximumAndDoneHandsTheItemsOverInTickingOrder) {
  ASSERT_NO_FATAL_FAILURE(seed("", {{"1.jpg", 100}, {"2.jpg", 200}, {"3.jpg", 300}, {"4.jpg", 400}}));
  auto picker = present(7, 9);  // room for two more
  auto grid = openAlbum(picker, 0);
  ASSERT_TRUE(grid);
  EXPECT_EQ(grid->navigationItem()->title(), "已选择（7/9）张照片");
  auto views = items(grid);
  ASSERT_EQ(views.size(), 4u);
  tick(views[3]);
  tick(views[1]);
  tick(views[0]);  // the maximum is reached: refused, nobody told
  EXPECT_EQ(told, (std::vector<std::string>{"+4.jpg", "+2.jpg"}));
  EXPECT_FALSE(views[0]->tapAssetView()->selected());
  EXPECT_EQ(picker->count, 9);
  // Being exactly at the maximum refuses quietly; the callback needs a count above it.
  EXPECT_EQ(maximums, 0) << "only a count above the maximum is reported";
  EXPECT_EQ(grid->btnComplete()->titleForState(ui::ControlStateNormal), "完成(9)");
  EXPECT_EQ(grid->navigationItem()->title(), "已选择（9/9）张照片");
  tick(views[3]);  // unticked, which makes room
  tick(views[0]);
  // The selection keeps the order of ticking, not that of the album, so 2 comes before 1. Photo 4
  // was removed from the front.
  EXPECT_EQ(names(picker->indexPathsForSelectedItems), (std::vector<std::string>{"2.jpg", "1.jpg"}));
  EXPECT_TRUE(views[0]->tapAssetView()->selected());
  EXPECT_EQ(views[0]->tapAssetView()->backgroundColor(), ui::Color::white(1, 0.3));
  EXPECT_TRUE(views[0]->tapAssetView()->selectView()->image());

  tap(grid->btnComplete());
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(names(reports[0]), (std::vector<std::string>{"2.jpg", "1.jpg"}));
  // The width of 200 shows that this is 2.jpg; it is smaller than the screen and so keeps its
  // size.
  EXPECT_EQ(reports[0][0].fullScreenImage()->pixelWidth(), 200);
  EXPECT_FALSE(root->presentedViewController()) << "the picker closed itself";
}

TEST_F(AlbumScreensTest, TheFullScreenImageFitsTheScreensPixelsAtTheScreensScale) {
  // The 320 x 568-point screen at scale 2: 640 x 1136 pixels.
  struct Case {
    int width, height;
    int fittedWidth, fittedHeight;
  };
  // The smaller of the two ratios to 640 x 1136 decides. For 1200 x 1600 that is 640/1200, giving
  // a height of 853.3, cut to 853; for 600 x 3000 it is 1136/3000, giving a width of 227.2, cut to
  // 227. A ratio above 1 is not applied.
  const std::vector<Case> cases = {
      {1600, 1200, 640, 480},  // landscape: as wide as the screen
      {1200, 1600, 640, 853},  // portrait
      {600, 3000, 227, 1136},  // as tall as the screen
      {200, 100, 200, 100},    // never enlarged
  };
  const auto folder = rt::Home::shared().root() / "tmp";
  std::filesystem::create_directories(folder);
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    const auto file = folder / ("full-" + std::to_string(i) + ".jpg");
    std::ofstream(file, std::ios::binary)
        << ui::Image::imageWithColor(ui::Color::green(), {double(c.width), double(c.height)})->jpegData(0.9).value();
    ASSERT_TRUE(camera::AssetsLibrary::addFile("", file).ok());
  }
  const auto assets = AlbumAsset::allAssets();
  ASSERT_EQ(assets.size(), cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    const std::string name = "full-" + std::to_string(i) + ".jpg";
    // Each asset is found by file name, so the test does not depend on the order in which the
    // library lists them.
    const auto asset =
        std::find_if(assets.begin(), assets.end(), [&](const AlbumAsset& a) { return a.file.filename() == name; });
    ASSERT_NE(asset, assets.end());
    auto image = asset->fullScreenImage();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), cases[i].fittedWidth);
    EXPECT_EQ(image->pixelHeight(), cases[i].fittedHeight);
    // At scale 2 the pixel sizes are twice the point sizes, hence the limits of 320 and 568 points
    // below.
    EXPECT_EQ(image->scale(), 2);
    EXPECT_LE(image->size().width, 320);
    EXPECT_LE(image->size().height, 568);
  }
}

// One tick takes the count from 8 to 9, then the caller raises it to 11. Ticking is now refused,
// while unticking still works and brings it to 10.
TEST_F(AlbumScreensTest, ACountAboveTheMaximumOnlyUnticksAndReportsEachTouch) {
  ASSERT_NO_FATAL_FAILURE(seed("", {{"1.jpg", 10}, {"2.jpg", 20}}));
  auto picker = present(8, 9);
  auto grid = openAlbum(picker, 0);
  auto views = items(grid);
  ASSERT_EQ(views.size(), 2u);
  tick(views[0]);
  picker->count = 11;  // the caller held more than the maximum
  tick(views[1]);
  EXPECT_FALSE(views[1]->tapAssetView()->selected());
  tick(views[0]);
  EXPECT_FALSE(views[0]->tapAssetView()->selected()) << "a ticked item is always unticked";
  // Both touches made with the count above 9 are reported, the refused tick and the accepted
  // untick.
  EXPECT_EQ(maximums, 2);
  EXPECT_EQ(told, (std::vector<std::string>{"+1.jpg", "-1.jpg"}));
  EXPECT_EQ(picker->count, 10);
}

TEST_F(AlbumScreensTest, RejectedItemsAreDimmedAndIgnoreTouchesAndVideosShowTheirLength) {
  ASSERT_NO_FATAL_FAILURE(seed("", {{"1.jpg", 10}, {"VID_0002_3s.mov", 20}, {"VID_0003_65s.mov", 30}}));
  auto picker = present(0, 9, false, camera::AssetsFilter::AllAssets);
  // As the broadcast composer asks: no video under 5 seconds.
  picker->selectionFilter = [](const AlbumAsset& a) { return !a.isVideo || a.duration >= 5; };
  auto grid = openAlbum(picker, 0);
  auto views = items(grid);
  ASSERT_EQ(views.size(), 3u);
  // The footer counts the rejected video too: the filter limits what can be ticked, not what is
  // listed.
  EXPECT_EQ(grid->footerText(), "1 张照片, 2 部视频");
  EXPECT_TRUE(views[0]->videoTitle()->isHidden());
  ASSERT_FALSE(views[1]->videoTitle()->isHidden());
  // 65 seconds are shown as one minute and five seconds.
  EXPECT_EQ(views[2]->videoTitle()->titleLabel()->text(), "1:05");
  EXPECT_TRUE(views[1]->tapAssetView()->disabled());
  EXPECT_EQ(views[1]->tapAssetView()->backgroundColor(), ui::Color::white(1, 0.9));
  // The 3-second video is rejected, so this touch changes nothing and reaches no callback; the
  // next one, on the 65-second video, does.
  tick(views[1]);
  tick(views[2]);
  EXPECT_FALSE(views[1]->tapAssetView()->selected());
  EXPECT_EQ(told, std::vector<std::string>{"+VID_0003_65s.mov"});
}

// Goes through four pickers: cancel in the list, cancel in the grid after a tick, done without a
// tick, and one without a cancel button.
TEST_F(AlbumScreensTest, CancellingFromTheListIsReportedFromTheGridNotAndDoneMayHandOverNothing) {
  ASSERT_NO_FATAL_FAILURE(seed("", {{"1.jpg", 10}}));
  auto picker = present(0, 9);
  tap(albumList(picker)->navigationItem()->rightBarButtonItem()->customView());
  EXPECT_EQ(cancels, 1);
  EXPECT_FALSE(root->presentedViewController());

  picker = present(0, 9);
  auto grid = openAlbum(picker, 0);
  tick(items(grid)[0]);
  // The ticked photo is dropped: the grid's cancel closes the picker without handing anything
  // over.
  tap(grid->navigationItem()->rightBarButtonItem()->customView());
  EXPECT_EQ(cancels, 1) << "the grid's cancel tells nobody";
  EXPECT_TRUE(reports.empty());
  EXPECT_FALSE(root->presentedViewController());

  picker = present(0, 9);
  grid = openAlbum(picker, 0);
  tap(grid->btnComplete());
  ASSERT_EQ(reports.size(), 1u);
  // Done with no ticks still reports, with an empty list, so a caller has to accept one.
  EXPECT_TRUE(reports[0].empty());
  EXPECT_FALSE(root->presentedViewController());

  // Built by hand, since the button is switched off before the picker is presented and the helper
  // does not offer that.
  picker = SVFZAssetPickerController::create();
  picker->showCancelButton = false;
  root->presentViewController(picker, false);
  rt::RunLoop::main().drain();
  EXPECT_FALSE(albumList(picker)->navigationItem()->rightBarButtonItem());
}

// The album list shows a background view with a text when it has nothing to list: one text when
// the library may not be used, another when it is empty.
TEST_F(AlbumScreensTest, ARefusedOrEmptyLibraryShowsItsNoticeAndAFilledListNone) {
  camera::PhotoLibrary::shared().setAvailable(false);
  auto picker = present(0, 9);
  auto list = albumList(picker);
  ASSERT_TRUE(list->tableView()->backgroundView());
  std::vector<std::string> texts;
  collectTexts(list->tableView()->backgroundView(), texts);
  EXPECT_EQ(texts, (std::vector<std::string>{"此应用无法使用您的照片或视频。", "你可以在「隐私设置」中启用存取。"}));
  EXPECT_EQ(list->navigationItem()->title(), "");
  EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 0);
  tap(list->navigationItem()->rightBarButtonItem()->customView());
  EXPECT_FALSE(root->presentedViewController()) << "cancel still closes the picker";

  // The library object is shared, so access is given back here for the rest of this test.
  camera::PhotoLibrary::shared().setAvailable(true);
  picker = present(0, 9);
  texts.clear();
  ASSERT_TRUE(albumList(picker)->tableView()->backgroundView());
  collectTexts(albumList(picker)->tableView()->backgroundView(), texts);
  EXPECT_EQ(texts, (std::vector<std::string>{"没有照片或视频。", "您可以使用 iTunes 将照片和视频\n同步到 iPhone。"}));
  root->dismissViewControllerAnimated(false);
  rt::RunLoop::main().drain();

  // An empty camera roll but a filled album: the second pass lists it and
  // the notice goes.
  ASSERT_NO_FATAL_FAILURE(seed("春游", {{"a.jpg", 10}}));
  picker = present(0, 9);
  EXPECT_EQ(rows(picker), std::vector<std::string>{"春游   (1)"});
  EXPECT_FALSE(albumList(picker)->tableView()->backgroundView());
}

// Starts on the last of three photos and deletes until none is left. The title, the shared list
// and the caller's callback have to agree at each step.
TEST_F(AlbumScreensTest, TheBrowserDeletesFromTheCallersListAndLeavesWhenItIsEmpty) {
  auto photos = std::make_shared<PickImageBrowserInputs::Photos>();
  for (double width : {10.0, 20.0, 30.0}) photos->push_back(ui::Image::imageWithColor(ui::Color::red(), {width, 10}));
  auto browser = ui::ViewController::make<SVFZPickImageBrowserViewController>();
  browser->arrayImage = photos;
  browser->index = 2;
  std::vector<std::size_t> deleted;
  browser->onDelete = [&](std::size_t index) {
    deleted.push_back(index);
    // The sizes expected at the three calls are 2, 1 and 0, as the index has been noted just
    // before the comparison.
    EXPECT_EQ(photos->size(), 2 - (deleted.size() - 1)) << "removed before the caller hears";
  };
  navigation->pushViewController(browser, false);
  rt::RunLoop::main().drain();
  EXPECT_EQ(browser->navigationItem()->title(), "3/3");
  // The start index 2 puts the scroll view two page widths along.
  EXPECT_EQ(browser->pages()->contentOffset().x, 2 * browser->pages()->frame().size.width);

  auto remove = browser->navigationItem()->rightBarButtonItem()->customView();
  tap(remove);
  // With the last page gone, the index falls back from 2 to 1, and the photo of width 20 is shown.
  EXPECT_EQ(browser->navigationItem()->title(), "2/2") << "the last page shows";
  ASSERT_EQ(photos->size(), 2u);
  EXPECT_EQ((*photos)[1]->size().width, 20);
  tap(remove);
  // This deletes the last photo, after which the browser pops itself and the root is on top again.
  tap(remove);
  EXPECT_EQ(deleted, (std::vector<std::size_t>{2, 1, 0}));
  EXPECT_TRUE(photos->empty());
  EXPECT_EQ(navigation->topViewController(), root);
}

// The title changes at half a page width, not when the swipe ends. The browser is then left on the
// second photo, so the delete hits a middle one.
TEST_F(AlbumScreensTest, TheBrowserTitleFollowsThePageMostInViewAndAMiddleDeleteShowsTheNextPhoto) {
  auto photos = std::make_shared<PickImageBrowserInputs::Photos>();
  for (double width : {10.0, 20.0, 30.0}) photos->push_back(ui::Image::imageWithColor(ui::Color::red(), {width, 10}));
  auto browser = ui::ViewController::make<SVFZPickImageBrowserViewController>();
  browser->arrayImage = photos;
  std::vector<std::size_t> deleted;
  browser->onDelete = [&](std::size_t index) { deleted.push_back(index); };
  navigation->pushViewController(browser, false);
  rt::RunLoop::main().drain();
  const double width = browser->pages()->frame().size.width;
  EXPECT_EQ(browser->navigationItem()->title(), "1/3");
  // One point before the middle of the first page still counts as page 1; one point past it counts
  // as page 2.
  browser->pages()->setContentOffset({width / 2 - 1, 0});
  EXPECT_EQ(browser->navigationItem()->title(), "1/3");
  browser->pages()->setContentOffset({width / 2 + 1, 0});
  EXPECT_EQ(browser->navigationItem()->title(), "2/3") << "past the middle, before the swipe ends";

  tap(browser->navigationItem()->rightBarButtonItem()->customView());
  EXPECT_EQ(deleted, std::vector<std::size_t>{1});
  // The index stays at 1 while the list closes up from 10, 20, 30 to 10, 30, so the photo of width
  // 30 moves into view.
  EXPECT_EQ(browser->currentIndex(), 1u);
  EXPECT_EQ(browser->navigationItem()->title(), "2/2");
  ASSERT_EQ(browser->pageViews().size(), 2u);
  EXPECT_EQ(browser->pageViews()[1]->image()->size().width, 30) << "the former third photo is in view";

  // An empty list opens as "0/0"; the delete button then does nothing, and the browser stays open,
  // unlike when its last photo is deleted.
  auto empty = ui::ViewController::make<SVFZPickImageBrowserViewController>();
  empty->arrayImage = std::make_shared<PickImageBrowserInputs::Photos>();
  navigation->pushViewController(empty, false);
  rt::RunLoop::main().drain();
  EXPECT_EQ(empty->navigationItem()->title(), "0/0");
  tap(empty->navigationItem()->rightBarButtonItem()->customView());
  EXPECT_EQ(navigation->topViewController(), empty) << "nothing to delete";
}

}  // namespace
