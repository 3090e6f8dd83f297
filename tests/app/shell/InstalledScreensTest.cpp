// The built screens that other areas open by class name, as the client
// installs them: each name makes the real screen, which takes the inputs its
// openers fill, and the openers reach it.

#include <gtest/gtest.h>

#include <functional>

#include "app/shell/SVAppDelegate.h"
#include "chat/screens/broadcast/BroadcastPageInputs.h"
#include "chat/screens/broadcast/SVSendMuchViewController.h"
#include "chat/screens/list/SVKPRecentlyMainViewController.h"
#include "common/navigation/GroupListInputs.h"
#include "common/navigation/WebPageInputs.h"
#include "common/qr/SVCustomIos7ViewController.h"
#include "platform/runtime/core/Object.h"
#include "platform/runtime/dispatch/RunLoop.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/scroll/TableView.h"
#include "relations/legacy/GroupInfo.h"
#include "relations/list/SVListDB.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/screens/contacts/ContactsScreenInputs.h"
#include "relations/screens/contacts/SVURContactViewController.h"
#include "relations/screens/legacy/SVGroupListViewController.h"
#include "relations/screens/notice/SVURNewFriendController.h"
#include "tests/support/ScreenTest.h"

namespace {

class InstalledScreensTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    SVAppDelegate::installAreas();
  }
  template <typename T>
  std::shared_ptr<T> make(const char* name) {
    return std::dynamic_pointer_cast<T>(rt::ClassRegistry::shared().create(name));
  }
};

template <typename Inputs>
bool takes(rt::Object& made) {
  return dynamic_cast<Inputs*>(&made) != nullptr;
}

TEST_F(InstalledScreensTest, EachNameMakesItsScreenTakingItsOpenersInputs) {
  struct Case {
    const char* name;
    std::function<bool(rt::Object&)> takesInputs;
  };
  const Case cases[] = {
      {"SVCustomIos7ViewController", [](rt::Object&) { return true; }},
      {WebPageInputs::kMenuPage, takes<WebPageInputs>},
      {WebPageInputs::kNoticePage, takes<WebPageInputs>},
      {BroadcastPageInputs::kClassName, takes<BroadcastPageInputs>},
      {ContactsScreenInputs::kNewFriend, takes<ContactsScreenInputs>},
      {GroupListInputs::kClassName, takes<GroupListInputs>},
  };
  for (const auto& c : cases) {
    auto made = make<ui::ViewController>(c.name);
    ASSERT_NE(made, nullptr) << c.name;
    EXPECT_EQ(made->className(), c.name);
    EXPECT_TRUE(c.takesInputs(*made)) << c.name;
  }
}

TEST_F(InstalledScreensTest, TheRecentListsScanItemOpensTheScanner) {
  auto list = show(make<SVKPRecentlyMainViewController>(SVKPRecentlyMainViewController::kClassName));
  ASSERT_NE(list, nullptr);
  list->onBtnTouch(2);
  rt::RunLoop::main().drain();
  auto scanner = std::dynamic_pointer_cast<SVCustomIos7ViewController>(navigation->topViewController());
  ASSERT_NE(scanner, nullptr);
  EXPECT_TRUE(scanner->hidesBottomBarWhenPushed());
  EXPECT_NE(scanner->albumButton(), nullptr) << "its view is built";
}

TEST_F(InstalledScreensTest, TheNewFriendsRowOpensTheRelationRequestsOfFriendsAndFamily) {
  auto contacts = make<SVURContactViewController>(SVURContactViewController::kClassName);
  ASSERT_NE(contacts, nullptr);
  contacts->type = 3;
  show(contacts);
  auto& table = *contacts->tableView();
  const auto row = ui::IndexPath::indexPathForRow(0, 1);
  table.scrollToRowAtIndexPath(row, ui::TableViewScrollPosition::Middle, false);
  table.layoutIfNeeded();
  ASSERT_TRUE(table.tapRow(row));
  rt::RunLoop::main().drain();
  auto requests = std::dynamic_pointer_cast<SVURNewFriendController>(navigation->topViewController());
  ASSERT_NE(requests, nullptr);
  EXPECT_EQ(requests->title(), "新的朋友");
  EXPECT_EQ(requests->noticeType(), 0);
  // The group requests come the same way, with their notice type.
  auto groups = make<SVURNewFriendController>(ContactsScreenInputs::kNewFriend);
  static_cast<ContactsScreenInputs&>(*groups).noticeType = 3;
  EXPECT_EQ(groups->noticeType(), 3);
}

// Mass sending's chooser lists the stored groups; a chosen one reaches the
// sending screen's delegate, and the chooser is left for the opener to close.
TEST_F(InstalledScreensTest, MassSendingsGroupChooserHandsTheChosenGroupBack) {
  ASSERT_TRUE(SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(
      SVModelGroupInfo::createWithDictionary({{"groupId", "1200"}, {"groupName", "英语群"}})));
  struct Listener : SVSendMuchViewControllerDelegate {
    std::vector<std::shared_ptr<GroupInfo>> groups;
    void sendMuchViewControllerDelegate(SVSendMuchViewController&, const std::shared_ptr<GroupInfo>& group) override {
      groups.push_back(group);
    }
  };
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
  EXPECT_EQ(navigation->topViewController(), chooser);
}

}  // namespace
