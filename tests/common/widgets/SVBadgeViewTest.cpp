/*
 * Checks how a badge's count decides its picture, size and text, and how a loading indicator ties
 * its spin to being visible. One badge is taken through the counts in turn, so each look must also
 * undo what the one before left behind. The indicator is started from a hidden state to show that
 * starting and stopping change visibility too.
 */
#include "common/widgets/SVBadgeView.h"

#include <gtest/gtest.h>

#include "common/widgets/MyIndicatorView.h"

namespace {

TEST(SVBadgeViewTest, CountPicksTheLook) {
  struct Case {
    int count;
    bool hidden;
    const char* image;
    ui::Rect imageFrame;
    const char* text;  // nullptr: no number shown
  };
  // Pictures with a number are centred in the 28-point badge: 18 wide starts at (28 - 18) / 2 = 5,
  // 21 wide at 3.5 and 28 wide at 0. The largest number shown is 98, since 99 already reads 99+.
  const Case cases[] = {
      {-1, false, "notification_new", {{7, 0}, {18, 18}}, nullptr},
      {0, true, nullptr, {}, nullptr},
      {1, false, "notification_badge_circle.png", {{5, 0}, {18, 18}}, "1"},
      {9, false, "notification_badge_circle.png", {{5, 0}, {18, 18}}, "9"},
      {10, false, "notification_badge_circle_long.png", {{3.5, 0}, {21, 18}}, "10"},
      {98, false, "notification_badge_circle_long.png", {{3.5, 0}, {21, 18}}, "98"},
      {99, false, "notification_badge_circle_long.png", {{0, 0}, {28, 18}}, "99+"},
      {100, false, "notification_badge_circle_long.png", {{0, 0}, {28, 18}}, "99+"},
  };
  auto badge = ui::View::make<SVBadgeView>({{200, 5}, {50, 50}});
  EXPECT_EQ(badge->frame(), (ui::Rect{{200, 5}, {28, 18}})) << "only the origin counts";
  EXPECT_FALSE(badge->isUserInteractionEnabled());
  EXPECT_EQ(badge->countLabel()->font(), ui::Font::systemFont(11));
  for (const auto& c : cases) {
    badge->setCount(c.count);
    EXPECT_EQ(badge->count(), c.count);
    EXPECT_EQ(badge->isHidden(), c.hidden) << c.count;
    // The row for 0 has no picture name or frame to compare, so it must leave the loop here.
    if (c.hidden) continue;
    EXPECT_EQ(badge->backgroundView()->image()->name(), c.image) << c.count;
    EXPECT_EQ(badge->backgroundView()->frame(), c.imageFrame) << c.count;
    if (c.text) {
      EXPECT_FALSE(badge->countLabel()->isHidden()) << c.count;
      EXPECT_EQ(badge->countLabel()->text(), c.text);
      EXPECT_EQ(badge->countLabel()->frame(), c.imageFrame);
    } else {
      EXPECT_TRUE(badge->countLabel()->isHidden()) << c.count;
    }
  }
  badge->setCount(10);
  // The long picture is used at widths of both 21 and 28, so it has to stretch.
  EXPECT_TRUE(badge->backgroundView()->image()->isResizable());
}

TEST(SVBadgeViewTest, IndicatorSpinsWhileShownAndStopsHidden) {
  auto indicator = ui::View::make<MyIndicatorView>({{0, 0}, {30, 30}});
  EXPECT_EQ(indicator->imageLayer()->frame(), (ui::Rect{{0, 0}, {30, 30}}));
  EXPECT_EQ(indicator->imageLayer()->image()->name(), "KEloading");
  EXPECT_TRUE(indicator->layer().masksToBounds());
  // Hidden first, so that the next check shows startAnimating bringing the view back.
  indicator->setHidden(true);
  indicator->startAnimating();
  EXPECT_FALSE(indicator->isHidden());
  ASSERT_TRUE(indicator->spin().has_value());
  EXPECT_EQ(indicator->spin()->key, "rotation");
  EXPECT_EQ(indicator->spin()->keyPath, "transform.rotation.z");
  EXPECT_EQ(indicator->spin()->duration, 1);
  EXPECT_TRUE(indicator->spin()->repeatsForever);
  indicator->stopAnimating();
  EXPECT_TRUE(indicator->isHidden());
  EXPECT_FALSE(indicator->isAnimating());
}

}  // namespace
