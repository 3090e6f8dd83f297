/*
 * Drives the help and settings screen and the two guide screens through their visible controls,
 * then checks what opens, what closes and what is recorded. Screens go onto the fixture's
 * navigation stack with show(), rows and buttons are tapped, and topScreen() tells where the tap
 * led. Leaving a screen is finished by later run loop work, so the tests drain or advance the loop
 * before looking at the stack. Logging out and closing the guide depend on a study desk lower in
 * the stack, so both are tried with and without one. Where a drag ends and which picture a role
 * gets are static functions, checked by value without touching a screen.
 */
#include "english/screens/help/SVKEHelpAndSettingVC.h"

#include "apps/screens/SVMDHonmeViewController.h"
#include "english/screens/cell/SVKESCell.h"
#include "english/screens/feedback/SVKESuggestionVC.h"
#include "english/screens/guide/SVKEGuidanceVC.h"
#include "english/screens/guide/SVKEGuideController.h"
#include "platform/device/Application.h"
#include "platform/ui/scroll/ScrollView.h"
#include "platform/ui/views/Screen.h"
#include "tests/english/screens/EnglishScreenTest.h"

namespace {

using english_screen_test::EnglishScreenTest;

// Records the order of the calls and moves nothing, so any change of state seen with it comes from
// the screen itself.
struct MenuCalls : ShowMenuDelegate {
  std::vector<bool> calls;
  void showMenu(bool show) override { calls.push_back(show); }
};

class SVKEHelpAndSettingVCTest : public EnglishScreenTest {
 protected:
  // Gives null when the table has no cell there or the cell is of another class, so callers assert
  // before using it. The layout pass comes first so that the table has had the chance to build its
  // cells. indexPathForRow takes the row before the section, the reverse of this function's
  // parameters.
  std::shared_ptr<SVKESCell> cellAt(int section, int row) {
    auto& table = *help->tableView();
    table.layoutIfNeeded();
    return std::dynamic_pointer_cast<SVKESCell>(table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, section)));
  }
  std::shared_ptr<SVKEHelpAndSettingVC> help = ui::ViewController::make<SVKEHelpAndSettingVC>();
};

TEST_F(SVKEHelpAndSettingVCTest, RowsShowTheGuideFeedbackAndServiceValues) {
  show(help);
  struct Case {
    int section, row;
    const char* title;
    const char* value;  // section 1 only
    int state;
  };
  // Section 0 holds rows that open a screen, with state 4 and an arrow; section 1 holds fixed
  // values in state 5. The value column stays empty for section 0 because the loop checks the
  // arrow there instead.
  const Case cases[] = {{0, 0, "使用指南", "", 4}, {0, 1, "意见反馈", "", 4}, {1, 0, "客服电话", kEnglishServicePhone, 5},
                        {1, 1, "技术支持QQ", kEnglishSupportQQ, 5}, {1, 2, "客服时间", "8:30-21:30", 5}};
  for (const auto& c : cases) {
    auto cell = cellAt(c.section, c.row);
    ASSERT_NE(cell, nullptr) << c.title;
    EXPECT_EQ(cell->titleLabel()->text(), c.title);
    EXPECT_EQ(cell->state(), c.state);
    if (c.section == 1) EXPECT_EQ(cell->detailLabel()->text(), c.value);
    else EXPECT_EQ(cell->imageViewForAccesory()->image()->name(), "KEarrow_normal");
  }
  // The telephone row asks first, then dials the digits.
  ASSERT_TRUE(help->tableView()->tapRow(ui::IndexPath::indexPathForRow(0, 1)));
  auto alert = ui::AlertView::topVisibleAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->title(), "提示");
  EXPECT_EQ(alert->message(), kEnglishServicePhone);
  EXPECT_EQ(alert->buttonTitleAtIndex(1), "呼叫");
  // Index 1 is the button whose title was just checked; the dialling hangs on it.
  alert->tapButtonAtIndex(1);
  const auto opened = device::Application::shared().openedURLs();
  // Calling back() on an empty vector is undefined, so this has to stop the test first. The last
  // entry is compared because the application object is shared and its list may already hold
  // earlier URLs.
  ASSERT_FALSE(opened.empty());
  EXPECT_EQ(opened.back(), std::string("tel://") + kEnglishServicePhoneDial);
}

