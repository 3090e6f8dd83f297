/*
 * Exercises the shared icon loader with views and buttons that ask for pictures by address. The
 * loader joins requests for one address into one download, remembers which views wait for it and
 * keeps finished pictures in a small cache. The tests count requests in the server's log to tell a
 * cache hit from a download, and use delayed replies to rebind, release or cancel views while a
 * download is still running.
 */
#include "common/photo/SVFZIconLoader.h"

#include <gtest/gtest.h>

#include "platform/net/http/HttpRequestQueue.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "tests/common/photo/PhotoTestSupport.h"

namespace {

class SVFZIconLoaderTest : public photo_test::PictureTest {
 protected:
  // The size matters, because a picture is cropped to the view that receives it.
  std::shared_ptr<ui::ImageView> iconView(double size = 20) {
    return ui::View::make<ui::ImageView>({0, 0, size, size});
  }
  // Looks at downloads only; whether views are still waiting is checked separately.
  bool idle() { return loader->downloadCount() == 0; }

  std::shared_ptr<SVFZIconLoader> loader = SVFZIconLoader::getInstance();
};

// Eleven targets ask before the first reply is handled, and the log must show one request. Each
// target gets its own crop: for the 30 by 30 button, the 40 by 20 picture is scaled by 1.5 to 60
// by 30 and cut to 30 wide.
TEST_F(SVFZIconLoaderTest, ManyViewsOfOneAddressShareOneDownloadAndGetFittedPictures) {
  const std::string url = pictures->putPicture("wide.png", photo_test::colouredPng(ui::Color::red(), {40, 20}));
  std::vector<std::shared_ptr<ui::ImageView>> views;
  for (int i = 0; i < 10; ++i) {
    views.push_back(iconView(20));
    EXPECT_TRUE(loader->loadIconUrl(url, views.back()));
  }
  auto button = ui::Button::buttonWithType(ui::ButtonType::Custom);
  button->setFrame({0, 0, 30, 30});
  EXPECT_TRUE(loader->loadIconUrl(url, button));
  ASSERT_TRUE(pumpUntil([&] { return idle(); }));

  EXPECT_EQ(server->log().entriesFor("/pictures/wide.png").size(), 1u);
  for (const auto& view : views) {
    ASSERT_NE(view->image(), nullptr);
    EXPECT_EQ(view->image()->size(), (ui::Size{20, 20}));  // filled, the overflow cut off
    EXPECT_TRUE(photo_test::isRed(photo_test::middleOf(*view->image())));
  }
  ASSERT_NE(button->imageForState(ui::ControlStateNormal), nullptr);
  EXPECT_EQ(button->imageForState(ui::ControlStateNormal)->size(), (ui::Size{30, 30}));
  EXPECT_EQ(loader->waitingViewCount(), 0u);

  // A cached address is shown at once, without a download.
  auto late = iconView(30);
  EXPECT_TRUE(loader->loadIconUrl(url, late));
  ASSERT_NE(late->image(), nullptr);
  EXPECT_EQ(server->log().entriesFor("/pictures/wide.png").size(), 1u);

  // An empty address or a missing view is turned down with false.
  EXPECT_FALSE(loader->loadIconUrl("", late));
  EXPECT_FALSE(loader->loadIconUrl(url, nullptr));
}

TEST_F(SVFZIconLoaderTest, AReusedViewShowsOnlyItsLastAddress) {
  // Only a.png is held back, so b.png can arrive while the first download is still open.
  server->faults().inject(backend::HttpFault::Delay, "/pictures/a.png");
  const std::string a = pictures->putPicture("a.png", photo_test::colouredPng(ui::Color::red()));
  const std::string b = pictures->putPicture("b.png", photo_test::colouredPng(ui::Color::blue()));
  auto cell = iconView();
  auto other = iconView();
  loader->loadIconUrl(a, cell);
  // The second view keeps waiting for A after the cell has moved on, so A's download still has
  // someone to serve. When it arrives it must reach this view and pass over the cell.
  loader->loadIconUrl(a, other);
  loader->loadIconUrl(b, cell);
  ASSERT_TRUE(pumpUntil([&] { return cell->image() != nullptr; }));
  EXPECT_TRUE(photo_test::isBlue(photo_test::middleOf(*cell->image())));
  server->faults().clear();  // a arrives after b
  ASSERT_TRUE(pumpUntil([&] { return idle(); }));
  EXPECT_TRUE(photo_test::isBlue(photo_test::middleOf(*cell->image())));
  ASSERT_NE(other->image(), nullptr);
  EXPECT_TRUE(photo_test::isRed(photo_test::middleOf(*other->image())));

  // Rebound to a cached address while its download runs: the late download
  // leaves the cached picture.
  const std::string c = pictures->putPicture("c.png", photo_test::colouredPng(ui::Color::green()));
  server->faults().inject(backend::HttpFault::Delay, "/pictures/c.png");
  loader->loadIconUrl(c, cell);
  // B is cached by now, so the cell turns blue without a download. Its earlier wait for C has to
  // be dropped as well, or the green picture would replace the blue one later.
  loader->loadIconUrl(b, cell);
  EXPECT_TRUE(photo_test::isBlue(photo_test::middleOf(*cell->image())));
  server->faults().clear();
  ASSERT_TRUE(pumpUntil([&] { return idle(); }));
  EXPECT_TRUE(photo_test::isBlue(photo_test::middleOf(*cell->image())));
}

TEST_F(SVFZIconLoaderTest, AddressesNeedingEscapesAreFetchedEscaped) {
  const std::string url = pictures->putPicture("头 像.png", photo_test::colouredPng(ui::Color::green()));
  auto view = iconView();
  loader->loadIconUrl(url, view);
  ASSERT_TRUE(pumpUntil([&] { return idle(); }));
  ASSERT_NE(view->image(), nullptr);
  EXPECT_TRUE(photo_test::isGreen(photo_test::middleOf(*view->image())));
  // The server logs the path under its plain name, which shows that the escaping was undone to
  // exactly the name the picture was stored under.
  EXPECT_EQ(server->log().entriesFor("/pictures/头 像.png").size(), 1u);
}

TEST_F(SVFZIconLoaderTest, ErrorPagesAndBodiesThatAreNoPictureAreNeitherShownNorCached) {
  const std::string missing = server->endpoints().imageBaseURL() + "/pictures/missing.png";
  const std::string text = pictures->putPicture("text.png", "this is no picture");
  for (const auto& url : {missing, text}) {
    auto view = iconView();
    auto before = ui::Image::imageWithColor(ui::Color::whiteColor(), {20, 20});
    view->setImage(before);
    loader->loadIconUrl(url, view);
    ASSERT_TRUE(pumpUntil([&] { return idle(); })) << url;
    // Compares the image object itself: the view keeps the very picture it had, not a cleared or
    // replaced one.
    EXPECT_EQ(view->image(), before) << url;
    EXPECT_EQ(loader->cachedCount(), 0u) << url;
    // Failures are not remembered, so the same address causes a second request; the log counts
    // below confirm two for each address.
    loader->loadIconUrl(url, view);  // asked again: downloaded again
    ASSERT_TRUE(pumpUntil([&] { return idle(); })) << url;
  }
  EXPECT_EQ(server->log().entriesFor("/pictures/missing.png").size(), 2u);
  EXPECT_EQ(server->log().entriesFor("/pictures/text.png").size(), 2u);
}

TEST_F(SVFZIconLoaderTest, TheCacheKeepsTwentyPicturesLeastRecentlyUsedOut) {
  std::vector<std::string> urls;
  // The loop includes the limit itself, so there is one address more than the cache can hold.
  for (std::size_t i = 0; i <= SVFZIconLoader::kCacheLimit; ++i)
    urls.push_back(pictures->putPicture("c" + std::to_string(i) + ".png", photo_test::colouredPng(ui::Color::red())));
  auto view = iconView();
  loader->loadIconUrl(urls[0], view);
  ASSERT_TRUE(pumpUntil([&] { return idle(); }));
  for (std::size_t i = 1; i < urls.size(); ++i) {
    // The view is gone as soon as the statement ends, yet the download runs on and fills the
    // cache. Waiting after each one keeps the order of use known.
    loader->loadIconUrl(urls[i], iconView());
    ASSERT_TRUE(pumpUntil([&] { return idle(); }));
    if (i == 5) loader->loadIconUrl(urls[0], view);  // urls[0] used again: urls[1] is now the oldest
  }
  ASSERT_TRUE(pumpUntil([&] { return idle(); }));
  EXPECT_EQ(loader->cachedCount(), SVFZIconLoader::kCacheLimit);
  loader->loadIconUrl(urls[0], view);
  loader->loadIconUrl(urls[1], view);
  ASSERT_TRUE(pumpUntil([&] { return idle(); }));
  // The extra picture pushed out address 1, not address 0, which had been used again in between.
  // So address 0 is still answered from the cache and address 1 is fetched a second time.
  EXPECT_EQ(server->log().entriesFor("/pictures/c0.png").size(), 1u);
  EXPECT_EQ(server->log().entriesFor("/pictures/c1.png").size(), 2u);
}

TEST_F(SVFZIconLoaderTest, AtMostTwoDownloadsAndClearCancelsThem) {
  // Without a path the delay applies to all addresses, which keeps the downloads open while they
  // are counted.
  server->faults().inject(backend::HttpFault::Delay);
  std::vector<std::shared_ptr<ui::ImageView>> views;
  for (int i = 0; i < 5; ++i) {
    views.push_back(iconView());
    loader->loadIconUrl(pictures->putPicture("d" + std::to_string(i) + ".png", photo_test::colouredPng(ui::Color::red())),
                        views.back());
  }
  ASSERT_TRUE(pumpUntil([&] { return server->log().size() >= 2; }));
  // Five requests are in the loader's queue, but only two have reached the server.
  EXPECT_EQ(server->log().size(), 2u);
  EXPECT_EQ(loader->queue()->requestsCount(), 5);

  loader->clear();
  EXPECT_EQ(loader->downloadCount(), 0u);
  EXPECT_EQ(loader->waitingViewCount(), 0u);
  // The held replies are released only after clear, and the drain gives them a chance to arrive.
  // The views must stay empty.
  server->faults().clear();
  rt::RunLoop::main().drain();
  for (const auto& view : views) EXPECT_EQ(view->image(), nullptr);

  // The same name now holds a blue picture. Seeing blue shows that clear left nothing of the first
  // request behind and that the loader still works afterwards.
  loader->loadIconUrl(pictures->putPicture("d0.png", photo_test::colouredPng(ui::Color::blue())), views[0]);
  ASSERT_TRUE(pumpUntil([&] { return idle(); }));
  ASSERT_NE(views[0]->image(), nullptr);
  EXPECT_TRUE(photo_test::isBlue(photo_test::middleOf(*views[0]->image())));
}

TEST_F(SVFZIconLoaderTest, ViewsThatGoAwayAreNotKept) {
  // The delay makes sure the view is destroyed while its download is still running.
  server->faults().inject(backend::HttpFault::Delay);
  const std::string url = pictures->putPicture("gone.png", photo_test::colouredPng(ui::Color::red()));
  std::weak_ptr<ui::ImageView> weak;
  {
    auto view = iconView();
    weak = view;
    loader->loadIconUrl(url, view);
    EXPECT_EQ(loader->waitingViewCount(), 1u);
  }
  // The loader must not own waiting views, or a list cell would live on until its download ended.
  EXPECT_TRUE(weak.expired());
  server->faults().clear();
  ASSERT_TRUE(pumpUntil([&] { return idle(); }));
  // The finished download also removes the entry of the view that no longer exists.
  EXPECT_EQ(loader->waitingViewCount(), 0u);
  // Many short-lived views leave nothing behind either.
  for (int i = 0; i < 50; ++i) loader->loadIconUrl(url, iconView());
  EXPECT_EQ(loader->waitingViewCount(), 0u);  // a cache hit waits for nothing
}

}  // namespace
