// The screens that code opens by class name, as the client installs them:
// every typed name declared in the program (ui::declaredScreens) is
// registered and makes a screen taking the inputs its openers fill, and the
// openers reach the real screens.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/shell/SVAppDelegate.h"
#include "chat/screens/broadcast/SVSendMuchViewController.h"
#include "chat/screens/list/SVKPRecentlyMainViewController.h"
#include "common/qr/SVCustomIos7ViewController.h"
#include "friendzone/screens/SVFDFindViewController.h"
#include "platform/runtime/core/ClassRegistryMisses.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/ScreenName.h"
#include "platform/ui/scroll/TableView.h"
#include "platform/ui/scroll/TableViewCell.h"
#include "platform/ui/views/Label.h"
#include "relations/legacy/GroupInfo.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/contacts/SVURContactViewController.h"
#include "relations/screens/legacy/SVGroupListViewController.h"
#include "relations/screens/notice/SVURNewFriendController.h"
#include "tests/support/ScreenTest.h"

namespace {

// Screens that code opens but whose area is not built yet, with the area. An
// opener of one makes nothing (the crawler's table names the control); once
// the area registers the screen, its line goes.
const std::map<std::string, std::string> kScreensOfAreasNotBuilt{};

// Adds the installed areas to the signed-in screen fixture, so that openers find their screens by
// class name as they do in the running client.
class InstalledScreensTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first; the areas are installed on top of it.
    ScreenTest::SetUp();
    SVAppDelegate::installAreas();
  }
};

TEST_F(InstalledScreensTest, EveryDeclaredScreenIsRegisteredAndTakesItsInputs) {
  const auto declared = ui::declaredScreens();
  ASSERT_FALSE(declared.empty());
  std::map<std::string, std::string> inputsOf;
  for (const auto& screen : declared) {
    SCOPED_TRACE(screen.className + " taking " + screen.inputsName);
    // One contract per screen: every opener fills the same inputs.
    const auto [known, first] = inputsOf.emplace(screen.className, screen.inputsName);
    // emplace() keeps the entry that is already there. The first declaration of a class therefore
    // passes, and each later one is compared with the inputs named by the first.
    EXPECT_TRUE(first || known->second == screen.inputsName)
        << "declared with two inputs: " << known->second << " and " << screen.inputsName;
    const bool registered = rt::ClassRegistry::shared().isRegistered(screen.className);
    if (const auto unbuilt = kScreensOfAreasNotBuilt.find(screen.className); unbuilt != kScreensOfAreasNotBuilt.end()) {
      // The list is checked in this direction too: a screen that has since been registered fails
      // here until its entry is removed.
      EXPECT_FALSE(registered) << "registered now: take it off the list of screens of " << unbuilt->second;
      continue;
    }
    if (!registered) {
      // Reports and goes on, so that one run names every screen that is missing.
      ADD_FAILURE() << "nothing is registered under the name";
      continue;
    }
    auto made = rt::ClassRegistry::shared().create(screen.className);
    // Stops the test here, because the object is dereferenced below.
    ASSERT_NE(made, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<ui::ViewController>(made), nullptr) << "what is made is no screen";
    // Asks the declaration itself whether the object accepts its inputs; being registered and
    // being a screen does not show that an opener can fill it.
    EXPECT_TRUE(screen.takesInputs(*made)) << "what is made (" << made->className() << ") does not take the inputs";
  }
}

TEST_F(InstalledScreensTest, TheRecentListsScanItemOpensTheScanner) {
  auto list = show(ui::ViewController::make<SVKPRecentlyMainViewController>());
  list->onBtnTouch(2);
  // The push may still be queued when the touch returns, so the stack is read after draining.
  rt::RunLoop::main().drain();
  auto scanner = std::dynamic_pointer_cast<SVCustomIos7ViewController>(navigation->topViewController());
  ASSERT_NE(scanner, nullptr);
  EXPECT_TRUE(scanner->hidesBottomBarWhenPushed());
  EXPECT_NE(scanner->albumButton(), nullptr) << "its view is built";
}

TEST_F(InstalledScreensTest, TheNewFriendsRowOpensTheRelationRequestsOfFriendsAndFamily) {
  auto contacts = ui::ViewController::make<SVURContactViewController>();
  // An input of the screen, set before show() as an opener would set it before pushing.
  contacts->type = 3;
  show(contacts);
  auto& table = *contacts->tableView();
  // The row comes first and the section second: this is row 0 of section 1.
  const auto row = ui::IndexPath::indexPathForRow(0, 1);
  // A row outside the visible part may have no cell, so it is scrolled into view and laid out
  // before the tap.
  table.scrollToRowAtIndexPath(row, ui::TableViewScrollPosition::Middle, false);
  table.layoutIfNeeded();
  ASSERT_TRUE(table.tapRow(row));
  rt::RunLoop::main().drain();
  auto requests = std::dynamic_pointer_cast<SVURNewFriendController>(navigation->topViewController());
  ASSERT_NE(requests, nullptr);
  EXPECT_EQ(requests->title(), "新的朋友");
  EXPECT_EQ(requests->noticeType(), 0);
  // The group requests come the same way, with their notice type.
  auto groups = ui::ViewController::make<SVURNewFriendController>();
  // noticeType is a field of the inputs and a method of the screen. The cast reaches the field
  // that an opener fills, and the method then shows that the screen reads it.
  static_cast<ContactsScreenInputs&>(*groups).noticeType = 3;
  EXPECT_EQ(groups->noticeType(), 3);
}