TEST_F(SVKEHelpAndSettingVCTest, TheSettingsRowsOpenTheGuideAndTheFormWhichDeselectTheRowOnClosing) {
  show(help);
  ASSERT_TRUE(help->tableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
  auto guide = std::dynamic_pointer_cast<SVKEGuidanceVC>(topScreen());
  ASSERT_NE(guide, nullptr);
  ASSERT_EQ(guide->mainViewArray().size(), 1u);
  EXPECT_EQ(guide->mainViewArray()[0]->image()->name(), "KEimg_use_s");
  guide->goBack();
  // Closing the guide completes on the run loop; without draining, the guide could still be on
  // top.
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), help);
  // The row loses its selection a little after the screen returns, so the clock moves on before
  // the check.
  advance(std::chrono::milliseconds(250));
  EXPECT_FALSE(help->tableView()->indexPathForSelectedRow().has_value());

  ASSERT_TRUE(help->tableView()->tapRow(ui::IndexPath::indexPathForRow(1, 0)));
  EXPECT_NE(std::dynamic_pointer_cast<SVKESuggestionVC>(topScreen()), nullptr);

  // Roles 0, 1 and 5 share one picture, 2 and 7 the other, and role 4 gets an empty name instead
  // of a default picture.
  const std::pair<int, const char*> pictures[] = {{1, "KEimg_use_s"}, {5, "KEimg_use_s"}, {0, "KEimg_use_s"},
                                                  {7, "KEimg_use_t"}, {2, "KEimg_use_t"}, {4, ""}};
  for (const auto& [role, picture] : pictures) EXPECT_EQ(SVKEGuidanceVC::guideImageForRole(role), picture) << role;
}

TEST_F(SVKEHelpAndSettingVCTest, TheMenuButtonAndTheDragSlideTheScreenAside) {
  auto calls = std::make_shared<MenuCalls>();
  help->setMenuDelegate(calls);
  // With the flag true, the first press asks for the menu (true) and the second takes it away
  // (false). The recorder changes nothing, so the screen flips its own flag, which is true again
  // after two presses.
  help->setFlag(true);
  show(help);
  help->menuButton()->tap();
  EXPECT_FALSE(help->tableView()->isUserInteractionEnabled());
  help->menuButton()->tap();
  EXPECT_EQ(calls->calls, (std::vector<bool>{true, false}));
  EXPECT_TRUE(help->flag());
  EXPECT_TRUE(help->tableView()->isUserInteractionEnabled());

  // Where a drag ends, on a 320-wide screen.
  struct Case {
    double startX, lastX, vx, x;
    bool open;
  };
  // Direction comes from startX against lastX, not from the sign of the speed: {200, 150, 50, ...}
  // counts as leftward although vx is positive. At width 320 the slow limits are 320 / 5 = 64
  // going right and 320 * 2 / 3 = 213.3 going left. In the last row x is 240, past 213.3, yet the
  // speed of -400 closes it, so a fast drag overrides the position.
  const Case drags[] = {
      {10, 100, 400, 0, true},     // fast to the right
      {10, 60, 50, 50, false},     // slow to the right, short of 64
      {10, 80, 50, 70, true},      // slow to the right, past 64
      {200, 150, 50, 220, true},   // slow to the left, still past 213.3
      {200, 150, 50, 200, false},  // slow to the left, short of it
      {200, 150, -400, 240, false},
  };
  for (const auto& d : drags)
    EXPECT_EQ(SVKEHelpAndSettingVC::dragEndsOpen(d.startX, d.lastX, d.vx, d.x, 320), d.open)
        << d.startX << "->" << d.lastX << " at " << d.x;
  // The two calls are those of the button presses above; the drag checks must add none.
  EXPECT_TRUE(calls->calls.size() == 2) << "a drag does not call the container";
}

