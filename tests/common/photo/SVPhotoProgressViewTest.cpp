#include "common/photo/SVPhotoProgressView.h"

#include <gtest/gtest.h>

#include "platform/ui/graphics/ScreenRenderer.h"

namespace {

TEST(SVPhotoProgressViewTest, HalfDoneFillsTheRightHalfOfTheRing) {
  auto view = ui::View::make<SVPhotoProgressView>({0, 0, 100, 100});
  EXPECT_EQ(view->trackTintColor(), ui::Color::rgb(0, 0, 0, 0.7));
  EXPECT_EQ(view->progressTintColor(), ui::Color::whiteColor());
  view->setProgress(0.5);
  auto rendered = ui::ScreenRenderer::render(*view, 1);
  ASSERT_TRUE(rendered.ok());
  const auto& image = *rendered.value();
  const ui::Rgba right = image.pixelAt(92, 50);   // in the ring, right
  const ui::Rgba left = image.pixelAt(8, 50);     // in the ring, left
  const ui::Rgba middle = image.pixelAt(50, 50);  // the hole
  EXPECT_GT(right.r, 200);
  EXPECT_GT(right.a, 200);
  EXPECT_LT(left.r, 40);
  EXPECT_NEAR(left.a, 178, 6);
  EXPECT_EQ(middle.a, 0);
  // The start cap touches the top edge, in the progress colour.
  EXPECT_GT(image.pixelAt(50, 2).r, 200);

  view->setProgress(0);
  auto empty = ui::ScreenRenderer::render(*view, 1);
  ASSERT_TRUE(empty.ok());
  EXPECT_LT(empty.value()->pixelAt(92, 50).r, 40);
}

// The hole is cut in the ring alone: the photo beneath shows through it.
TEST(SVPhotoProgressViewTest, ThePhotoBeneathShowsThroughTheHole) {
  auto photo = ui::View::create({0, 0, 100, 100});
  photo->setBackgroundColor(ui::Color::rgb255(0, 128, 0));
  auto view = ui::View::make<SVPhotoProgressView>({0, 0, 100, 100});
  view->setProgress(0.5);
  photo->addSubview(view);
  auto rendered = ui::ScreenRenderer::render(*photo, 1);
  ASSERT_TRUE(rendered.ok());
  EXPECT_EQ(rendered.value()->pixelAt(50, 50), (ui::Rgba{0, 128, 0, 255}));
  EXPECT_GT(rendered.value()->pixelAt(92, 50).r, 200) << "the ring is drawn";
}

}  // namespace
