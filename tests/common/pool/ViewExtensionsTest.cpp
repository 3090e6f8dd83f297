/*
 * Checks a pool that hands out views by identifier, and a helper that takes a picture of a view.
 * The pool returns a registered view that has no superview, and makes another if none is free and
 * a frame was given. It is reached through static calls and so outlives a single test, which is
 * why the tests use different identifiers.
 */
#include "common/pool/ViewExtensions.h"

#include <gtest/gtest.h>

#include "platform/ui/views/Label.h"

namespace {

TEST(ViewExtensionsTest, FreeViewsAreHandedOutAgainAndViewsOnScreenAreSkipped) {
  EXPECT_EQ(ViewExtensions::dequeueReusableViewWithIdentifier("Label"), nullptr);
  EXPECT_EQ(ViewExtensions::numberOfReusableViews("Label"), 0u) << "asking made nothing";

  auto first = ViewExtensions::dequeueReusableViewWithIdentifier<ui::Label>("Label", {{0, 0}, {100, 1}});
  ASSERT_NE(std::dynamic_pointer_cast<ui::Label>(first), nullptr);
  auto again = ViewExtensions::dequeueReusableViewWithIdentifier<ui::Label>("Label", {{5, 5}, {50, 2}});
  EXPECT_EQ(again, first) << "still off screen: the same view";
  EXPECT_EQ(again->frame(), (ui::Rect{{0, 0}, {100, 1}})) << "a pooled view keeps its frame";

  auto cell = ui::View::create({{0, 0}, {320, 44}});
  // A superview is enough to make the label count as on screen; the cell itself is in no window.
  cell->addSubview(first);
  auto second = ViewExtensions::dequeueReusableViewWithIdentifier<ui::Label>("Label", {{0, 0}, {100, 1}});
  EXPECT_NE(second, first) << "a view on screen is skipped";
  EXPECT_EQ(ViewExtensions::numberOfReusableViews("Label"), 2u);
  // initWithFrame answers the free view in place of the one it made.
  EXPECT_EQ(ViewExtensions::initWithFrame<ui::Label>({{0, 0}, {1, 1}}, "Label"), second);

  first->removeFromSuperview();
  EXPECT_EQ(ViewExtensions::dequeueReusableViewWithIdentifier("Label"), first) << "free again once removed";

  // With only, the first registered view comes back even on screen.
  cell->addSubview(first);
  cell->addSubview(second);
  EXPECT_EQ(ViewExtensions::dequeueReusableViewWithIdentifier("Label", {{0, 0}, {1, 1}}, true), first);
  // Both labels now sit in the cell and the flag is false, so a third one has to be made.
  auto third = ViewExtensions::dequeueReusableViewWithIdentifier("Label", {{0, 0}, {1, 1}}, false);
  EXPECT_NE(third, first);
  EXPECT_NE(third, second);
}

TEST(ViewExtensionsTest, PoolKeepsNoViewAliveByItself) {
  std::weak_ptr<ui::View> gone;
  {
    auto view = ViewExtensions::dequeueReusableViewWithIdentifier("Sep", {{0, 0}, {10, 1}});
    gone = view;
    // A holder dies at the end of its round, so after the block no owner is left for the views it
    // was given.
    for (int i = 0; i < 100; ++i) {
      auto holder = ui::View::create();
      holder->addSubview(ViewExtensions::dequeueReusableViewWithIdentifier("Sep", {{0, 0}, {10, 1}}));
    }
  }
  EXPECT_TRUE(gone.expired()) << "the pool does not own its views";
  EXPECT_EQ(ViewExtensions::numberOfReusableViews("Sep"), 0u) << "lists hold only live views";

  // Held here so that the null answer below comes from the removal and not from the view having
  // died.
  auto kept = ViewExtensions::dequeueReusableViewWithIdentifier("Sep", {{0, 0}, {10, 1}});
  ViewExtensions::removeReusableViewWithIdentifier("Sep");
  EXPECT_EQ(ViewExtensions::dequeueReusableViewWithIdentifier("Sep"), nullptr);
  ViewExtensions::dequeueReusableViewWithIdentifier("A", {{0, 0}, {1, 1}});
  ViewExtensions::removeReusableViews();
  EXPECT_EQ(ViewExtensions::numberOfReusableViews("A"), 0u);
}

TEST(ViewExtensionsTest, ContentsIsASnapshotAtFullAlpha) {
  auto view = ui::View::create({{0, 0}, {20, 10}});
  view->setBackgroundColor(ui::Color::red());
  view->setAlpha(0.3);
  auto image = ViewExtensions::contents(view);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->size(), (ui::Size{20, 10}));
  // Full alpha of 255, although the view is at 0.3; the view must still have its own 0.3
  // afterwards.
  EXPECT_EQ(image->pixelAt(5, 5), (ui::Rgba{255, 0, 0, 255}));
  EXPECT_EQ(view->alpha(), 0.3);
}

}  // namespace
