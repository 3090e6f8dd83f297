/*
 * Drives a photo view against a local test server and checks two outcomes: the statuses its
 * delegate hears and the colour the renderer draws in its middle. A typical test puts a picture on
 * the server, gives its address to a view and pumps the run loop until the expected status
 * arrives. Injected delays hold chosen replies back, which fixes the order in which downloads
 * overlap or finish. The server's log then shows how many requests were really made, which the
 * views alone could not tell.
 */
#include "common/photo/SVPhotoView.h"

#include <gtest/gtest.h>

#include "platform/ui/graphics/ScreenRenderer.h"
#include "platform/ui/views/ImageView.h"
#include "request/core/RequestHosts.h"
#include "tests/common/photo/PhotoTestSupport.h"

namespace {

// Keeps the statuses in order of arrival, so a test can compare the whole sequence and notice an
// extra or missing one.
class Statuses : public SVPhotoViewDelegate {
 public:
  void SVPhotoViewChangeStatus(SVPhotoView&, int status) override { seen.push_back(status); }
  std::vector<int> seen;
};

class SVPhotoViewTest : public photo_test::PictureTest {
 protected:
  std::shared_ptr<SVPhotoView> photoView(const std::shared_ptr<Statuses>& statuses) {
    auto view = ui::View::make<SVPhotoView>({0, 0, 60, 60});
    view->setDelegate(statuses);
    return view;
  }
  // The colour in the middle of the view as the renderer draws it.
  static ui::Rgba shown(const SVPhotoView& view) {
    auto rendered = ui::ScreenRenderer::render(view, 1);
    // ASSERT_TRUE needs a void function, so a failed render is recorded as an error here and an
    // empty pixel is returned.
    EXPECT_TRUE(rendered.ok());
    return rendered.ok() ? photo_test::middleOf(*rendered.value()) : ui::Rgba{};
  }
  static bool has(const Statuses& s, int status) {
    return std::find(s.seen.begin(), s.seen.end(), status) != s.seen.end();
  }
};

TEST_F(SVPhotoViewTest, DownloadsAndShowsThePictureThenServesItFromTheStore) {
  const std::string url = pictures->putPicture("red.png", photo_test::colouredPng(ui::Color::red()));
  auto statuses = std::make_shared<Statuses>();
  auto view = photoView(statuses);
  EXPECT_EQ(view->imageView()->image()->name(), "default_image.jpg");
  auto progress = ui::View::make<SVPhotoProgressView>({0, 0, 20, 20});
  view->setProgressView(progress);
  view->setImageURLForURL(url);
  ASSERT_TRUE(pumpUntil([&] { return has(*statuses, SVPhotoView::kShown); }));
  EXPECT_EQ(statuses->seen, (std::vector<int>{SVPhotoView::kPushed, SVPhotoView::kShown}));
  EXPECT_TRUE(photo_test::isRed(shown(*view)));
  // The indicator followed the bytes to the end and went away.
  EXPECT_DOUBLE_EQ(progress->progress(), 1.0);
  EXPECT_TRUE(progress->isHidden());

  // Stored now: shown without a request, the delegate hears only 3.
  auto again = std::make_shared<Statuses>();
  auto second = photoView(again);
  second->setImageURLForURL(url);
  // Waits for the first status of any kind, so a wrong one fails in the comparison below and not
  // as a timeout.
  ASSERT_TRUE(pumpUntil([&] { return !again->seen.empty(); }));
  EXPECT_EQ(again->seen, std::vector<int>{SVPhotoView::kShown});
  EXPECT_TRUE(photo_test::isRed(shown(*second)));
  EXPECT_EQ(server->log().entriesFor("/pictures/red.png").size(), 1u);
}

TEST_F(SVPhotoViewTest, TwoViewsOfOneAddressShareTheDownload) {
  server->faults().inject(backend::HttpFault::Delay);
  const std::string url = pictures->putPicture("blue.png", photo_test::colouredPng(ui::Color::blue()));
  auto s1 = std::make_shared<Statuses>();
  auto s2 = std::make_shared<Statuses>();
  auto v1 = photoView(s1);
  auto v2 = photoView(s2);
  v1->setImageURLForURL(url);
  // The second view may ask only once the server has the first request; the delay then keeps that
  // download running, so there is one to join.
  ASSERT_TRUE(pumpUntil([&] { return server->log().size() >= 1; }));
  v2->setImageURLForURL(url);
  ASSERT_TRUE(pumpUntil([&] { return !s2->seen.empty(); }));
  EXPECT_EQ(s2->seen, std::vector<int>{SVPhotoView::kJoined});
  server->faults().clear();
  ASSERT_TRUE(pumpUntil([&] { return has(*s1, SVPhotoView::kShown) && has(*s2, SVPhotoView::kShown); }));
  EXPECT_TRUE(photo_test::isBlue(shown(*v1)));
  EXPECT_TRUE(photo_test::isBlue(shown(*v2)));
  EXPECT_EQ(server->log().entriesFor("/pictures/blue.png").size(), 1u);
}

TEST_F(SVPhotoViewTest, ALateEarlierPictureNeverReplacesTheCurrentOne) {
  // Delays the old picture alone, so the one asked for second arrives first.
  server->faults().inject(backend::HttpFault::Delay, "/pictures/old.png");
  const std::string oldUrl = pictures->putPicture("old.png", photo_test::colouredPng(ui::Color::red()));
  const std::string newUrl = pictures->putPicture("new.png", photo_test::colouredPng(ui::Color::blue()));
  auto statuses = std::make_shared<Statuses>();
  auto view = photoView(statuses);
  view->setImageURLForURL(oldUrl);
  view->setImageURLForURL(newUrl);
  ASSERT_TRUE(pumpUntil([&] { return has(*statuses, SVPhotoView::kShown); }));
  EXPECT_TRUE(photo_test::isBlue(shown(*view)));
  server->faults().clear();
  // The old download has to end, and its queued callbacks have to run, before the colour is
  // checked again. Without both waits the test would pass simply because the late picture had not
  // arrived yet.
  ASSERT_TRUE(pumpUntil([&] { return SVPhotoLoader::SObject()->runningCount() == 0; }));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(photo_test::isBlue(shown(*view)));
  EXPECT_EQ(std::count(statuses->seen.begin(), statuses->seen.end(), SVPhotoView::kShown), 1);
}

TEST_F(SVPhotoViewTest, AMissingPictureReportsTwoAndKeepsThePlaceholder) {
  auto statuses = std::make_shared<Statuses>();
  auto view = photoView(statuses);
  // Kept as a pointer: the check after the failure asks for the very same image object.
  const auto placeholder = view->imageView()->image();
  view->setImageURLForURL(server->endpoints().imageBaseURL() + "/pictures/nothing.png");
  ASSERT_TRUE(pumpUntil([&] { return has(*statuses, SVPhotoView::kFailed); }));
  EXPECT_EQ(view->imageView()->image(), placeholder);

  // Neither of these strings adds a status: the list still ends with the failure of the address
  // before them.
  view->setImageURLForURL("not an address");
  view->setImageURLForURL("");
  rt::RunLoop::main().drain();
  EXPECT_EQ(statuses->seen, (std::vector<int>{SVPhotoView::kPushed, SVPhotoView::kFailed}));
}

TEST_F(SVPhotoViewTest, ASignedAddressKeepsItsCacheNameWithoutTheQuery) {
  auto hosts = RequestHosts::current();
  hosts.apiHost = "h";
  RequestHosts::configure(hosts);
  auto view = photoView(std::make_shared<Statuses>());
  view->getImageWithURL("http://h/p.png?size=2");
  ASSERT_NE(view->imageURL(), nullptr);
  EXPECT_EQ(view->imageURL()->oriURL(), "http://h/p.png");
}

}  // namespace
