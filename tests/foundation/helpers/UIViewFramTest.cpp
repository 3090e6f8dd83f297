/*
 * Takes one view through its edge, origin and size setters and compares frames on the way, so a
 * setter that also changed another value would show. Each expected frame builds on the calls
 * before it, so the order of the steps matters.
 */
#include "foundation/helpers/UIViewFram.h"

#include <gtest/gtest.h>

#include "platform/ui/views/View.h"

namespace {

TEST(UIViewFramTest, EachSetterChangesOnlyWhatItNames) {
  auto view = ui::View::create({10, 20, 100, 50});
  EXPECT_EQ(UIViewFram::right(*view), 110);
  EXPECT_EQ(UIViewFram::bottom(*view), 70);

  // Setting an edge moves the view and keeps its size: left becomes 320 - 100 = 220.
  UIViewFram::setRight(*view, 320);
  EXPECT_EQ(view->frame(), (ui::Rect{220, 20, 100, 50}));
  UIViewFram::setBottom(*view, 100);
  EXPECT_EQ(view->frame(), (ui::Rect{220, 50, 100, 50}));
  UIViewFram::setWidth(*view, 30);
  UIViewFram::setHeight(*view, 40);
  EXPECT_EQ(view->frame(), (ui::Rect{220, 50, 30, 40}));
  UIViewFram::setLeft(*view, 1);
  UIViewFram::setTop(*view, 2);
  EXPECT_EQ(UIViewFram::origin(*view), (ui::Point{1, 2}));
  UIViewFram::setOrigin(*view, {5, 6});
  UIViewFram::setSize(*view, {7, 8});
  EXPECT_EQ(view->frame(), (ui::Rect{5, 6, 7, 8}));
  EXPECT_EQ(UIViewFram::size(*view), (ui::Size{7, 8}));
}

}  // namespace
