/*
 * Shows the me tab, reads its cells, taps and swipes its rows, and checks which screen ends up on
 * top and with which inputs. The card is filled from the stored user row and is read again when
 * the tab reappears, so a change made elsewhere only has to be stored. The album list and the
 * favourites are opened by a registered name, so their registration has to run before the tap.
 * Between taps the tests go back to the tab, so that the top screen is the one just opened.
 */
#include "me/screens/SVMSSettingVC.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/navigation/AlbumListInputs.h"
#include "common/navigation/FavoritesScreenInputs.h"
#include "foundation/session/UserSession.h"
#include "me/manager/MeManager.h"
#include "me/screens/MeScreens.h"
#include "me/screens/profile/SVMSMeInfoVC.h"
#include "me/screens/settings/SVMSMessageSettingViewController.h"
#include "me/screens/settings/SVMSSubSettingVC.h"
#include "me/screens/space/SpaceScreens.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/runtime/values/JsonValue.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "request/session/SVUserController.h"
#include "tests/support/ScreenTest.h"

namespace {

class SVMSSettingVCTest : public screen_test::ScreenTest {
 protected:
  // The labels of a cell's content, in order.
  static std::vector<std::string> texts(const std::shared_ptr<ui::TableViewCell>& cell) {
    std::vector<std::string> found;
    // The title comes first if it has text. The content view may hold that same label among its
    // subviews, so the loop skips it to avoid listing it twice; hidden and empty labels are left
    // out because the user does not see them.
    if (cell->textLabel() && !cell->textLabel()->text().empty()) found.push_back(cell->textLabel()->text());
    for (const auto& view : cell->contentView()->subviews()) {
      auto label = std::dynamic_pointer_cast<ui::Label>(view);
      if (label && !label->isHidden() && !label->text().empty() && label != cell->textLabel()) found.push_back(label->text());
    }
    return found;
  }
};

TEST_F(SVMSSettingVCTest, TheCardAndMenuShowTheStoredProfileAndFollowItsChanges) {
  auto tab = show(ui::ViewController::make<SVMSSettingVC>());
  auto table = tab->mainTableView();
  ASSERT_TRUE(table);
  ASSERT_EQ(table->numberOfSections(), 4);
  const std::string me = UserSession::currentUserId().value_or("");
  const std::string name = rt::stringValue(*SVUserController::SObject()->returnUserInfo()->realName);
  auto card = table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
  ASSERT_TRUE(card);
  // Comparing the whole list also rules out any further visible label on the card.
  EXPECT_EQ(texts(card), (std::vector<std::string>{name, "莱帕号:" + me}));
  EXPECT_EQ(table->rectForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)).height(), 87);

  // The row comes first and the section second: (1, 2) is the second row of the third section, so
  // the favourites stand right below the album, while the school and the settings have sections to
  // themselves.
  const std::vector<std::pair<ui::IndexPath, std::string>> rows{
      {ui::IndexPath::indexPathForRow(0, 1), "切换学校"},
      {ui::IndexPath::indexPathForRow(0, 2), "我的相册"},
      {ui::IndexPath::indexPathForRow(1, 2), "我的收藏"},
      {ui::IndexPath::indexPathForRow(0, 3), "设置"},
  };
  for (const auto& [path, title] : rows) {
    auto cell = table->cellForRowAtIndexPath(path);
    ASSERT_TRUE(cell) << title;
    EXPECT_EQ(cell->textLabel()->text(), title);
    EXPECT_TRUE(cell->imageView()->image()) << title;
  }

  // A name stored elsewhere (the profile editor) shows when the tab comes back.
  auto row = SVUserController::SObject()->returnUserInfo();
  // Changing the object is not enough; the tab sees the new name only after the row has been
  // stored again.
  row->realName = rt::Json("新名字");
  ASSERT_TRUE(SVUserController::SObject()->insertUserInfo(row));
  // This is the call the tab gets on coming back from another screen. The cell is fetched anew
  // afterwards, because the one held so far may no longer be the one in the table.
  tab->viewWillAppear(false);
  card = table->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0));
  EXPECT_EQ(texts(card).front(), "新名字");
}

