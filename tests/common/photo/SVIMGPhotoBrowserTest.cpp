/*
 * Checks the picture browser from the outside: how it is shown, how its pages follow the scroll
 * offset, and how a single page fits, zooms and fills in its picture. A photo record gives a page
 * its address or local path, and for network pictures the loaded image turns up in the same
 * record, which is what the tests wait for. The tests set the photos before calling show, where 0
 * lays the browser over the window and 1 pushes it on the navigation controller. Chat pages are
 * tested without a browser or a real download: the test puts files in the cache folder and hands
 * the outcome to the page itself.
 */
#include "common/photo/SVIMGPhotoBrowser.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "im/message/SVChatMessaegModel.h"
#include "platform/runtime/app/Home.h"
#include "platform/runtime/crypto/Digest.h"
#include "platform/runtime/storage/Files.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/Window.h"
#include "tests/common/photo/PhotoTestSupport.h"

namespace {

class SVIMGPhotoBrowserTest : public photo_test::PictureTest {
 protected:
  // The window's root is a navigation controller with a plain first screen, because a browser
  // shown with mode 1 is pushed onto it.
  void SetUp() override {
    PictureTest::SetUp();
    navigation = ui::NavigationController::create(ui::ViewController::create());
    window = ui::Window::create();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    rt::RunLoop::main().drain();
  }
  // Only the address is set, so an image found in one of these photos later must have been loaded.
  // Names follow the position, which means that two calls within one test both use b0.png.
  std::vector<std::shared_ptr<SVIMGPhoto>> networkPhotos(const std::vector<ui::Color>& colours) {
    std::vector<std::shared_ptr<SVIMGPhoto>> photos;
    for (std::size_t i = 0; i < colours.size(); ++i) {
      auto photo = std::make_shared<SVIMGPhoto>();
      photo->url = pictures->putPicture("b" + std::to_string(i) + ".png", photo_test::colouredPng(colours[i], {40, 60}));
      photos.push_back(photo);
    }
    return photos;
  }
  std::string writePicture(const std::string& name, const ui::Color& colour, ui::Size size) {
    const auto path = rt::Home::shared().tmp() / name;
    // EXPECT and not ASSERT, since a fatal googletest assertion returns without a value and cannot
    // stand in a function that returns a string.
    EXPECT_TRUE(rt::Files::writeAtomically(path, photo_test::colouredPng(colour, size)).ok());
    return path.string();
  }
  // Finds a page by its tag, which is the base plus the picture's index. A null result means that
  // no visible page has that index, and the tests use this to show that a page has left the
  // screen.
  std::shared_ptr<SVIMGPhotoView> page(const SVIMGPhotoBrowser& browser, long index) {
    for (const auto& p : browser.visiblePhotoViews())
      if (p->tag() == SVIMGPhotoBrowser::kPageTagBase + index) return p;
    return nullptr;
  }
  // The colour at the middle of the screen as the window draws it.
  ui::Rgba middleOfScreen() {
    auto rendered = ui::ScreenRenderer::render(*window, 1);
    EXPECT_TRUE(rendered.ok());
    return photo_test::middleOf(*rendered.value());
  }

