/*
 * Runs the sectioned contact list against lists put into the shared SVURUserListManager. Each test
 * opens the screen through openLegacy, which fills the manager first, and then calls the screen's
 * table callbacks, search and taps directly. The tests cover opening and closing sections, role
 * and offline display, search, and the notices that rebuild the lists or change the link status.
 * The manager is a singleton, so the screen sees whatever list was set last.
 */
#include <gtest/gtest.h>

#include <thread>

#include "foundation/model/SVModels.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Label.h"
#include "relations/screens/contacts/SVURContactSectionView.h"
#include "relations/legacy/SVURUserListManager.h"
#include "relations/model/RelationValues.h"
#include "relations/screens/legacy/LianxiRenCell.h"
#include "relations/screens/legacy/SVGroupContactsViewController.h"
#include "relations/screens/legacy/SVURRelationViewController.h"
#include "tests/relations/screens/contacts/ContactScreenTestSupport.h"

namespace contacts_test {
namespace {

class LegacyContactsTest : public ContactScreenTest {
 protected:
  // The role defaults to 1, which shows no role label in a row. The reserve text is what the
  // family row shows as its role, as with "妈妈" for Mom.
  static std::shared_ptr<UserInfo> member(int id, const std::string& name, bool online, int role = 1,
                                          const std::string& reserve = {}) {
    auto user = std::make_shared<UserInfo>();
    user->userID = id;
    user->userName = name;
    user->isOnline = online ? 1 : 0;
    user->userRole = role;
    user->reserve = reserve;
    return user;
  }
  static std::shared_ptr<SVURGroupInfoData> group(int id, const std::string& name, int quntype,
                                                  std::vector<std::shared_ptr<UserInfo>> members) {
    auto data = std::make_shared<SVURGroupInfoData>();
    data->groupId = id;
    data->groupName = name;
    data->quntype = quntype;
    data->memberArray = std::move(members);
    return data;
  }
  // Fills the manager before the screen exists, so the first load already finds the lists. The
  // data is chosen for the tests: Amy (11) is in two groups, which lets search show that it drops
  // duplicates; Bob and Mom are offline; and the last group has quntype 1, which gets no header.
  std::shared_ptr<SVURRelationViewController> openLegacy() {
    SVURUserListManager::sharedInstance()->setGroupListArray(SVURGroupInfoList{
        group(-2, "我的好友", 0, {member(11, "Amy", true), member(12, "Bob", false)}),
        group(-1, "我的家人", 0, {member(13, "Mom", false, 4, "妈妈")}),
        group(301, "三年二班", 4, {member(14, "Tom", true, 2), member(11, "Amy", true)}),
        group(401, "秘密群", 1, {member(15, "Zed", true)}),
    });
    auto screen = ui::ViewController::make<SVURRelationViewController>();
    screen->setTitle("联系人");
    show(screen);
    rt::RunLoop::main().drain();
    return screen;
  }
  // The section of a list, in the order the user list keeps them.
  static int sectionOf(const SVURRelationViewController& screen, const std::string& name) {
    // Starts at 1 because entry 0 of groupInfo is no user list: section 0 holds the single fixed
    // row of height 124. A name that isn't found records a failure and returns 0, so the test goes
    // on with that section.
    for (std::size_t i = 1; i < screen.groupInfo().size(); ++i)
      if (screen.groupInfo()[i]->className_ == name) return static_cast<int>(i);
    ADD_FAILURE() << name;
    return 0;
  }
  static std::shared_ptr<LianxiRenCell> row(SVURRelationViewController& screen, ui::TableView& table, int r,
                                            int section) {
    // Asks the screen, not the table, so a row can be read without layout and for either of its
    // two tables. The result is null if the cell is of another class.
    return std::dynamic_pointer_cast<LianxiRenCell>(
        screen.cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(r, section)));
  }
};

TEST_F(LegacyContactsTest, SectionsOpenOneAtATimeAndCountWhoIsOnline) {
  auto screen = openLegacy();
  auto& table = *screen->tableView();
  // Four lists plus the leading section 0 make 5. The list without a header still counts as a
  // section, so section numbers match the indexes of groupInfo.
  ASSERT_EQ(screen->numberOfSectionsInTableView(table), 5);
  EXPECT_EQ(screen->numberOfRowsInSection(table, 0), 1);
  EXPECT_EQ(screen->heightForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0)), 124);
  const int friends = sectionOf(*screen, "我的好友");
  const int klass = sectionOf(*screen, "三年二班");
  const int secret = sectionOf(*screen, "秘密群");
  auto header = screen->viewForHeaderInSection(table, friends);
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->tag(), friends + SVURRelationViewController::kHeaderTagBase);
  std::vector<std::string> texts;
  for (const auto& view : header->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(view)) texts.push_back(label->text());
  // Of Amy and Bob only Amy is online, which gives "1/2": online members first, then all members.
  // The comparison also fixes the order of the labels among the header's subviews.
  EXPECT_EQ(texts, (std::vector<std::string>{"我的好友", "1/2"}));
  // The group of qunType 1 has no header and cannot be opened from the list.
  EXPECT_EQ(screen->heightForHeaderInSection(table, secret), 0);
  EXPECT_EQ(screen->viewForHeaderInSection(table, secret), nullptr);

  // Sections start closed and report 0 rows until their header is tapped.
  EXPECT_EQ(screen->numberOfRowsInSection(table, friends), 0);
  screen->tapHeadView(friends);
  EXPECT_EQ(screen->numberOfRowsInSection(table, friends), 2);
  // Opening the class closes the friends without a tap on them, since one section at most is open.
  screen->tapHeadView(klass);
  EXPECT_EQ(screen->numberOfRowsInSection(table, friends), 0);
  EXPECT_EQ(screen->numberOfRowsInSection(table, klass), 2);
  // A second tap on the open section closes it and leaves none open, which b_section reports as
  // false.
  screen->tapHeadView(klass);
  EXPECT_EQ(screen->numberOfRowsInSection(table, klass), 0);
  EXPECT_FALSE(screen->b_section());
}

