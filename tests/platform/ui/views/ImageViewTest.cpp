/*
 * Checks what an image view shows, how big it makes itself and where content lands for a given
 * mode. The displayed image depends on the highlight flag and on a running animation, whose frame
 * is derived from the time passed on a shared clock. That clock is switched to manual, so the test
 * decides how much time passes between two readings.
 */
#include "platform/ui/views/ImageView.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/runtime/dispatch/Clock.h"

namespace ui {
namespace {

std::shared_ptr<Image> frame(const Color& color) { return Image::imageWithColor(color, {10, 20}, 2); }

TEST(ImageView, TakesTheSizeOfItsImage) {
  auto image = frame(Color::red());
  auto view = ImageView::create(image);
  EXPECT_EQ(view->frame(), RectMake(0, 0, 10, 20));
  view->setFrame(RectMake(3, 4, 50, 50));
  // Only the size returns to the image's 10 x 20; the origin (3, 4) set before is kept.
  view->sizeToFit();
  EXPECT_EQ(view->frame(), RectMake(3, 4, 10, 20));
  EXPECT_FALSE(view->isUserInteractionEnabled());

  auto pressed = frame(Color::blue());
  view->setHighlightedImage(pressed);
  EXPECT_EQ(view->displayedImage(), image);
  view->setHighlighted(true);
  EXPECT_EQ(view->displayedImage(), pressed);
}

TEST(ImageView, AnimatesFramesOnTheClock) {
  // Has to come before startAnimating, so that the start time and the steps are measured on the
  // same halted clock.
  rt::Clock::shared().setManual(true);
  std::vector<std::shared_ptr<Image>> frames = {frame(Color::red()), frame(Color::green()),
                                                frame(Color::blue()), frame(Color::black())};
  auto still = frame(Color::whiteColor());
  auto view = ImageView::create(still);
  view->setAnimationImages(frames);
  // The duration is for one pass: four frames in 0.4 s give 0.1 s each, and two passes end at 0.8
  // s.
  view->setAnimationDuration(0.4);
  view->setAnimationRepeatCount(2);
  // -1 stands for no running animation.
  EXPECT_EQ(view->currentAnimationFrame(), -1);

  view->startAnimating();
  struct Step {
    double advance;
    int frame;
  };
  // The advances add up to 0, 0.1, 0.25, 0.4 and 0.75 s. At 0.4 the second pass begins with frame
  // 0; 0.75 is 0.35 into it, hence frame 3.
  const std::vector<Step> steps = {{0, 0}, {0.1, 1}, {0.15, 2}, {0.15, 0} /* second pass */,
                                   {0.35, 3}};
  for (const auto& s : steps) {
    rt::Clock::shared().advance(rt::seconds(s.advance));
    EXPECT_TRUE(view->isAnimating());
    EXPECT_EQ(view->currentAnimationFrame(), s.frame);
    EXPECT_EQ(view->displayedImage(), frames[static_cast<std::size_t>(s.frame)]);
  }
  rt::Clock::shared().advance(rt::seconds(0.05));
  EXPECT_FALSE(view->isAnimating()) << "two passes of 0.4 s are over";
  EXPECT_EQ(view->displayedImage(), still);

  // A count of 0 means no end. 100 s are 250 whole passes, and the 0.05 left over falls in frame
  // 0.
  view->setAnimationRepeatCount(0);
  view->startAnimating();
  rt::Clock::shared().advance(rt::seconds(100.05));
  EXPECT_TRUE(view->isAnimating()) << "repeats for ever";
  EXPECT_EQ(view->currentAnimationFrame(), 0);
  view->stopAnimating();
  EXPECT_EQ(view->displayedImage(), still);
}

TEST(ImageView, PlacesContentByItsMode) {
  const Rect bounds = RectMake(0, 0, 100, 50);
  const Size content{20, 20};
  struct Case {
    ContentMode mode;
    Rect expected;
  };
  // The possible scales are 100 / 20 = 5 and 50 / 20 = 2.5. Fit takes the smaller, giving 50 x 50
  // with 25 spare on each side; fill takes the larger, giving 100 x 100 that overhangs by 25 above
  // and below. The other modes keep 20 x 20 and only move it.
  const std::vector<Case> cases = {
      {ContentMode::ScaleToFill, bounds},
      {ContentMode::ScaleAspectFit, RectMake(25, 0, 50, 50)},
      {ContentMode::ScaleAspectFill, RectMake(0, -25, 100, 100)},
      {ContentMode::Center, RectMake(40, 15, 20, 20)},
      {ContentMode::TopLeft, RectMake(0, 0, 20, 20)},
      {ContentMode::Right, RectMake(80, 15, 20, 20)},
      {ContentMode::BottomRight, RectMake(80, 30, 20, 20)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rectForContentMode(c.mode, content, bounds), c.expected) << static_cast<int>(c.mode);
}

}  // namespace
}  // namespace ui
