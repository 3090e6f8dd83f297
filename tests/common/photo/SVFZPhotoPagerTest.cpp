/*
 * Drives the post picture pager at three levels: the flat page list built from posts, one zooming
 * page on its own, and the whole pager in a window with simulated touches. Posts go in through
 * setModels and come out as numbered pages; a shown page then reports appearances, taps and pans
 * by page number to the fixture's listener. The clock is manual, so a timed gesture ends only
 * after a test has advanced the clock and then drained the main run loop. The page list is a
 * shared instance, and its start index can carry over from one setModels call to the next.
 */
#include <gtest/gtest.h>

#include "common/photo/SVFZMyPageViewController.h"
#include "common/photo/SVFZPageViewControllerData.h"
#include "platform/runtime/dispatch/Clock.h"
#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/input/TouchSimulator.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Window.h"
#include "tests/common/photo/PhotoTestSupport.h"

namespace {

// A post with `pictures` pictures (type 1), or a voice note when 0.
std::shared_ptr<SVFZContentModel> pagerPost(int pictures, const std::string& name,
                                           const std::vector<std::string>& urls = {}) {
  rt::Json list = rt::Json::array();
  for (int i = 0; i < pictures; ++i) {
    const std::string url = i < static_cast<int>(urls.size()) ? urls[i] : "http://p/" + name + std::to_string(i);
    list.push_back({{"url", url}, {"thumbnail", "http://p/t" + name + std::to_string(i)}});
  }
  // A voice note still has one entry in its urlList, so a page list that counted addresses without
  // looking at the type would give it a page.
  if (pictures == 0) list.push_back({{"url", "http://p/" + name + ".mp3"}});
  return SVFZContentModel::createWithDictionary(
      {{"content", name}, {"resource", {{"type", pictures == 0 ? 2 : 1}, {"urlList", list}}}});
}

std::shared_ptr<SVFZContentModels> pagerPosts(const std::vector<std::shared_ptr<SVFZContentModel>>& posts) {
  auto list = std::make_shared<SVFZContentModels>();
  list->init();
  for (const auto& post : posts) list->addObject(std::static_pointer_cast<ModelObject>(post));
  return list;
}

// The post viewer's side: what the pages report.
class PagerListener : public SVFZPhotoViewDelegate, public SVFZImageScrollViewDelegate {
 public:
  void viewControlerWillAppearAtIndex(int index) override { appeared.push_back(index); }
  void didTapAtIndex(int index) override { taps.push_back(index); }
  void panAtIndex(int index) override { pans.push_back(index); }
  std::vector<int> appeared, taps, pans;
};

class SVFZPhotoPagerTest : public photo_test::PictureTest {
 protected:
  // The base fixture is set up first, and the window exists before the simulator that sends
  // touches into it. TearDown goes the other way and drops the simulator before its window.
  void SetUp() override {
    PictureTest::SetUp();
    rt::Clock::shared().setManual(true);
    window = ui::Window::create();
    window->makeKeyAndVisible();
    touch = std::make_unique<ui::TouchSimulator>(window);
  }
  void TearDown() override {
    touch.reset();
    window.reset();
    PictureTest::TearDown();
  }
  // The listener is attached before the models and before the window shows the pager, so that the
  // opening page's appearance is recorded too. The drain runs what showing the pager has queued
  // before the caller looks at it.
  std::shared_ptr<SVFZMyPageViewController> showPager(const std::shared_ptr<SVFZContentModels>& posts,
                                                      const std::shared_ptr<SVFZContentModel>& current) {
    auto pager = SVFZMyPageViewController::create();
    pager->setPhotoDelegate(listener);
    pager->setModels(posts, current);
    window->setRootViewController(pager);
    rt::RunLoop::main().drain();
    return pager;
  }
  // Gives nullptr when the pager shows nothing and also when its front controller is of another
  // class, so a caller that dereferences the result at once relies on a picture page being shown.
  std::shared_ptr<SVFZPhotoViewController> shownPage(const SVFZMyPageViewController& pager) {
    if (pager.viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<SVFZPhotoViewController>(pager.viewControllers().front());
  }

  std::shared_ptr<ui::Window> window;
  std::unique_ptr<ui::TouchSimulator> touch;
  std::shared_ptr<PagerListener> listener = std::make_shared<PagerListener>();
};

TEST_F(SVFZPhotoPagerTest, PageListHoldsEveryPictureInPostOrderAndStartsAtTheCurrentPost) {
  auto a = pagerPost(3, "a");
  auto b = pagerPost(0, "b");
  auto c = pagerPost(2, "c");
  auto pages = SVFZPageViewControllerData::sharedInstance();
  // Post a fills pages 0 to 2, b adds none and c fills 3 and 4, which makes five pages and a start
  // of 3 for c.
  pages->setModels(pagerPosts({a, b, c}), c);
  ASSERT_EQ(pages->photoCount(), 5u);
  EXPECT_EQ(pages->startIndex, 3);
  struct Expected {
    int index, count, startIndex;
    std::shared_ptr<SVFZContentModel> model;
    const char* url;
  };
  // In these rows index counts within the post, while startIndex is the page's place in the whole
  // list: the second picture of c has index 1, count 2 and startIndex 4.
  const Expected expected[] = {{0, 3, 0, a, "http://p/a0"}, {1, 3, 1, a, "http://p/a1"}, {2, 3, 2, a, "http://p/a2"},
                               {0, 2, 3, c, "http://p/c0"}, {1, 2, 4, c, "http://p/c1"}};
  for (std::size_t i = 0; i < 5; ++i) {
    auto page = pages->pageDataAtIndex(i);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->index, expected[i].index) << i;
    EXPECT_EQ(page->count, expected[i].count) << i;
    EXPECT_EQ(page->startIndex, expected[i].startIndex) << i;
    EXPECT_EQ(page->model, expected[i].model) << i;
    EXPECT_EQ(pages->photoUrlAtIndex(i), expected[i].url);
  }
  EXPECT_EQ(pages->thubnailUrlAtIndex(3), "http://p/tc0");
  // Page 4 is the last one, so 5 is the first index out of range; it gives a null page and an
  // empty address.
  EXPECT_EQ(pages->pageDataAtIndex(5), nullptr);
  EXPECT_EQ(pages->photoUrlAtIndex(5), "");

