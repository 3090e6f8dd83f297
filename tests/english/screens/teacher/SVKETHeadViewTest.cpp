/*
 * Checks the section header used in the teacher's lists: where its parts lie in states 1 and 2,
 * and how taps reach its delegate. The header helper builds a laid-out view, and the touch
 * simulator taps it at points chosen from the frames tested first. A tap on the select button
 * flips isSelectAll and is reported separately from a tap on the rest of the header.
 */
#include "english/screens/teacher/SVKETHeadView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/device/Application.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/input/TouchSimulator.h"

namespace teacher_head_test {

// Records both callbacks in one list, so a test can check their order. The flag is read during the
// call, so "all on" for the first press proves that it was flipped before the owner was told.
struct Owner : TapTheHeadViewDelegate {
  std::vector<std::string> calls;
  void tapTheHeadView(SVKETHeadView& header) override { calls.push_back("tap " + std::to_string(header.section)); }
  void pressBtnForSelect(SVKETHeadView& header) override {
    calls.push_back(std::string("all ") + (header.isSelectAll ? "on" : "off"));
  }
};

// Leaves pressBtnForSelect to the base class, standing for an owner that handles header taps only.
struct TapOnlyOwner : TapTheHeadViewDelegate {
  int taps = 0;
  void tapTheHeadView(SVKETHeadView&) override { ++taps; }
};

std::shared_ptr<SVKETHeadView> header(int state) {
  auto view = ui::View::make<SVKETHeadView>(ui::RectMake(0, 0, 320, 43));
  view->setState(state);
  view->layoutTheSubviews();
  return view;
}

std::string buttonImage(const SVKETHeadView& view) {
  auto image = view.buttonForSelect()->imageForState(ui::ControlStateNormal);
  // A button without an image gives an empty string, so a comparison fails plainly instead of
  // reading a null image.
  return image ? image->name() : "";
}

TEST(SVKETHeadViewTest, TheTwoStatesPlaceTheirParts) {
  auto info = header(1);
  EXPECT_TRUE(info->buttonForSelect()->isHidden());
  EXPECT_EQ(info->titleLabel()->frame(), ui::RectMake(10, 7, 190, 30));
  EXPECT_EQ(info->detailLabel()->frame(), ui::RectMake(240, 7, 80, 30));
  auto selectAll = header(2);
  EXPECT_FALSE(selectAll->buttonForSelect()->isHidden());
  EXPECT_EQ(selectAll->buttonForSelect()->frame(), ui::RectMake(5, 6, 30, 30));
  EXPECT_EQ(selectAll->titleLabel()->frame(), ui::RectMake(40, 6, 200, 30));
  EXPECT_TRUE(selectAll->detailLabel()->isHidden());
  for (const auto& view : {info, selectAll}) {
    EXPECT_TRUE(view->imageViewForSelect()->isHidden());
    EXPECT_EQ(view->imageViewForAccesory()->frame(), ui::RectMake(290, 10, 23, 23));
  }
  // These tests have no fixture to restore the version, so it is saved here and put back after the
  // loop.
  const std::string version = device::Application::shared().systemVersion();
  for (const auto& [system, top] : {std::pair{"6.1", 41.0}, {"7.0", 42.0}}) {
    device::Application::shared().setSystemVersion(system);
    // A new header is built for each version because the line is placed during layout. In a header
    // 43 high it lies at 41 on 6.1 and at 42 on 7.0.
    EXPECT_EQ(header(1)->line()->frame(), ui::RectMake(0, top, 320, 1)) << system;
  }
  device::Application::shared().setSystemVersion(version);
  EXPECT_FALSE(header(3)->line()) << "a state without a layout is left unlaid";
}

TEST(SVKETHeadViewTest, TheButtonFlipsSelectAllAndTellsTheOwnerBeforeShowingIt) {
  auto view = header(2);
  auto owner = std::make_shared<Owner>();
  view->delegate = owner;
  view->section = 4;
  ui::TouchSimulator touches(view);
  // The centre of the button, which covers x 5 to 35 and y 6 to 36.
  touches.tap({20, 21});
  EXPECT_TRUE(view->isSelectAll);
  EXPECT_EQ(buttonImage(*view), "KEicon_sel");
  touches.tap({20, 21});
  EXPECT_FALSE(view->isSelectAll);
  EXPECT_EQ(buttonImage(*view), "KEicon_normal");
  // A tap on the button is the button's alone; a tap elsewhere opens the section.
  touches.tap({150, 21});
  EXPECT_EQ(owner->calls, (std::vector<std::string>{"all on", "all off", "tap 4"}));
}

TEST(SVKETHeadViewTest, OwnersThatAnswerLessStillSeeTheFlagFlip) {
  auto view = header(2);
  auto owner = std::make_shared<TapOnlyOwner>();
  view->delegate = owner;
  // The same point on the button. The flag and image must change without the owner's help, and the
  // press must not be passed on as a header tap, so taps stays 0.
  ui::TouchSimulator(view).tap({20, 21});
  EXPECT_TRUE(view->isSelectAll);
  EXPECT_EQ(buttonImage(*view), "KEicon_sel");
  EXPECT_EQ(owner->taps, 0);
  // No owner: a tap does nothing.
  auto alone = header(1);
  ui::TouchSimulator(alone).tap({150, 21});
  // The point that hits the button in state 2; in state 1 the button is hidden, so the flag stays
  // off.
  ui::TouchSimulator(alone).tap({20, 21});
  EXPECT_FALSE(alone->isSelectAll) << "a state-1 header has no button to press";
}

}  // namespace teacher_head_test