// Mass sending's chooser lists the stored groups; a chosen one reaches the
// sending screen's delegate, and the chooser is left for the opener to close.
TEST_F(InstalledScreensTest, MassSendingsGroupChooserHandsTheChosenGroupBack) {
  // The id is given as the text "1200" and has to reach the delegate as the number 1200 in
  // classID.
  ASSERT_TRUE(SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(
      SVModelGroupInfo::createWithDictionary({{"groupId", "1200"}, {"groupName", "英语群"}})));
  // Keeps every group it is handed, so that a group reported twice would be noticed.
  struct Listener : SVSendMuchViewControllerDelegate {
    std::vector<std::shared_ptr<GroupInfo>> groups;
    void sendMuchViewControllerDelegate(SVSendMuchViewController&, const std::shared_ptr<GroupInfo>& group) override {
      groups.push_back(group);
    }
  };
  // Held by the test throughout, so the delegate stays alive whether or not the screen keeps it.
  auto listener = std::make_shared<Listener>();
  auto picker = ui::ViewController::make<SVSendMuchViewController>();
  picker->showGroupListButton = true;
  picker->delegate = listener;
  show(picker);
  picker->showGroupList();
  rt::RunLoop::main().drain();
  auto chooser = std::dynamic_pointer_cast<SVGroupListViewController>(navigation->topViewController());
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->title(), "选择群组发送");
  ASSERT_EQ(chooser->dataSource().size(), 1u);
  ASSERT_TRUE(chooser->tableView()->tapRow(ui::IndexPath::indexPathForRow(0, 0)));
  rt::RunLoop::main().drain();
  ASSERT_EQ(listener->groups.size(), 1u);
  EXPECT_EQ(listener->groups[0]->classID, 1200);
  // Handing the group over does not pop the chooser.
  EXPECT_EQ(navigation->topViewController(), chooser);
}

// The discover tab's five rows: each built screen is pushed without the
// bottom bar.
TEST_F(InstalledScreensTest, TheDiscoverTabsRowsOpenTheirScreens) {
  auto find = show(ui::ViewController::make<SVFDFindViewController>());
  auto& table = *find->fdTableView();
  struct Case {
    int section;
    int row;
    const char* title;
    const char* opens;
    bool built;
  };
  const Case cases[] = {
      {0, 0, "朋友圈", "SVFZMainViewController", true},
      {1, 0, "班级圈", "SVCZMainViewController", true},
      {1, 1, "热门话题", "SVHTMainViewController", true},
      {2, 0, "摇一摇", "SVShockViewController", true},
      {2, 1, "扫一扫", "SVCustomIos7ViewController", true},
  };
  ASSERT_EQ(table.numberOfSections(), 3);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    // Goes back to the tab first, since the case before has left its screen on top.
    navigation->popToViewController(find, false);
    rt::RunLoop::main().drain();
    (void)rt::takeMissedClassNames();
    // The cases name the section first but the path takes the row first: {2, 1} becomes row 1 of
    // section 2, "扫一扫".
    const auto path = ui::IndexPath::indexPathForRow(c.row, c.section);
    table.scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    auto cell = table.cellForRowAtIndexPath(path);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->textLabel()->text(), c.title);
    // Compares two truth values, so it checks both ways: the label must sit in this cell for
    // section 0 and must not for any other row.
    EXPECT_EQ(find->labNewComment()->superview() == cell->contentView(), c.section == 0)
        << "only the friend zone's row carries the notice count";
    ASSERT_TRUE(table.tapRow(path));
    rt::RunLoop::main().drain();
    auto top = navigation->topViewController();
    if (c.built) {
      // Checked before the class name, so that a tap that opened nothing is reported as such.
      ASSERT_NE(top, find);
      EXPECT_EQ(top->className(), c.opens);
      EXPECT_TRUE(top->hidesBottomBarWhenPushed());
    } else {
      EXPECT_EQ(top, find);
      // A row without a built screen stays on the tab but must still have asked for its class. The
      // names missed earlier were taken before the tap, so only this one may be listed.
      EXPECT_EQ(rt::takeMissedClassNames(), std::vector<std::string>{c.opens});
    }
  }
}

}  // namespace