  pages->setModels(pagerPosts({a, b, c}), b);
  EXPECT_EQ(pages->startIndex, 3) << "a post without pictures: where its next picture would be";
  // The 3 expected here is left over from the call before, so the order of these calls matters.
  // The new list has only pages 0 and 1, which means that a kept start can lie past the end.
  pages->setModels(pagerPosts({c}), pagerPost(1, "elsewhere"));
  EXPECT_EQ(pages->startIndex, 3) << "a current post that is not listed keeps the start";
  EXPECT_EQ(pages->photoCount(), 2u);
}

TEST_F(SVFZPhotoPagerTest, PagerOpensAtTheCurrentPostAndStopsAtBothEnds) {
  auto a = pagerPost(2, "a");
  auto c = pagerPost(1, "c");
  auto pager = showPager(pagerPosts({a, c}), c);
  EXPECT_EQ(pager->startingIndex(), 2);
  EXPECT_EQ(pager->interPageSpacing(), 20);
  EXPECT_EQ(pager->transitionStyle(), ui::PageViewControllerTransitionStyle::Scroll);
  auto page = shownPage(*pager);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->pageIndex(), 2u);
  EXPECT_EQ(listener->appeared, std::vector<int>{2});
  EXPECT_FALSE(pager->swipeForward()) << "past the last page";
  ASSERT_TRUE(pager->swipeBack());
  rt::RunLoop::main().drain();
  ASSERT_TRUE(pager->swipeBack());
  rt::RunLoop::main().drain();
  EXPECT_EQ(shownPage(*pager)->pageIndex(), 0u);
  // Each page is reported once, in the order it was reached, and the refused forward swipe has
  // added no entry.
  EXPECT_EQ(listener->appeared, (std::vector<int>{2, 1, 0}));
  EXPECT_FALSE(pager->swipeBack()) << "before the first page";

  auto voiceOnly = pagerPost(0, "v2");
  // Post a takes pages 0 and 1, so the voice note behind it starts at 2, which is no page. The
  // pager then shows nothing at all, although a has pictures.
  auto none = showPager(pagerPosts({a, voiceOnly}), voiceOnly);
  EXPECT_EQ(none->startingIndex(), 2) << "the page count: nothing to show";
  EXPECT_TRUE(none->viewControllers().empty());
  EXPECT_EQ(none->dataSource(), nullptr);
}

TEST_F(SVFZPhotoPagerTest, ZoomLimitsFollowTheBoundsAndThePicture) {
  auto view = ui::View::make<SVFZImageScrollView>({{0, 0}, {320, 568}});
  struct Case {
    ui::Size picture;
    double minimum;
  };
  // The minimum in these cases is the view's width over the picture's, capped at 1: 320 / 1000 is
  // 0.32, while 320 / 100 would be 3.2 and stays 1. The 500 by 1000 picture gets 320 / 500 = 0.64,
  // not the 0.568 that would fit its height, so even at the minimum it is 640 tall in a view of
  // 568. An empty picture gets 1.
  const Case cases[] = {{{1000, 500}, 0.32}, {{500, 1000}, 0.64}, {{100, 100}, 1.0}, {{640, 640}, 0.5}, {{0, 0}, 1.0}};
  for (const Case& c : cases) {
    view->configureForImageSize(c.picture);
    EXPECT_DOUBLE_EQ(view->minimumZoomScale(), c.minimum) << c.picture.width << "x" << c.picture.height;
    EXPECT_EQ(view->maximumZoomScale(), 2.0);
    EXPECT_DOUBLE_EQ(view->zoomScale(), c.minimum);
  }
  view->setIndex(0);
  EXPECT_EQ(view->minimumZoomScale(), 1.0) << "loading zooms every page from 1.0";
  EXPECT_EQ(view->zoomView()->frame(), view->bounds());
}

