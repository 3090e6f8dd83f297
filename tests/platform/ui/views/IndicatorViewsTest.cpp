// The activity indicator and the progress bar, as the load-more footer and
// the upload screens drive them.

#include <gtest/gtest.h>

#include "platform/ui/views/ActivityIndicatorView.h"
#include "platform/ui/views/ProgressView.h"

namespace ui {
namespace {

// Visibility is tied to the animation: starting shows the spinner and stopping hides it, as long
// as hidesWhenStopped is on, which it is by default.
TEST(ActivityIndicatorView, IsHiddenWhileStoppedUnlessToldOtherwise) {
  auto spinner = ActivityIndicatorView::create(ActivityIndicatorViewStyle::Gray);
  EXPECT_EQ(spinner->bounds().size, (Size{20, 20}));
  EXPECT_TRUE(spinner->isHidden());
  spinner->startAnimating();
  EXPECT_TRUE(spinner->isAnimating());
  EXPECT_FALSE(spinner->isHidden());
  spinner->stopAnimating();
  EXPECT_TRUE(spinner->isHidden());

  // Turning the rule off while the spinner is stopped must show it at once, without waiting for
  // the next start.
  spinner->setHidesWhenStopped(false);
  EXPECT_FALSE(spinner->isHidden());
  spinner->startAnimating();
  spinner->stopAnimating();
  EXPECT_FALSE(spinner->isHidden()) << "the footer's indicator stays visible when stopped";
  EXPECT_EQ(ActivityIndicatorView::create(ActivityIndicatorViewStyle::WhiteLarge)->bounds().size,
            (Size{37, 37}));
}

TEST(ProgressView, ClampsItsProgressAndKeepsItsHeight) {
  auto bar = ProgressView::create(ProgressViewStyle::Default);
  // The bar accepts the origin and width but replaces the 40 by its own height.
  bar->setFrame(RectMake(10, 10, 200, 40));
  EXPECT_EQ(bar->frame(), RectMake(10, 10, 200, ProgressView::kHeight));
  // The animated change is readable immediately, already clamped to the range 0 to 1.
  bar->setProgress(1.5, true);
  EXPECT_EQ(bar->progress(), 1);
  bar->setProgress(-0.2);
  EXPECT_EQ(bar->progress(), 0);
}

}  // namespace
}  // namespace ui
