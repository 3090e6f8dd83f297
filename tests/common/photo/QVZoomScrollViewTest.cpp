/*
 * Checks how a zooming page of 320 by 480 sets its content mode and zoom limits from the picture
 * it is given, and how it reacts to a double tap. The pages are built directly, without a browser
 * around them, so plain views stand for the preview and the pager that the double tap walks
 * through.
 */
#include "common/photo/QVZoomScrollView.h"

#include <gtest/gtest.h>

#include "platform/ui/graphics/Image.h"
#include "platform/ui/views/ImageView.h"

namespace {

// The limit is three times the larger ratio of picture to page: 640 / 320 = 2 gives 6, and 1440 /
// 480 = 3 gives 9. A picture that fits is centred and keeps the plain limit of 3.
TEST(QVZoomScrollViewTest, PicturesLargerThanThePageAreFittedAndZoomFurther) {
  struct Case {
    ui::Size picture;
    ui::ContentMode mode;
    double maximum;
  };
  const Case cases[] = {
      {{640, 480}, ui::ContentMode::ScaleAspectFit, 6},   // twice as wide as the page
      {{320, 1440}, ui::ContentMode::ScaleAspectFit, 9},  // three times as high
      {{100, 100}, ui::ContentMode::Center, 3},
      {{320, 480}, ui::ContentMode::Center, 3},  // exactly the page
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.picture.width);
    auto page = ui::View::make<QVZoomScrollView>(ui::RectMake(0, 0, 320, 480));
    // Set before the picture so that the check for 1 below proves setImage resets it.
    page->setDefaultScale(2);
    page->setImage(ui::Image::imageWithColor(ui::Color::red(), c.picture));
    EXPECT_EQ(page->imageView()->contentMode(), c.mode);
    EXPECT_EQ(page->maximumZoomScale(), c.maximum);
    EXPECT_EQ(page->minimumZoomScale(), 1);
    EXPECT_EQ(page->zoomScale(), 1);
    EXPECT_EQ(page->defaultScale(), 1);
    EXPECT_EQ(page->viewForZoomingInScrollView(*page), page->imageView());
  }
}

TEST(QVZoomScrollViewTest, NoPictureLeavesTheViewEmptyAndCentred) {
  auto page = ui::View::make<QVZoomScrollView>(ui::RectMake(0, 0, 320, 480));
  page->setImage(nullptr);
  EXPECT_EQ(page->imageView()->image(), nullptr);
  EXPECT_EQ(page->imageView()->contentMode(), ui::ContentMode::Center);
  EXPECT_EQ(page->maximumZoomScale(), 3);
  EXPECT_EQ(page->imageView()->frame(), page->bounds());
}

TEST(QVZoomScrollViewTest, ADoubleTapRemovesThePreviewHoldingThePage) {
  auto window = ui::View::create(ui::RectMake(0, 0, 320, 480));
  auto preview = ui::View::create(ui::RectMake(0, 0, 320, 480));
  auto pager = ui::View::create(ui::RectMake(0, 0, 320, 480));
  auto page = ui::View::make<QVZoomScrollView>(ui::RectMake(0, 0, 320, 480));
  window->addSubview(preview);
  preview->addSubview(pager);
  pager->addSubview(page);
  // The page removes the view two levels above it, so this nesting of page, pager and preview must
  // be kept.
  page->handleDoubleTap();
  EXPECT_EQ(preview->superview(), nullptr);
  EXPECT_EQ(page->superview(), pager) << "the page stays in its pager";
}

TEST(QVZoomScrollViewTest, TheZoomRectIsThePageDividedByTheScaleAroundTheCentre) {
  auto page = ui::View::make<QVZoomScrollView>(ui::RectMake(0, 0, 320, 480));
  // The size is 320 / 2 by 480 / 2. Half of that is taken off the centre: 100 - 80 = 20 and 100 -
  // 120 = -20. The negative origin stays, as the rect is not clamped to the page.
  EXPECT_EQ(page->zoomRectForScale(2, {100, 100}), ui::RectMake(20, -20, 160, 240));
}

}  // namespace
