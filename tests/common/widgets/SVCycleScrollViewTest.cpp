/*
 * Checks a carousel that shows any number of pages with three views: the page before, the current
 * one and the page after. A turn changes what the three views show and then puts the scroll
 * position back on the middle one, so it can go on in either direction. The clock is set by hand,
 * so the automatic turns happen only when a test advances it and drains the main run loop. Pages
 * are images or addresses, and for addresses a replaceable loader lets a test choose when a
 * picture arrives.
 */
#include "common/widgets/SVCycleScrollView.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "platform/runtime/dispatch/Clock.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/input/TouchSimulator.h"

namespace {

struct CarouselTaps : SVCycleScrollViewDelegate {
  void clickadvertisementWithIndex(int index) override { taps.push_back(index); }
  std::vector<int> taps;
};

// Each page is an image object of its own, which is what tells pages apart later. The red value
// grows by 40 a page and stays within 255 for up to seven pages.
std::vector<SVCycleScrollView::Page> carouselImages(int count) {
  std::vector<SVCycleScrollView::Page> pages;
  for (int i = 0; i < count; ++i)
    pages.emplace_back(ui::Image::imageWithColor(ui::Color::rgb255(i * 40, 0, 0), {320, 150}));
  return pages;
}

class SVCycleScrollViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rt::Clock::shared().setManual(true);
    carousel = ui::View::make<SVCycleScrollView>({{0, 0}, {320, 150}});
    carousel->setDelegate(taps);
  }
  // The page each of the three views shows (index into `pages`).
  std::vector<int> shown(const std::vector<SVCycleScrollView::Page>& pages) {
    std::vector<int> indices;
    for (const auto& view : carousel->pageViews())
      for (std::size_t i = 0; i < pages.size(); ++i)
        if (view->image() == std::get<std::shared_ptr<ui::Image>>(pages[i])) indices.push_back(static_cast<int>(i));
    return indices;
  }
  std::shared_ptr<SVCycleScrollView> carousel;
  std::shared_ptr<CarouselTaps> taps = std::make_shared<CarouselTaps>();
};

TEST_F(SVCycleScrollViewTest, PagesWrapAtBothEndsAndATapReportsTheMiddlePage) {
  carousel->setType(SVCycleScrollView::kTypeImages);
  auto pages = carouselImages(3);
  carousel->setCycleWithImageSArray(pages, {"一", "二", "三"});
  auto scroll = carousel->backGroundScrollView();
  EXPECT_EQ(scroll->contentSize(), (ui::Size{960, 150}));
  // Three views of 320 make 960, and an offset of 320 rests on the middle one. On the first of
  // three pages the views hold the last, the first and the second.
  EXPECT_EQ(scroll->contentOffset(), (ui::Point{320, 0}));
  EXPECT_EQ(shown(pages), (std::vector<int>{2, 0, 1}));
  EXPECT_EQ(carousel->pageControl()->numberOfPages(), 3);
  EXPECT_EQ(carousel->pageControl()->frame(), (ui::Rect{{0, 125}, {320, 25}}));
  EXPECT_TRUE(carousel->titleLabel()->isHidden());
  EXPECT_EQ(carousel->titleLabel()->text(), "一");

  ui::TouchSimulator touch(carousel);
  touch.tap({160, 75});
  // The tap reports an index from 0, while currentPage counts from 1.
  EXPECT_EQ(taps->taps, (std::vector<int>{0}));

  // Back past the first page shows the last.
  scroll->simulateDrag({320, 0});
  EXPECT_EQ(carousel->currentPage(), 3);
  EXPECT_EQ(shown(pages), (std::vector<int>{1, 2, 0}));
  EXPECT_EQ(carousel->pageControl()->currentPage(), 2);
  EXPECT_EQ(carousel->titleLabel()->text(), "三");
  EXPECT_EQ(scroll->contentOffset(), (ui::Point{320, 0}));

  // On past the last shows the first again.
  scroll->simulateDrag({-320, 0});
  EXPECT_EQ(carousel->currentPage(), 1);
  EXPECT_EQ(shown(pages), (std::vector<int>{2, 0, 1}));
  touch.tap({160, 75});
  EXPECT_EQ(taps->taps, (std::vector<int>{0, 0}));
}

