/*
 * Checks the picture grid of SVFZAddView from its layout figures up to the browser it opens on a
 * tap. The geometry tests need no window: they feed lists of sizes to the static height and width
 * functions and to doSVAddShowView, then read the frames. The fixture tests put real JPEGs on
 * disk, place a grid on screen, drain the main loop, and look at the image views and at the two
 * static caches. After that they tap a picture and read the browser's photo list, so the image
 * objects can be followed from file through cache to browser.
 */
#include "friendzone/screens/attach/SVFZAddView.h"

#include <gtest/gtest.h>

#include <array>

#include "common/photo/ImageMemoryCache.h"
#include "common/photo/SVFZImgPhotoBrowserViewController.h"
#include "common/photo/SVNSURL.h"
#include "foundation/files/SVPhotosManager.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/graphics/ImageCodec.h"
#include "platform/ui/views/ImageView.h"
#include "tests/support/ScreenTest.h"

namespace {

// A picture list from "<W>x<H>" sizes (items without a thumbnail).
std::shared_ptr<SVFZResourceModels> addViewPictures(const std::vector<std::string>& sizes) {
  // Neither item carries a real address, so these lists serve layout checks and not image loading.
  rt::Json list = rt::Json::array();
  for (const auto& size : sizes) list.push_back({{"url", "u"}, {"size", size}});
  auto models = std::make_shared<SVFZResourceModels>();
  models->addValueWithArray(list);
  return models;
}

TEST(SVFZAddViewGeometry, TheGridHeightFollowsTheCountAndASinglePictureItsSize) {
  struct Case {
    std::vector<std::string> sizes;
    double height;
    double singleWidth;
  };
  // With several pictures the height is 80 a row, so 7 pictures in three columns make 3 rows and
  // 240. A single picture's figures match half its size, shrunk in proportion to fit 246 by 75:
  // 250x150 gives 125x75, 150x250 halves to 75x125 and shrinks to 45x75, and 600x100 halves to
  // 300x50 and shrinks to 246x41. A zero side gives the fixed 112x75.
  const std::vector<Case> cases = {
      {{}, 0, 0},
      {{"1x1", "1x1"}, 80, 0},
      {{"1x1", "1x1", "1x1"}, 80, 0},
      {{"1x1", "1x1", "1x1", "1x1"}, 160, 0},
      {std::vector<std::string>(6, "1x1"), 160, 0},
      {std::vector<std::string>(7, "1x1"), 240, 0},
      {std::vector<std::string>(9, "1x1"), 240, 0},
      {{"250x150"}, 75, 125},
      {{"150x250"}, 75, 45},
      {{"640x480"}, 75, 100},
      {{"200x100"}, 50, 100},
      {{"600x100"}, 41, 246},
      {{"0x100"}, 75, 112},
      {{"100x0"}, 75, 112},
  };
  for (const auto& c : cases) {
    auto list = addViewPictures(c.sizes);
    EXPECT_EQ(SVFZAddView::heightForModel(list), c.height) << c.sizes.size() << " " << (c.sizes.empty() ? "" : c.sizes[0]);
    // The width is compared for single pictures alone; the 0 in the other rows is filler.
    if (c.sizes.size() == 1) {
      EXPECT_EQ(SVFZAddView::singleWidthForModel(list), c.singleWidth) << c.sizes[0];
    }
  }
}

TEST(SVFZAddViewGeometry, PicturesLieOnAGridOfTwoColumnsForFourElseThree) {
  struct Case {
    std::size_t count;
    std::vector<ui::Point> origins;
  };
  // Four pictures wrap after the second, so index 2 lies at (0, 80); with five it still fits the
  // first row at (160, 0). Cells are 75 wide at a step of 80, which leaves gaps of 5.
  const std::vector<Case> cases = {
      {4, {{0, 0}, {80, 0}, {0, 80}, {80, 80}}},
      {5, {{0, 0}, {80, 0}, {160, 0}, {0, 80}, {80, 80}}},
      {9, {{0, 0}, {80, 0}, {160, 0}, {0, 80}, {80, 80}, {160, 80}, {0, 160}, {80, 160}, {160, 160}}},
  };
  for (const auto& c : cases) {
    // The grid starts with an empty frame, so the frame checked below comes from doSVAddShowView
    // itself.
    auto grid = ui::View::make<SVFZAddView>(ui::Rect{});
    grid->doSVAddShowView(addViewPictures(std::vector<std::string>(c.count, "1x1")));
    // The width is 230 = 3 * 75 + 2 * 5 even for the two columns of four pictures. The height
    // counts 80 for the last row too, so it ends 5 below the last cell.
    EXPECT_EQ(grid->frame(), (ui::Rect{0, 0, 230, SVFZAddView::heightForModel(grid->msgmodel())}));
    ASSERT_EQ(grid->pictureViews().size(), c.count);
    for (std::size_t i = 0; i < c.count; ++i) {
      EXPECT_EQ(grid->pictureViews()[i]->frame(), (ui::Rect{c.origins[i], {75, 75}})) << c.count << " #" << i;
      EXPECT_EQ(grid->pictureViews()[i]->tag(), static_cast<long>(i));
    }
  }
}

TEST(SVFZAddViewGeometry, ASinglePictureTakesItsSizeAndSixtySquareInANoticeRow) {
  auto grid = ui::View::make<SVFZAddView>(ui::Rect{});
  grid->doSVAddShowView(addViewPictures({"600x100"}));
  ASSERT_EQ(grid->pictureViews().size(), 1u);
  EXPECT_EQ(grid->pictureViews()[0]->frame(), (ui::Rect{0, 0, 246, 41}));
  auto notice = ui::View::make<SVFZAddView>(ui::Rect{});
  // The flag is set before the list is shown, and the same 600x100 picture then takes a 60 square
  // instead of 246x41.
  notice->setFromFZNewMsgNotifyView(true);
  notice->doSVAddShowView(addViewPictures({"600x100"}));
  EXPECT_EQ(notice->pictureViews()[0]->frame(), (ui::Rect{0, 0, 60, 60}));
  ASSERT_TRUE(notice->defaultImage());
  EXPECT_EQ(notice->defaultImage()->size(), (ui::Size{60, 60}));
  // Drawn small, the placeholder keeps its look: each third of it has the
  // mean colour of the same third of the picture it was drawn from.
  const auto& small = *notice->defaultImage();
  // The comparison below means something only if the named picture was really found, hence the
  // check that it is no placeholder itself.
  const auto source = ui::Image::named(SVPhotoView::kPlaceholderName);
  ASSERT_TRUE(source && !source->isPlaceholder());
  // Averaging over thirds lets two images of different pixel sizes be compared. The integer bounds
  // meet without gap or overlap: a height of 60 gives rows 0-19, 20-39 and 40-59. The image must
  // be at least 3 pixels high, or a band has no rows and n stays 0.
  auto meanOf = [](const ui::Image& image, int band) {
    const int w = image.pixelWidth(), h = image.pixelHeight();
    double r = 0, g = 0, b = 0;
    int n = 0;
    for (int y = band * h / 3; y < (band + 1) * h / 3; ++y)
      for (int x = 0; x < w; ++x, ++n) {
        const ui::Rgba p = image.pixelAt(x, y);
        r += p.r, g += p.g, b += p.b;
      }
    return std::array<double, 3>{r / n, g / n, b / n};
  };
  for (int band = 0; band < 3; ++band) {
    const auto drawn = meanOf(small, band), expected = meanOf(*source, band);
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(drawn[c], expected[c], 6) << "third " << band << " channel " << c;
  }
}

class SVFZAddViewTest : public screen_test::ScreenTest {
 protected:
  // A JPEG of one colour at `path`.
  static void writeJpeg(const std::string& path, ui::Size size, const ui::Color& color) {
    // ASSERT_TRUE needs a function returning void and leaves just this helper on failure; the
    // calling test runs on. The encode result is checked before it is dereferenced.
    auto bytes = ui::ImageCodec::encodeJpeg(*ui::Image::imageWithColor(color, size), 0.9);
    ASSERT_TRUE(bytes.ok());
    ASSERT_TRUE(rt::Files::createFile(path, *bytes).ok()) << path;
  }
  // The picture browser shown over the key window, if any.
  // A grid in a holder below the navigation bar, where a finger reaches it.
  std::shared_ptr<SVFZAddView> placedGrid() {
    // The holder is 300 high, enough for the tallest grid of 240, so the cells lie inside their
    // parent's bounds when tapped.
    auto holder = ui::View::make<ui::View>({0, 100, 320, 300});
    root->view()->addSubview(holder);
    auto grid = ui::View::make<SVFZAddView>(ui::Rect{});
    holder->addSubview(grid);
    return grid;
  }
  std::shared_ptr<SVFZImgPhotoBrowserViewController> browser() {
    // The browser is looked for among the children of the window's root controller. The first
    // match is returned, or null if none is open, which callers assert on.
    for (const auto& child : window->rootViewController()->childViewControllers())
      if (auto shown = std::dynamic_pointer_cast<SVFZImgPhotoBrowserViewController>(child)) return shown;
    return nullptr;
  }
};

TEST_F(SVFZAddViewTest, ALocalPictureOfAPostBeingSentShowsFromItsFileAndOpensFromIt) {
  const std::string home = rt::Home::shared().documents().string();
  const std::string picture = home + "/local-1.jpg";
  const std::string thumb = home + "/local-1.thumb.jpg";
  writeJpeg(picture, {200, 100}, ui::Color::red());
  writeJpeg(thumb, {100, 50}, ui::Color::red());
  auto list = std::make_shared<SVFZResourceModels>();
  // The picture and its thumbnail are separate files, so the checks can tell which of them was
  // used where.
  list->addValueWithArray(rt::Json::array({{{"url", picture}, {"thumbnail", thumb}, {"size", "200x100"}}}));
  auto grid = placedGrid();
  grid->doSVAddShowView(list);
  // The image is read after the main loop has run dry, when the grid has had its chance to replace
  // the default image.
  rt::RunLoop::main().drain();
  auto shown = grid->pictureViews()[0]->imageView()->image();
  ASSERT_TRUE(shown);
  EXPECT_NE(shown, grid->defaultImage());
  EXPECT_EQ(shown->size(), (ui::Size{100, 50}));
  // Pointers are compared: the cache must hold, under the thumbnail's path, the very object on
  // screen and not an equal copy.
  EXPECT_EQ(SVFZAddView::thumbnailCache().objectForKey(thumb), shown);

  touch->tapView(grid->pictureViews()[0]);
  rt::RunLoop::main().drain();
  auto opened = browser();
  ASSERT_TRUE(opened);
  ASSERT_EQ(opened->photos().size(), 1u);
  // The browser gets the path of the full picture, not that of the thumbnail shown in the grid.
  EXPECT_EQ(opened->photos()[0]->localImg, picture);
  EXPECT_EQ(opened->currentPhotoIndex(), 0u);
}

TEST_F(SVFZAddViewTest, AStoredWebPictureIsFittedOnceAndKeptWholeForTheBrowser) {
  const std::string base = server->endpoints().resourceBaseURL();
  const std::string thumbURL = base + "/pics/a_small.jpg";
  // The picture is stored under the file name derived from its URL before the grid asks for it.
  // Nothing is registered on the server here, so the disk copy is what the grid has to find.
  auto stored = SVPhotosManager::SObject()->imagePathForName(SVNSURL::URLWithString(thumbURL)->fileName());
  ASSERT_TRUE(stored);
  (void)rt::Files::createDirectories(rt::Files::Path(*stored).parent_path());
  // At 300x100 the stored picture has another shape than the 75 square cell, so the fitted image
  // and the whole one can be told apart by size.
  writeJpeg(*stored, {300, 100}, ui::Color::red());
  rt::Json items = rt::Json::array();
  // The three items share one thumbnail URL and therefore one cache key, while their positions
  // still differ for the index check after the tap.
  for (int i = 0; i < 3; ++i) items.push_back({{"url", base + "/pics/a.jpg"}, {"thumbnail", thumbURL}});
  auto list = std::make_shared<SVFZResourceModels>();
  list->addValueWithArray(items);
  auto grid = placedGrid();
  grid->doSVAddShowView(list);
  rt::RunLoop::main().drain();
  for (const auto& view : grid->pictureViews()) {
    auto image = view->imageView()->image();
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (ui::Size{75, 75}));
  }
  EXPECT_TRUE(SVFZAddView::thumbnailCache().objectForKey(thumbURL));
  // Both caches use the thumbnail URL as key: one holds the fitted image, this one the unscaled
  // image.
  auto whole = SVFZAddView::fullImageCache().objectForKey(thumbURL);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole->size(), (ui::Size{300, 100}));

  touch->tapView(grid->pictureViews()[2]);
  rt::RunLoop::main().drain();
  auto opened = browser();
  ASSERT_TRUE(opened);
  ASSERT_EQ(opened->photos().size(), 3u);
  EXPECT_EQ(opened->currentPhotoIndex(), 2u);
  EXPECT_EQ(opened->photos()[1]->url, base + "/pics/a.jpg");
  // The browser's photo carries the file name of the thumbnail instead of its full URL, and the
  // cached whole image as the same object. Its local path stays empty, unlike that of a picture
  // still being sent.
  EXPECT_EQ(opened->photos()[1]->thumbnail, SVNSURL::URLWithString(thumbURL)->fileName());
  EXPECT_EQ(opened->photos()[1]->thumbnailImage, whole);
  EXPECT_TRUE(opened->photos()[1]->localImg.empty());
}

}  // namespace