TEST_F(SVMSSettingVCTest, RowsOpenTheirScreensWithTheirInputs) {
  auto tab = show(ui::ViewController::make<SVMSSettingVC>());
  ASSERT_TRUE(tab->mainTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
  auto editor = std::dynamic_pointer_cast<SVMSMeInfoVC>(topScreen());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->title(), "个人信息");
  // The editor hides the tab bar only if this is set by the time it is pushed.
  EXPECT_TRUE(editor->hidesBottomBarWhenPushed());
  navigation->popToViewController(tab, false);

  ASSERT_TRUE(tab->mainTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 3)));
  auto settings = std::dynamic_pointer_cast<SVMSSubSettingVC>(topScreen());
  ASSERT_TRUE(settings);
  EXPECT_EQ(settings->title(), "设置");
  navigation->popToViewController(tab, false);

  // The album list is the personal space's screen, opened by its typed name
  // with the signed-in user.
  registerSpaceScreens();
  // The screen is found by its name, so this tap depends on the registration just done.
  ASSERT_TRUE(tab->mainTableView()->tapRow(ui::IndexPath::indexPathForRow(0, 2)));
  rt::RunLoop::main().drain();
  EXPECT_EQ(topScreen()->className(), AlbumListInputs::kScreen.className());
  // The screen is reached through its inputs alone, without naming its class. The pointer does not
  // own it and is good only while the screen stays on the navigation stack, so it is read before
  // the pop.
  auto* albums = dynamic_cast<AlbumListInputs*>(topScreen().get());
  ASSERT_NE(albums, nullptr);
  EXPECT_EQ(albums->userId, UserSession::currentUserId().value_or(""));
  navigation->popToViewController(tab, false);

  // The favourites, to browse.
  registerMeScreens();
  ASSERT_TRUE(tab->mainTableView()->tapRow(ui::IndexPath::indexPathForRow(1, 2)));
  EXPECT_EQ(topScreen()->className(), FavoritesScreenInputs::kScreen.className());
  auto* favourites = topInputs<FavoritesScreenInputs>();
  ASSERT_NE(favourites, nullptr);
  // The me tab opens the same screen that the chat uses for picking something to send, so the type
  // has to say that this visit is for browsing.
  EXPECT_EQ(favourites->type, FavoritesScreenInputs::kBrowse);
  EXPECT_TRUE(topScreen()->hidesBottomBarWhenPushed());
}

// Nothing on these screens is deleted: a swipe across a row offers no delete
// button that would do nothing.
TEST_F(SVMSSettingVCTest, ASwipeOnTheMenusRowsOffersNoDeleteButton) {
  // Each screen is held by its variable, so its table remains usable after the next screen has
  // been shown over it.
  auto tab = show(ui::ViewController::make<SVMSSettingVC>());
  auto editor = show(ui::ViewController::make<SVMSMeInfoVC>());
  auto settings = show(ui::ViewController::make<SVMSSubSettingVC>());
  auto reminders = show(ui::ViewController::make<SVMSMessageSettingViewController>());
  const std::vector<std::pair<const char*, std::shared_ptr<ui::TableView>>> tables{
      {"me tab", tab->mainTableView()},
      {"profile editor", editor->mainTableView()},
      {"settings", settings->mainTableView()},
      {"message settings", reminders->tableView()},
  };
  for (const auto& [name, table] : tables) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(table);
    // A table without rows would offer no delete button either, and the check below would prove
    // nothing.
    ASSERT_GT(table->numberOfRowsInSection(0), 0);
    EXPECT_FALSE(table->simulateSwipeToDelete(ui::IndexPath::indexPathForRow(0, 0)));
  }
}

}  // namespace