TEST_F(SVCycleScrollViewTest, AdvancesEveryFiveSecondsOnlyWithTwoPagesAndTwoCaptions) {
  carousel->setType(SVCycleScrollView::kTypeImages);
  carousel->setCycleWithImageSArray(carouselImages(3), {"一", "二", "三"});
  rt::Clock::shared().advance(rt::seconds(4.9));
  rt::RunLoop::main().drain();
  EXPECT_EQ(carousel->currentPage(), 1);
  // 4.9 and 0.2 seconds make 5.1, just past the five-second step.
  rt::Clock::shared().advance(rt::seconds(0.2));
  rt::RunLoop::main().drain();
  EXPECT_EQ(carousel->currentPage(), 2);
  // A second turn without any call in between shows that each turn arranges the next.
  rt::Clock::shared().advance(rt::seconds(5));
  rt::RunLoop::main().drain();
  EXPECT_EQ(carousel->currentPage(), 3);

  // New pages cancel the chain; one caption never advances.
  auto one = carouselImages(1);
  carousel->setCycleWithImageSArray(one, {"唯一"});
  const int page = carousel->currentPage();
  // Eleven seconds would be enough for two turns if the old chain were still running.
  rt::Clock::shared().advance(rt::seconds(11));
  rt::RunLoop::main().drain();
  EXPECT_EQ(carousel->currentPage(), page);
}

TEST_F(SVCycleScrollViewTest, OnePageShowsInAllThreeViews) {
  carousel->setType(SVCycleScrollView::kTypeImages);
  auto pages = carouselImages(1);
  carousel->setCycleWithImageSArray(pages, {});
  // With one page, the page before and the page after are both that page again, so dragging ends
  // on page 1.
  EXPECT_EQ(shown(pages), (std::vector<int>{0, 0, 0}));
  carousel->backGroundScrollView()->simulateDrag({-320, 0});
  EXPECT_EQ(carousel->currentPage(), 1);
}

TEST_F(SVCycleScrollViewTest, UrlPagesShowTheirPictureOnlyWhileTheViewStillShowsThatAddress) {
  std::map<std::string, std::function<void(std::shared_ptr<ui::Image>)>> pending;
  carousel->setImageLoader([&](const std::string& url, std::function<void(std::shared_ptr<ui::Image>)> done) {
    // Page 2 is wanted by both outer views, so the later request replaces the earlier one under
    // the same address and two entries remain.
    pending[url] = std::move(done);
  });
  carousel->setType(SVCycleScrollView::kTypeURLs);
  carousel->setCycleWithImageSArray({std::string("http://a/1.png"), std::string("http://a/2.png")}, {});
  ASSERT_EQ(pending.size(), 2u);
  auto first = ui::Image::imageWithColor(ui::Color::red(), {10, 10});
  pending["http://a/1.png"](first);
  EXPECT_EQ(carousel->pageViews()[1]->image(), first);
  EXPECT_EQ(carousel->pageViews()[0]->image(), nullptr) << "page 2 still loading";

  // A picture that arrives after the views moved on is not shown.
  auto stale = std::move(pending["http://a/2.png"]);
  carousel->backGroundScrollView()->simulateDrag({-320, 0});
  stale(ui::Image::imageWithColor(ui::Color::blue(), {10, 10}));
  // The views now stand at pages 1, 2 and 1, so the old answer no longer fits the view that asked
  // for it. The first picture is gone too, since its page was requested anew and that load has not
  // ended.
  for (const auto& view : carousel->pageViews()) EXPECT_EQ(view->image(), nullptr);
}

TEST_F(SVCycleScrollViewTest, RollingBackgroundHasNoDotsAndDriftsWithoutTurningPages) {
  carousel->setType(SVCycleScrollView::kTypeRollingBackground);
  EXPECT_TRUE(carousel->pageControl()->isHidden());
  EXPECT_FALSE(carousel->backGroundScrollView()->isScrollEnabled());
  std::vector<SVCycleScrollView::Page> pages{ui::Image::imageWithColor(ui::Color::red(), {500, 150}),
                                             ui::Image::imageWithColor(ui::Color::blue(), {500, 150})};
  carousel->setCycleWithImageSArray(pages, {});
  // The scroll view takes the picture's width of 500 instead of the carousel's 320, and three such
  // views make 1500.
  EXPECT_EQ(carousel->backGroundScrollView()->frame(), (ui::Rect{{0, 0}, {500, 150}}));
  EXPECT_EQ(carousel->backGroundScrollView()->contentSize(), (ui::Size{1500, 150}));
  // The last animation is kept for all views together, so it is read right after the call that
  // starts it.
  auto roll = ui::View::lastAnimation();
  ASSERT_TRUE(roll.has_value());
  EXPECT_EQ(roll->duration, SVCycleScrollView::kRollSeconds);
  EXPECT_TRUE(roll->options & ui::ViewAnimationOptionRepeat);
  EXPECT_EQ(carousel->currentPage(), 1);
  // The offset is 0 here, not one view's width as with ordinary pages.
  EXPECT_EQ(carousel->backGroundScrollView()->contentOffset(), (ui::Point{0, 0}));
}

}  // namespace