TEST_F(SVKEHelpAndSettingVCTest, LogoutReturnsToTheStudyDeskWhenItIsThereAndOnlyThen) {
  show(help);
  // The sheet's "确定" with no study desk below: nothing happens.
  auto sheet = ui::ActionSheet::create("", nullptr, "取消", "确定");
  sheet->setTag(SVKEHelpAndSettingVC::kLogoutSheetTag);
  help->actionSheetClickedButtonAtIndex(*sheet, 0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), help);

  // Starts from the root again so that the desk lies beneath both the settings screen and the
  // guide. Logging out then has to remove two screens at once, not just the top one.
  navigation->popToRootViewControllerAnimated(false);
  auto desk = show(ui::ViewController::make<SVMDHonmeViewController>());
  auto again = show(ui::ViewController::make<SVKEHelpAndSettingVC>());
  show(ui::ViewController::make<SVKEGuideController>());
  EXPECT_TRUE(navigation->isNavigationBarHidden());
  again->actionSheetClickedButtonAtIndex(*sheet, 1);  // cancel
  rt::RunLoop::main().drain();
  EXPECT_NE(topScreen(), desk);
  // The same sheet and tag as before now take effect, since a desk is in the stack. The navigation
  // bar was hidden while the guide was on top and has to be back for the desk.
  again->actionSheetClickedButtonAtIndex(*sheet, 0);
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), desk);
  EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(SVKEHelpAndSettingVCTest, TheGuidesCloseButtonGoesBackToTheDeskOnlyWhenTheDeskIsThere) {
  auto lone = show(ui::ViewController::make<SVKEGuideController>());
  ASSERT_EQ(lone->imageNames().size(), 4u);
  // The picture set is chosen by screen height: above 550 points the larger set is used, at 550 or
  // below the small one.
  EXPECT_EQ(lone->imageNames().front(), ui::Screen::mainScreen().bounds().size.height > 550 ? "KE1.jpg" : "KEs1.jpg");
  ASSERT_NE(lone->Iknow(), nullptr);
  // Four pages side by side start at 0, 1, 2 and 3 widths, so the last one begins at 3 * width.
  EXPECT_EQ(lone->Iknow()->superview()->frame().origin.x, 3 * ui::Screen::mainScreen().bounds().size.width)
      << "the close button is on the last page";
  lone->Iknow()->tap();
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), lone);

  auto desk = show(ui::ViewController::make<SVMDHonmeViewController>());
  auto guide = show(ui::ViewController::make<SVKEGuideController>());
  guide->Iknow()->tap();
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen(), desk);
}

TEST_F(SVKEHelpAndSettingVCTest, TheGuidesDotsTurnThePicturesWithThem) {
  auto guide = show(ui::ViewController::make<SVKEGuideController>());
  const auto dots = guide->pageCtl();
  ASSERT_NE(dots, nullptr);
  // The button sits on its page and the page sits in the pager, hence two steps up. A change in
  // that nesting makes the cast give null.
  auto pager = std::dynamic_pointer_cast<ui::ScrollView>(guide->Iknow()->superview()->superview());
  ASSERT_NE(pager, nullptr);
  const double width = ui::Screen::mainScreen().bounds().size.width;
  // Right of the middle goes on, left of it back; nothing before the first.
  for (const auto& [x, page] : std::vector<std::pair<double, long>>{{0.1, 0}, {0.9, 1}, {0.9, 2}, {0.1, 1}}) {
    // Taps build on one another: from page 0 a tap at 0.1 stays at 0, two at 0.9 go to 1 and 2,
    // and one at 0.1 returns to 1. Reordering the list changes the expected pages.
    ASSERT_TRUE(dots->tapAtPoint({dots->bounds().size.width * x, dots->bounds().size.height / 2}));
    // The pager may still be scrolling after the tap, so this waits up to two seconds for it to
    // arrive. Running out of time is not reported here; the offset check below catches it.
    rt::RunLoop::main().runUntil(
        [&] { return pager->contentOffset().x == static_cast<double>(page) * width; }, std::chrono::seconds(2));
    EXPECT_EQ(dots->currentPage(), page);
    EXPECT_EQ(guide->currentIndex(), page);
    EXPECT_DOUBLE_EQ(pager->contentOffset().x, static_cast<double>(page) * width) << "the pictures follow the dots";
  }
}

}  // namespace