TEST_F(SVFZPhotoPagerTest, DoubleTapZoomsInAndOutOnlyASingleTapIsReportedAndPansAre) {
  auto pager = showPager(pagerPosts({pagerPost(2, "a")}), nullptr);
  auto scroll = shownPage(*pager)->scrollView();
  ASSERT_NE(scroll, nullptr);
  EXPECT_EQ(scroll->svDelegate(), listener);

  touch->tapView(scroll->zoomView(), 2);
  rt::Clock::shared().advance(std::chrono::milliseconds(400));
  rt::RunLoop::main().drain();
  EXPECT_EQ(scroll->zoomScale(), 2.0);
  EXPECT_TRUE(listener->taps.empty()) << "the double tap's first touch is not reported";
  touch->tapView(scroll->zoomView(), 2);
  rt::Clock::shared().advance(std::chrono::milliseconds(400));
  rt::RunLoop::main().drain();
  EXPECT_EQ(scroll->zoomScale(), 1.0);
  EXPECT_TRUE(listener->taps.empty());

  touch->tapView(scroll->zoomView());
  // The tap is a single tap once no second tap has come.
  rt::Clock::shared().advance(std::chrono::milliseconds(400));
  // This drain has to come before the next advance, because the 0.3 s delay starts only once the
  // tap counts as single. The tap is therefore still unreported 600 ms after the touch and has
  // arrived by 800 ms.
  rt::RunLoop::main().drain();
  rt::Clock::shared().advance(std::chrono::milliseconds(200));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(listener->taps.empty()) << "reported 0.3 s later";
  rt::Clock::shared().advance(std::chrono::milliseconds(200));
  rt::RunLoop::main().drain();
  EXPECT_EQ(listener->taps, std::vector<int>{0});

  touch->pan({160, 200}, {160, 320});
  rt::RunLoop::main().drain();
  // One drag may be reported several times, so only the first entry is compared. The tap count
  // staying at 1 shows that the drag was not taken for a tap as well.
  ASSERT_FALSE(listener->pans.empty()) << "a pan on the picture is reported";
  EXPECT_EQ(listener->pans.front(), 0);
  EXPECT_EQ(listener->taps.size(), 1u);
}

TEST_F(SVFZPhotoPagerTest, ResizingKeepsTheZoomOrTheNewMinimum) {
  auto view = ui::View::make<SVFZImageScrollView>({{0, 0}, {320, 568}});
  view->configureForImageSize({1000, 500});
  view->setZoomScale(1.0);
  view->setFrame({{0, 0}, {568, 320}});
  EXPECT_DOUBLE_EQ(view->zoomScale(), 1.0) << "a zoom above the minimum is kept";
  // Configuring again puts the zoom back at the minimum, this time for the wide frame. The next
  // resize needs that starting point, since it checks that the zoom moves along with a changed
  // minimum.
  view->configureForImageSize({1000, 500});
  const double minimum = view->minimumZoomScale();
  view->setFrame({{0, 0}, {320, 568}});
  EXPECT_DOUBLE_EQ(view->zoomScale(), view->minimumZoomScale()) << "at the minimum it stays at the minimum";
  EXPECT_NE(view->minimumZoomScale(), minimum);
  view->setFrame({{10, 10}, {320, 568}});
  EXPECT_EQ(view->frame().origin, (ui::Point{10, 10}));
}

TEST_F(SVFZPhotoPagerTest, APageShowsItsDownloadedPicture) {
  const std::string red = pictures->putPicture("fz-red.png", photo_test::colouredPng(ui::Color::red(), {40, 60}));
  auto pager = showPager(pagerPosts({pagerPost(1, "a", {red})}), nullptr);
  auto scroll = shownPage(*pager)->scrollView();
  // The colour is part of the condition because an image that is merely present could be a
  // placeholder.
  ASSERT_TRUE(pumpUntil([&] {
    auto image = scroll->zoomView()->imageView()->image();
    return image && image->pixelWidth() > 0 && photo_test::isRed(photo_test::middleOf(*image));
  }));
  auto rendered = ui::ScreenRenderer::render(*window, 1);
  ASSERT_TRUE(rendered.ok());
  EXPECT_TRUE(photo_test::isRed(photo_test::middleOf(*rendered.value()))) << "the window shows the picture";
}

}  // namespace