TEST_F(LegacyContactsTest, RowsShowRolesAndOfflineMembersInGrey) {
  auto screen = openLegacy();
  auto& table = *screen->tableView();
  const int family = sectionOf(*screen, "我的家人");
  screen->tapHeadView(family);
  auto mom = row(*screen, table, 0, family);
  ASSERT_NE(mom, nullptr);
  EXPECT_FALSE(mom->Outlet_userRole_Label()->isHidden());
  EXPECT_EQ(mom->Outlet_userRole_Label()->text(), "妈妈");
  auto picture = mom->Outlet_avatar_Image()->imageView()->image();
  ASSERT_NE(picture, nullptr);
  // The expected picture is made from the same named icon and compared pixel by pixel. The check
  // against the untouched icon is needed too: if getGrayImage returned its input unchanged, the
  // first comparison alone would still pass.
  const auto gray = SVURRelationViewController::getGrayImage(ui::Image::named("svfz_icon_header"));
  EXPECT_EQ(picture->argb32(), gray->argb32());
  EXPECT_NE(picture->argb32(), ui::Image::named("svfz_icon_header")->argb32());
  const int klass = sectionOf(*screen, "三年二班");
  screen->tapHeadView(klass);
  std::vector<std::string> roles;
  for (int r = 0; r < 2; ++r) {
    auto cell = row(*screen, table, r, klass);
    roles.push_back(cell->Outlet_userRole_Label()->isHidden() ? "-" : cell->Outlet_userRole_Label()->text());
  }
  // Sorted so that the result doesn't depend on the order of the members in the section. Tom has
  // role 2 and shows "老师"; Amy has role 1 and hides the label, noted here as "-".
  std::sort(roles.begin(), roles.end());
  EXPECT_EQ(roles, (std::vector<std::string>{"-", "老师"}));
}

