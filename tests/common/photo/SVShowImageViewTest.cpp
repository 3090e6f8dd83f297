/*
 * Puts picture previews into a key window and checks how they load, what they tell when a picture
 * is deleted and how they close. A test fills the picture lists first and then calls loadImage.
 * Type 1 shows the given pictures with the top bar visible, while type 0 hides the bar and fetches
 * its pictures from the test server behind a spinner. A preview counts as closed once it has no
 * superview.
 */
#include "common/photo/SVShowImageView.h"

#include <gtest/gtest.h>

#include "common/photo/QVZoomScrollView.h"
#include "foundation/model/SVModels.h"
#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Window.h"
#include "tests/common/photo/PhotoTestSupport.h"

namespace {

class Deleted : public SVShowImageViewDelegate {
 public:
  void showImageViewClickDelegate(int index) override { indexes.push_back(index); }
  std::vector<int> indexes;
};

class SVShowImageViewTest : public photo_test::PictureTest {
 protected:
  void SetUp() override {
    PictureTest::SetUp();
    window = ui::Window::create();
    window->makeKeyAndVisible();
  }
  // Leaves loadImage to the test, because the picture lists must be filled before it runs.
  std::shared_ptr<SVShowImageView> preview(int type) {
    auto view = ui::View::make<SVShowImageView>({0, 0, 320, 480});
    view->showType = type;
    view->setDelegate(deleted);
    window->addSubview(view);
    return view;
  }
  std::shared_ptr<ui::Window> window;
  std::shared_ptr<Deleted> deleted = std::make_shared<Deleted>();
};

TEST_F(SVShowImageViewTest, DeletingTellsWhichPictureThenCloses) {
  auto view = preview(1);
  view->arrOfPlaceholderPicture.push_back(ui::Image::imageWithColor(ui::Color::red(), {10, 10}));
  view->loadImage();
  EXPECT_EQ(view->pagePictures().front(), view->arrOfPlaceholderPicture.front());
  EXPECT_EQ(view->topView()->frame(), (ui::Rect{0, 0, 320, 35}));
  // The button ends at the right edge, 278 + 42 = 320, and reaches 7 points below the bar, which
  // is 35 high.
  EXPECT_EQ(view->deleteButton()->frame(), (ui::Rect{278, 0, 42, 42}));
  EXPECT_FALSE(view->topView()->isHidden());

  std::vector<rt::Json> posted;
  rt::NotificationCenter::defaultCenter().addObserver(this, "SVImagePreviewNotification", nullptr,
                                                      [&](const rt::Notification& n) {
                                                        // An object of another type becomes a null value,
                                                        // which fails the comparison below without a crash.
                                                        auto boxed = std::dynamic_pointer_cast<SVBoxedValue>(n.object);
                                                        posted.push_back(boxed ? boxed->value : rt::Json());
                                                        EXPECT_TRUE(deleted->indexes.empty());  // the post comes first
                                                      });
  ASSERT_TRUE(view->deleteButton()->tap());
  // The block refers to the local list, so it must be gone before the test returns.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_EQ(posted, std::vector<rt::Json>{0});
  EXPECT_EQ(deleted->indexes, std::vector<int>{0});
  EXPECT_EQ(view->superview(), nullptr);
}

// Each picture sits in a zoomable page: a large one is fitted and may zoom to
// three times its ratio to the page, and a double tap on it closes the preview.
TEST_F(SVShowImageViewTest, PicturesAreShownInZoomablePagesThatADoubleTapCloses) {
  auto view = preview(1);
  // Twice as wide as the preview but exactly as high, so the width ratio of 2 decides the zoom
  // limit, not the height ratio of 1.
  view->arrOfPlaceholderPicture.push_back(ui::Image::imageWithColor(ui::Color::red(), {640, 480}));
  view->loadImage();
  ASSERT_EQ(view->pages().size(), 1u);
  const auto& page = view->pages().front();
  EXPECT_EQ(page->superview()->superview(), view);
  EXPECT_EQ(page->imageView()->contentMode(), ui::ContentMode::ScaleAspectFit);
  EXPECT_DOUBLE_EQ(page->maximumZoomScale(), 6.0);  // 640 / 320, three times
  page->handleDoubleTap();
  EXPECT_EQ(view->superview(), nullptr);
}

TEST_F(SVShowImageViewTest, NetworkPicturesHideTheBarAndLoad) {
  auto view = preview(0);
  view->arrOfPictureUrl.push_back(pictures->putPicture("preview.png", photo_test::colouredPng(ui::Color::blue())));
  // Red against the blue download: a blue page at the end proves that the placeholder was
  // replaced.
  view->arrOfPlaceholderPicture.push_back(ui::Image::imageWithColor(ui::Color::red(), {10, 10}));
  view->loadImage();
  EXPECT_TRUE(view->topView()->isHidden());
  EXPECT_TRUE(view->indicatorView()->isAnimating());
  ASSERT_TRUE(pumpUntil([&] { return !view->indicatorView()->isAnimating(); }));
  EXPECT_TRUE(photo_test::isBlue(photo_test::middleOf(*view->pagePictures().front())));
  view->tapAction();
  EXPECT_EQ(view->superview(), nullptr);

  // A picture that fails leaves its page empty and stops the spinner.
  auto failing = preview(0);
  failing->arrOfPictureUrl.push_back(server->endpoints().imageBaseURL() + "/pictures/none.png");
  // No placeholder was given this time, so the failed page has nothing to fall back on and its
  // picture stays null.
  failing->loadImage();
  ASSERT_TRUE(pumpUntil([&] { return !failing->indicatorView()->isAnimating(); }));
  EXPECT_EQ(failing->pagePictures().front(), nullptr);
}

}  // namespace
