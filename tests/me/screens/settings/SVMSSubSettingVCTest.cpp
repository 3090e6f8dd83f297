/*
 * Walks through the settings list: its rows, the pages they open, clearing the chat history and
 * logging out. The fixture registers the screens with a callback that collects raised events, then
 * shows the list. Clearing goes from a tap through a confirming alert to the manager's queued
 * work, which changes the store, posts a notice on success and leaves a text in the progress
 * panel. Tests that look at the outcome must therefore let that work and the main loop finish
 * first.
 */
#include "me/screens/settings/SVMSSubSettingVC.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "chat/store/SVChatDB.h"
#include "chat/store/SessionHistory.h"
#include "common/navigation/ChangePasswordInputs.h"
#include "foundation/session/UserSession.h"
#include "foundation/sqlite/SQLiteConnection.h"
#include "foundation/store/SVDB.h"
#include "me/manager/MeManager.h"
#include "me/screens/MeScreens.h"
#include "me/screens/settings/RAOAboutKelpaViewController.h"
#include "me/screens/settings/RAOOpinionViewController.h"
#include "me/screens/settings/SVMSMessageSettingViewController.h"
#include "platform/device/Application.h"
#include "platform/runtime/core/ClassRegistryMisses.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/modal/ActionSheet.h"
#include "platform/ui/modal/AlertView.h"
#include "platform/ui/views/Label.h"
#include "tests/chat/store/ChatStoreTestSupport.h"
#include "tests/support/ScreenTest.h"

namespace {

class SVMSSubSettingVCTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Registered before anything is tapped, since the list finds its pages by their registered
    // names.
    registerMeScreens({[this](const std::string& event) { raised.push_back(event); }});
    settings = ui::ViewController::make<SVMSSubSettingVC>();
    settings->setTitle("设置");
    show(settings);
  }
  // Takes the section first and then the row, the same order as the table of expected titles.
  bool tap(int section, int row) { return settings->mainTableView()->tapRow(ui::IndexPath::indexPathForRow(row, section)); }
  static std::shared_ptr<ui::AlertView> onlyAlert() {
    auto alerts = ui::AlertView::visibleAlerts();
    // EXPECT is used because the function returns a value. With no alert it returns null, which
    // the tests assert on.
    EXPECT_EQ(alerts.size(), 1u);
    return alerts.empty() ? nullptr : alerts.front();
  }
  static int conversations() {
    // Counts in the store itself, so the result does not depend on what a screen has loaded.
    auto rows = SVChatDB::shareChatDB()->getSessionHisByUIdAndSessType();
    return rows ? static_cast<int>(rows->size()) : 0;  // an empty list reads as none
  }
  static void addConversation(int32_t peer) {
    auto row = std::make_shared<SessionHistory>();
    row->userId = peer;
    row->msgContent = "hi";
    (void)row->toInsertSql();
  }
  void settle() {
    // The order matters: the queued work hands its results to the main loop, so draining first
    // could find nothing there yet.
    if (auto me = me::MeManager::current()) me->waitForQueuedWork();
    rt::RunLoop::main().drain();
  }

  std::shared_ptr<SVMSSubSettingVC> settings;
  std::vector<std::string> raised;
};

TEST_F(SVMSSubSettingVCTest, TheListShowsItsRowsAndOpensItsPages) {
  const std::vector<std::vector<std::string>> expected{
      {"帐号安全"}, {"消息通知", "关于莱帕", "评价莱帕", "意见反馈"}, {"删除所有聊天记录"}, {"退出登录"}};
  ASSERT_EQ(settings->mainTableView()->numberOfSections(), 4);
  for (int s = 0; s < 4; ++s) {
    for (int r = 0; r < static_cast<int>(expected[s].size()); ++r) {
      auto cell = settings->mainTableView()->cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(r, s));
      ASSERT_TRUE(cell);
      EXPECT_EQ(cell->textLabel()->text(), expected[s][r]);
      // The comparison works both ways: the log-out row in section 3 must have no accessory, and
      // the other rows must have one.
      EXPECT_EQ(cell->accessoryType() == ui::TableViewCellAccessoryType::None, s == 3);
    }
  }

  ASSERT_TRUE(tap(1, 0));
  EXPECT_TRUE(std::dynamic_pointer_cast<SVMSMessageSettingViewController>(topScreen()));
  // The list has to be on top again before the next row is tapped, as the later checks look at the
  // top screen.
  navigation->popToViewController(settings, false);
  ASSERT_TRUE(tap(1, 1));
  EXPECT_TRUE(std::dynamic_pointer_cast<RAOAboutKelpaViewController>(topScreen()));
  navigation->popToViewController(settings, false);
  ASSERT_TRUE(tap(1, 3));
  EXPECT_TRUE(std::dynamic_pointer_cast<RAOOpinionViewController>(topScreen()));
  navigation->popToViewController(settings, false);

  ASSERT_TRUE(tap(1, 2));
  // The rating row leaves the app through a link, so it is checked by the opened address while the
  // list stays on top. A size of 1 also shows that no row tapped before it opened a link.
  const auto& opened = device::Application::shared().openedURLs();
  ASSERT_EQ(opened.size(), 1u);
  EXPECT_EQ(opened[0], SVMSSubSettingVC::reviewURL());
  EXPECT_TRUE(opened[0].starts_with("itms-apps://"));
  EXPECT_NE(opened[0].find("/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id="),
            std::string::npos);
  EXPECT_EQ(topScreen(), settings);

  // The password change is the account screens': asked for by its typed name.
  (void)rt::takeMissedClassNames();
  // The names missed so far were thrown away just above, so the next take holds only what this tap
  // asked for. The password screen is not registered here, so asking for it shows up as a miss.
  ASSERT_TRUE(tap(0, 0));
  const auto missed = rt::takeMissedClassNames();
  EXPECT_NE(std::find(missed.begin(), missed.end(), ChangePasswordInputs::kScreen.className()), missed.end());
}