TEST_F(LegacyContactsTest, SearchFindsNamesAndIdsOnceOnlineFirst) {
  auto screen = openLegacy();
  screen->search("1");  // every id holds a 1
  std::vector<int> ids;
  for (const auto& user : screen->resultArray()) ids.push_back(user->userID);
  // Amy is in two lists but is found once. The online users 11, 14 and 15 come first, then the
  // offline 12 and 13, although 12 precedes 14 by id.
  EXPECT_EQ(ids, (std::vector<int>{11, 14, 15, 12, 13}));
  // Names match without regard to case: "aMY" finds "Amy".
  screen->search("aMY");
  ASSERT_EQ(screen->resultArray().size(), 1u);
  EXPECT_EQ(screen->resultArray()[0]->userID, 11);
  // An empty text doesn't clear the results; the one match of the search before stays, and the row
  // and the pick below rely on it.
  screen->search("");
  EXPECT_EQ(screen->resultArray().size(), 1u);
  auto& results = *screen->resultTableView();
  auto cell = row(*screen, results, 0, 0);
  // A row in the results shows the user's id in the duties label.
  EXPECT_EQ(cell->Outlet_duties_Label()->text(), "11");

  // Both tables share this callback, so the table passed in decides whether the row is looked up
  // in the search results or in the sections. Here row 0 is Amy, and a friend's conversation has
  // type 0 on the wire and its peer in toUserInfo.
  screen->didSelectRowAtIndexPath(results, ui::IndexPath::indexPathForRow(0, 0));
  auto conversation = topConversation();
  ASSERT_NE(conversation, nullptr);
  EXPECT_EQ(toWire(conversation->chatType), 0);
  auto peer = std::dynamic_pointer_cast<SVFriendModel>(conversation->toUserInfo);
  ASSERT_NE(peer, nullptr);
  EXPECT_EQ(relations::textOf(peer->userId), "11");
}

TEST_F(LegacyContactsTest, StatusNoticesRebuildTheListsAndEndAPull) {
  auto screen = openLegacy();
  screen->refreshRequest();
  EXPECT_TRUE(screen->isLoading());
  // The shorter list is in place before the notice goes out, so the rebuild has it to read.
  SVURUserListManager::sharedInstance()->setGroupListArray(
      SVURGroupInfoList{group(-2, "我的好友", 0, {member(11, "Amy", true)})});
  rt::NotificationCenter::defaultCenter().postNotificationName(SVURUserListManager::kStatusChangeNotification,
                                                               SVBoxedValue::create(2));
  // Status 2 rebuilds the lists but leaves the pull running; status 1 below ends it.
  EXPECT_TRUE(screen->isLoading());
  // One list plus the leading entry 0 make 2.
  EXPECT_EQ(screen->groupInfo().size(), 2u);
  rt::NotificationCenter::defaultCenter().postNotificationName(SVURUserListManager::kStatusChangeNotification,
                                                               SVBoxedValue::create(1));
  EXPECT_FALSE(screen->isLoading());

  // Top button 0 opens the group screen with the lists as they are now: the one remaining list,
  // without the leading entry.
  screen->clickTopButton(0);
  rt::RunLoop::main().drain();
  auto groups = std::dynamic_pointer_cast<SVGroupContactsViewController>(navigation->topViewController());
  ASSERT_NE(groups, nullptr);
  ASSERT_EQ(groups->groupInfo().size(), 1u);
  EXPECT_EQ(groups->groupInfo()[0]->className_, "我的好友");
}

TEST_F(LegacyContactsTest, ALinkStatusPostedOnTheSocketsThreadChangesTheScreenOnTheMainQueue) {
  auto screen = openLegacy();
  const rt::Json before = screen->status();
  // If the status were "1" already, the wait at the end would succeed at once and prove nothing.
  ASSERT_NE(before, "1");
  std::thread socket([] {
    rt::NotificationCenter::defaultCenter().postNotificationName("tcpLinkStatus", nullptr,
                                                                 {{"title", "正在链接"}, {"status", "1"}});
  });
  // Joining first means the post is over when the status is read. The main loop hasn't run since,
  // so a change seen now could only have been made on the posting thread.
  socket.join();
  EXPECT_EQ(screen->status(), before) << "the socket's thread left the screen alone";
  // The signed-in client's own link posts its state too, so the posted one is
  // waited for as it comes through the main queue, not read after a drain.
  EXPECT_TRUE(rt::RunLoop::main().runUntil([&] { return screen->status() == "1"; }, std::chrono::seconds(5)));
}

}  // namespace
}  // namespace contacts_test