  std::shared_ptr<ui::NavigationController> navigation;
  std::shared_ptr<ui::Window> window;
};

TEST_F(SVIMGPhotoBrowserTest, OpensAtTheGivenPictureOverTheWindowAndPagesThrough) {
  // Neighbouring pictures differ in colour and only index 3 is green, so the colour in the middle
  // of the screen tells whether the right page is there.
  auto photos = networkPhotos({ui::Color::red(), ui::Color::blue(), ui::Color::red(), ui::Color::green(),
                               ui::Color::blue()});
  auto browser = ui::ViewController::make<SVIMGPhotoBrowser>();
  browser->setPhotos(photos);
  browser->setCurrentPhotoIndex(3);
  browser->show(0);
  rt::RunLoop::main().drain();
  const double width = browser->view()->bounds().size.width;
  EXPECT_EQ(browser->photoScrollView()->contentOffset().x, 3 * width);
  ASSERT_NE(page(*browser, 3), nullptr);
  // The label counts from 1 while the index counts from 0, so index 3 of five pictures reads "4 /
  // 5".
  EXPECT_EQ(browser->toolbar()->indexLabel()->text(), "4 / 5");
  EXPECT_EQ(browser->view()->superview(), window);

  // The page shows the picture it asked for.
  ASSERT_TRUE(pumpUntil([&] { return photos[3]->image != nullptr; }));
  EXPECT_TRUE(photo_test::isGreen(middleOfScreen()));

  browser->photoScrollView()->setContentOffset({4 * width, 0});
  rt::RunLoop::main().drain();
  EXPECT_EQ(browser->currentPhotoIndex(), 4u);
  EXPECT_EQ(browser->toolbar()->indexLabel()->text(), "5 / 5");
  EXPECT_EQ(page(*browser, 3), nullptr);
  ASSERT_NE(page(*browser, 4), nullptr);
  ASSERT_TRUE(pumpUntil([&] { return photos[4]->image != nullptr; }));
  EXPECT_TRUE(photo_test::isBlue(middleOfScreen()));

  // Runs through four pages without draining in between, so each jump gives up one page and needs
  // another. The pool of spare pages must stay within its limit, and as the last offset lies
  // exactly on a page edge, only one page is visible.
  for (unsigned i : {0u, 1u, 2u, 3u}) browser->photoScrollView()->setContentOffset({i * width, 0});
  EXPECT_LE(browser->reusableCount(), SVIMGPhotoBrowser::kPoolLimit);
  EXPECT_EQ(browser->visiblePhotoViews().size(), 1u);
  browser->photoScrollView()->setContentOffset({-40, 0});  // past the left edge
  // An offset of -40 lies before page 0 and is held at index 0.
  EXPECT_EQ(browser->currentPhotoIndex(), 0u);
}

TEST_F(SVIMGPhotoBrowserTest, PushedTheTitleCountsPicturesAndOnePictureNeedsNoBar) {
  auto photos = networkPhotos({ui::Color::red(), ui::Color::blue()});
  auto browser = ui::ViewController::make<SVIMGPhotoBrowser>();
  browser->setPhotos(photos);
  browser->show(1);
  rt::RunLoop::main().drain();
  EXPECT_EQ(navigation->topViewController(), browser);
  EXPECT_EQ(browser->toolbar(), nullptr);
  browser->photoScrollView()->setContentOffset({browser->view()->bounds().size.width, 0});
  // The title changes in two steps: the bare number is there as soon as the offset changes, and
  // the full wording follows later, so it has to be waited for.
  EXPECT_EQ(browser->navigationItem()->title(), "2");
  ASSERT_TRUE(pumpUntil([&] { return browser->navigationItem()->title() == "第2张"; }));

  auto single = ui::ViewController::make<SVIMGPhotoBrowser>();
  single->setPhotos(networkPhotos({ui::Color::red()}));
  single->show(0);
  // With a single picture the toolbar itself still exists, and only its index label is left out;
  // the pushed browser above has no toolbar at all.
  EXPECT_EQ(single->toolbar()->indexLabel(), nullptr);
  EXPECT_EQ(single->visiblePhotoViews().size(), 1u);

  auto nowhere = ui::ViewController::make<SVIMGPhotoBrowser>();
  nowhere->setPhotos(networkPhotos({ui::Color::red()}));
  // A mode other than the two used above shows nothing, and the browser's view is not even loaded.
  nowhere->show(7);
  EXPECT_FALSE(nowhere->isViewLoaded());
}

TEST_F(SVIMGPhotoBrowserTest, PagesFitThePictureToTheScreen) {
  struct Case {
    ui::Size picture;
    double minimum;
    ui::Rect frame;
  };
  // Both pictures are laid out to the full width of 320. The first is 960 * 0.5 = 480 tall and
  // fills the page; the second is 50 * 3.2 = 160 tall and is centred at y = (480 - 160) / 2 = 160.
  // Its width ratio of 3.2 is above the maximum zoom of 1, and the minimum expected for it is 0.8,
  // not the ratio.
  const std::vector<Case> cases{{{640, 960}, 0.5, {0, 0, 320, 480}}, {{100, 50}, 0.8, {0, 160, 320, 160}}};
  for (const auto& c : cases) {
    auto view = ui::View::make<SVIMGPhotoView>({0, 0, 320, 480});
    auto photo = std::make_shared<SVIMGPhoto>();
    // Both cases write to the same path, so the second would fail if a page kept showing what it
    // had once read from there.
    photo->localImg = writePicture("fit.png", ui::Color::red(), c.picture);
    view->setPhoto(photo);
    EXPECT_DOUBLE_EQ(view->minimumZoomScale(), c.minimum);
    EXPECT_DOUBLE_EQ(view->zoomScale(), c.minimum);
    EXPECT_DOUBLE_EQ(view->maximumZoomScale(), 1);  // a screen of scale 2
    // The fitted frame before the zoom's transform: its size and centre.
    EXPECT_EQ(view->imageView()->bounds().size, c.frame.size);
    EXPECT_EQ(view->imageView()->center(),
              (ui::Point{c.frame.origin.x + c.frame.size.width / 2, c.frame.origin.y + c.frame.size.height / 2}));
  }
  // True means the form "host:port|path". False does not mean a web address, as the last line
  // shows: text in neither form gives false too.
  EXPECT_TRUE(SVIMGPhotoView::httpOrTCP("10.0.0.1:8000|a/b.jpg"));
  EXPECT_FALSE(SVIMGPhotoView::httpOrTCP("http://host/a.jpg"));
  EXPECT_FALSE(SVIMGPhotoView::httpOrTCP("plain"));
}

TEST_F(SVIMGPhotoBrowserTest, ADoubleTapZoomsInAndOutAndASingleTapWaitsForIt) {
  struct Listener : SVIMGPhotoViewDelegate {
    void photoViewSingleTap(SVIMGPhotoView&) override { ++singleTaps; }
    int singleTaps = 0;
  };
  rt::Clock::shared().setManual(true);
  // The clock has to move before the loop is drained, so that timers which have just become due
  // run in this drain.
  auto settle = [](int milliseconds) {
    rt::Clock::shared().advance(std::chrono::milliseconds(milliseconds));
    rt::RunLoop::main().drain();
  };
  auto view = ui::View::make<SVIMGPhotoView>({0, 0, 320, 480});
  auto photo = std::make_shared<SVIMGPhoto>();
  photo->localImg = writePicture("zoom.png", ui::Color::red(), {640, 960});
  view->setPhoto(photo);
  auto listener = std::make_shared<Listener>();
  view->setPhotoViewDelegate(listener);
  window->addSubview(view);
  auto touch = ui::TouchSimulator::forView(view);
  // A 640 by 960 picture has the limits 0.5 and 1. If the two were equal, the zoom checks below
  // would pass without any zooming.
  ASSERT_LT(view->minimumZoomScale(), view->maximumZoomScale());

  touch.tapView(view, 2);
  settle(400);
  EXPECT_DOUBLE_EQ(view->zoomScale(), view->maximumZoomScale());
  touch.tapView(view, 2);
  settle(400);
  EXPECT_DOUBLE_EQ(view->zoomScale(), view->minimumZoomScale());
  // A single tap can be reported with a delay, so the clock runs on once more before the count is
  // trusted to be 0.
  settle(400);
  EXPECT_EQ(listener->singleTaps, 0) << "a double tap's first touch does not close the page";

  touch.tapView(view);
  settle(400);
  settle(400);
  EXPECT_EQ(listener->singleTaps, 1) << "a lone tap closes it once no second tap came";
}

TEST_F(SVIMGPhotoBrowserTest, AChatPageTakesOnlyItsOwnDownload) {
  auto low = ui::Image::imageWithColor(ui::Color::red(), {20, 20});
  auto photo = std::make_shared<SVIMGPhoto>();
  photo->requestType = true;
  // The part before the bar names the server and the part after it names the picture. Only the
  // second part is hashed into the cache file's name.
  photo->reqImage = "127.0.0.1:1|chat/pic-a.jpg";
  photo->lowImage = low;
  auto view = ui::View::make<SVIMGPhotoView>({0, 0, 320, 480});
  view->setPhoto(photo);
  EXPECT_EQ(view->imageView()->imageView()->image(), low);
  // True as long as the page still waits for its full picture; until then it shows the low one.
  EXPECT_TRUE(view->downBigImage());
  EXPECT_EQ(SVIMGPhotoView::getMediaCachePath(photo->reqImage), "/mediaCache/100/" + rt::md5Hex("chat/pic-a.jpg"));

  const auto cache = rt::Home::shared().documents() / "mediaCache" / "100";
  std::filesystem::create_directories(cache);
  // Each file has its own colour and neither is red like the low picture. Had the page taken the
  // other download, it would have found a real green picture, so the check does not pass just
  // because a file is absent.
  ASSERT_TRUE(rt::Files::writeAtomically(cache / rt::md5Hex("chat/pic-b.jpg"), photo_test::colouredPng(ui::Color::green())).ok());
  ASSERT_TRUE(rt::Files::writeAtomically(cache / rt::md5Hex("chat/pic-a.jpg"), photo_test::colouredPng(ui::Color::blue())).ok());
  auto other = SVMediaChatMessageModel::create(1);
  other->mediaURL = "127.0.0.1:1|chat/pic-b.jpg";
  view->fileDownSuccessed(other);
  EXPECT_EQ(view->imageView()->imageView()->image(), low);
  EXPECT_TRUE(view->downBigImage());

  auto own = SVMediaChatMessageModel::create(1);
  own->mediaURL = photo->reqImage;
  // The page compares the message's mediaURL with its own request, then reads the picture from the
  // cache file; the blue one can only have come from there.
  view->fileDownSuccessed(own);
  EXPECT_FALSE(view->downBigImage());
  ASSERT_NE(view->imageView()->imageView()->image(), low);
  EXPECT_TRUE(photo_test::isBlue(photo_test::middleOf(*view->imageView()->imageView()->image())));

  EXPECT_FALSE(view->viewWithTag(SVIMGPhotoView::kLoadFailedTag));

  // A file of 5 MiB or more is never shown: the low picture stands in.
  auto big = std::make_shared<SVIMGPhoto>();
  big->requestType = true;
  big->lowImage = low;
  big->localImg = (rt::Home::shared().tmp() / "big.png").string();
  std::string bytes = photo_test::colouredPng(ui::Color::blue());
  // The padded file still decodes, so its size is the only reason left for the page to refuse it.
  bytes.resize(SVIMGPhotoView::kLargestShownFile + 10, '\0');  // PNG readers stop at the end chunk
  ASSERT_TRUE(rt::Files::writeAtomically(big->localImg, bytes).ok());
  auto bigView = ui::View::make<SVIMGPhotoView>({0, 0, 320, 480});
  bigView->setPhoto(big);
  EXPECT_EQ(bigView->imageView()->imageView()->image(), low);
}

// A chat picture that cannot be fetched, or whose file does not decode, says
// so on its page; the low-resolution picture stays under the line. Another
// page's failure is not this page's.
TEST_F(SVIMGPhotoBrowserTest, AChatPictureThatFailsToLoadSaysSo) {
  auto low = ui::Image::imageWithColor(ui::Color::red(), {20, 20});
  // Looks for the exact text as well as the tag. A page without the label gives a null pointer
  // here, which counts as not shown.
  auto failureShown = [](const std::shared_ptr<SVIMGPhotoView>& view) {
    auto note = std::dynamic_pointer_cast<ui::Label>(view->viewWithTag(SVIMGPhotoView::kLoadFailedTag));
    return note && note->text() == SVIMGPhotoView::kLoadFailedText;
  };
  const auto cache = rt::Home::shared().documents() / "mediaCache" / "100";
  std::filesystem::create_directories(cache);
  ASSERT_TRUE(rt::Files::writeAtomically(cache / rt::md5Hex("chat/broken.jpg"), std::string("not a picture")).ok());
  const struct {
    const char* name;
    std::string key;
    bool failed;  // the download failed; else it came back with the file above
  } cases[] = {{"download failed", "chat/gone.jpg", true}, {"file does not decode", "chat/broken.jpg", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto photo = std::make_shared<SVIMGPhoto>();
    photo->requestType = true;
    photo->reqImage = "127.0.0.1:1|" + c.key;
    photo->lowImage = low;
    auto view = ui::View::make<SVIMGPhotoView>({0, 0, 320, 480});
    view->setPhoto(photo);
    // The other page's failure comes first, while this page has no note yet; after its own failure
    // the two could not be told apart.
    auto other = SVMediaChatMessageModel::create(1);
    other->mediaURL = "127.0.0.1:1|chat/other.jpg";
    view->fileDownError(other, 4);
    EXPECT_FALSE(failureShown(view));
    auto own = SVMediaChatMessageModel::create(1);
    own->mediaURL = photo->reqImage;
    if (c.failed) {
      view->fileDownError(own, 4);
    } else {
      // The page is told that the download worked and finds its file, so the note can only come
      // from the failed decoding.
      view->fileDownSuccessed(own);
    }
    EXPECT_TRUE(failureShown(view));
    // A failure also ends the waiting: the flag is cleared just as it is after a good download.
    EXPECT_FALSE(view->downBigImage());
    EXPECT_EQ(view->imageView()->imageView()->image(), low);
  }
}

}  // namespace
