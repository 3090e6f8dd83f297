/*
 * Loads carousel pages over HTTP from the test server, through the carousel's own loader wrapped
 * in a counter. One address has a picture behind it and the other has none, so a single run covers
 * a page that fills and a page that stays empty.
 */
#include "common/widgets/SVCycleScrollView.h"

#include <gtest/gtest.h>

#include "tests/request/RequestTestSupport.h"

namespace {

class SVCycleScrollViewLoadTest : public request_test::StandInTest {
 protected:
  // The resource's address with the OAuth query the stand-in asks for.
  std::string resourceURL(const std::string& path) const {
    std::string url = server->endpoints().resourceBaseURL() + path;
    char separator = '?';
    // The first parameter is joined with ? and later ones with &.
    for (const auto& [key, value] : fileOAuth()) {
      url += separator + key + "=" + value;
      separator = '&';
    }
    return url;
  }
};

TEST_F(SVCycleScrollViewLoadTest, UrlPagesLoadOverHttpAndAMissingPictureLeavesThePageEmpty) {
  auto picture = ui::Image::imageWithColor(ui::Color::red(), {8, 4});
  server->putResource("/banner/1.png", picture->pngData().value());
  auto carousel = ui::View::make<SVCycleScrollView>({{0, 0}, {320, 150}});
  // The HTTP loader, counting the loads that have ended.
  int ended = 0;
  carousel->setImageLoader([&ended](const std::string& url, std::function<void(std::shared_ptr<ui::Image>)> done) {
    SVCycleScrollView::httpLoader()(url, [&ended, done](std::shared_ptr<ui::Image> image) {
      // Counted for a failed load as well, which ends with no picture; otherwise the wait below
      // would never see the missing page finish.
      ++ended;
      done(std::move(image));
    });
  });
  carousel->setType(SVCycleScrollView::kTypeURLs);
  carousel->setCycleWithImageSArray({resourceURL("/banner/1.png"), resourceURL("/banner/none.png")}, {});

  // The counter is a local captured by reference, so the loads must have ended before the test
  // returns.
  ASSERT_TRUE(pumpUntil([&] { return ended >= 3; }));  // page 2 shows twice: before and after
  ASSERT_NE(carousel->pageViews()[1]->image(), nullptr);
  EXPECT_EQ(carousel->pageViews()[1]->image()->size(), (ui::Size{8, 4}));
  EXPECT_EQ(carousel->pageViews()[1]->image()->pixelAt(1, 1), (ui::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(carousel->pageViews()[0]->image(), nullptr) << "page 2 answered 404";
  EXPECT_EQ(carousel->pageViews()[2]->image(), nullptr);
}

}  // namespace