TEST_F(SVMSSubSettingVCTest, ClearingTheHistoryAsksFirstThenEmptiesTheStoreAndSaysSo) {
  addConversation(901);
  addConversation(902);
  ASSERT_EQ(conversations(), 2);

  ASSERT_TRUE(tap(2, 0));
  auto alert = onlyAlert();
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->title(), "温馨提示");
  EXPECT_EQ(alert->message(), "确定要清除所有聊天记录吗？");
  EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"确定", "取消"}));
  ASSERT_TRUE(alert->tapButtonAtIndex(1));
  // Waits even though nothing should run, so that a clear started by mistake would be finished
  // before the count.
  settle();
  EXPECT_EQ(conversations(), 2) << "取消 changes nothing";

  // Must be listening before the tap, or the notice could be posted unheard.
  ChatPostings postings({me::MeManager::kConversationsChanged});
  ASSERT_TRUE(tap(2, 0));
  alert = onlyAlert();
  ASSERT_TRUE(alert && alert->tapButtonAtIndex(0));
  ASSERT_TRUE(postings.pumpUntil(me::MeManager::kConversationsChanged));
  settle();
  EXPECT_EQ(conversations(), 0);
  ASSERT_TRUE(settings->progress());
  EXPECT_EQ(settings->progress()->shownText(), "记录已清除");
}

TEST_F(SVMSSubSettingVCTest, AFailedClearSaysSoAndNeverThatTheHistoryWentAway) {
  addConversation(903);
  {
    // The store's last step fails.
    const std::string me = UserSession::currentUserId().value_or("");
    // Opens a second connection to the chat file of the signed-in user. The block limits its life,
    // so it is gone before the clear begins.
    SQLiteConnection db(SVDB::storeFolder(me) / ("chat_" + me + ".sqlite"));
    ASSERT_TRUE(db.open());
    // A trigger belongs to the database file, so it holds for the app's own connection too.
    // Deleting a row from t_session_history now aborts, and the conversation stays.
    ASSERT_TRUE(db.executeUpdate(
        "create trigger keep_sessions before delete on t_session_history begin select raise(abort, 'kept'); end"));
  }
  ChatPostings postings({me::MeManager::kConversationsChanged});
  ASSERT_TRUE(tap(2, 0));
  auto alert = onlyAlert();
  ASSERT_TRUE(alert && alert->tapButtonAtIndex(0));
  // A failed clear posts no notice, so the wait is on the panel instead. The panel can be up
  // before it has a text, so both are checked.
  ASSERT_TRUE(rt::RunLoop::main().runUntil(
      [&] { return settings->progress() && !settings->progress()->shownText().empty(); }, std::chrono::seconds(5)));
  // Gives a late notice the chance to arrive before the last check says that there was none.
  settle();
  EXPECT_EQ(settings->progress()->shownText(), me::MeManager::kClearFailed);
  EXPECT_EQ(conversations(), 1);
  EXPECT_TRUE(postings.heard(me::MeManager::kConversationsChanged).empty());
}

TEST_F(SVMSSubSettingVCTest, LogoutAsksAndOnlyYesRaisesTheEvent) {
  // Both answers feed the same list of events. If 否 raised the event as well, the list would hold
  // two entries at the end.
  for (const char* answer : {"否", "是"}) {
    SCOPED_TRACE(answer);
    ASSERT_TRUE(tap(3, 0));
    auto sheets = ui::ActionSheet::visibleSheets();
    // Exactly one sheet in the second round also shows that the first one has closed.
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_EQ(sheets[0]->title(), "确认注销当前用户?");
    ASSERT_TRUE(sheets[0]->tapButtonWithTitle(answer));
    rt::RunLoop::main().drain();
  }
  EXPECT_EQ(raised, std::vector<std::string>{"USER_LOGOUT"});
}

}  // namespace
