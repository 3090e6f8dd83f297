#include "foundation/session/UserSession.h"
#include "relations/screens/SVAddressBookViewController.h"

#include <gtest/gtest.h>

#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/views/Label.h"
#include "relations/manager/RelationsManager.h"
#include "request/session/SVUserController.h"
#include "tests/support/ScreenTest.h"

namespace {

using SVAddressBookViewControllerTest = screen_test::ScreenTest;

TEST_F(SVAddressBookViewControllerTest, ShowsItsTitleForTheSignedInUser) {
  ASSERT_TRUE(UserSession::currentUserId().has_value());
  auto screen = ui::ViewController::make<SVAddressBookViewController>();
  screen->setPhoneNum("13800000000");
  show(screen);
  EXPECT_EQ(navigation->topViewController(), screen);
  EXPECT_EQ(navigation->navigationBar()->titleLabel()->text(), SVAddressBookViewController::kTitle);
  EXPECT_EQ(screen->phoneNum(), "13800000000");
}

// The base screen's wait panel covers the key window below the bars: a touch
// there reaches the panel, not the screen, until the panel is hidden.
TEST_F(SVAddressBookViewControllerTest, TheWaitPanelTakesTheTouchesBelowTheBarsUntilHidden) {
  auto screen = show(ui::ViewController::make<SVAddressBookViewController>());
  // The screen's own lookup holds the panel first; it starts once the phone
  // book's access answer has come back (from another thread), ends with the
  // reply, and the panel is gone once its hiding has run. Waiting for less
  // lets a late lookup put its panel over the test's.
  ASSERT_TRUE(pumpUntil([&] {
    return !server->log().entriesFor(relations::RelationsManager::kPhoneLookupPath).empty() && !screen->isRequest() &&
           screen->progress() == nullptr;
  }));
  rt::RunLoop::main().drain();
  const ui::Point belowTheBars{160, 300};
  auto onScreen = [&](const std::shared_ptr<ui::View>& touched) {
    return touched && (touched == screen->view() || touched->isDescendantOfView(screen->view()));
  };
  EXPECT_TRUE(onScreen(touch->tap(belowTheBars)));

  auto panel = screen->showWaitingWithTitle("加载中", false);
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->superview(), window);
  auto touched = touch->tap(belowTheBars);
  ASSERT_NE(touched, nullptr);
  EXPECT_TRUE(touched == panel || touched->isDescendantOfView(panel));

  screen->hide(false);
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->progress(), nullptr);
  EXPECT_TRUE(onScreen(touch->tap(belowTheBars)));
}

}  // namespace
