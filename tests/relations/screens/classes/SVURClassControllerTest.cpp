/*
 * Tests the class and group lists: which rows they show, how the notice badge counts, and where a
 * tap leads for each kind of list and each mode. Rows are written straight into the local
 * databases, then openClasses shows the screen and waits for its first load. That load is
 * asynchronous, so tests watch the loadsApplied counter instead of assuming the rows are there.
 * The last tests build cells and avatar tiles without opening a screen.
 */
#include <gtest/gtest.h>

#include "foundation/store/SVNotificationDB.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Label.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/notice/SVNotificationModel.h"
#include "relations/screens/accounts/SVURPublicCodeSearchController.h"
#include "relations/screens/classes/SVURAddClassViewController.h"
#include "relations/screens/classes/SVURClassCell.h"
#include "relations/screens/classes/SVURClassController.h"
#include "relations/screens/classes/SVURClassHeadCell.h"
#include "relations/screens/classes/SVURDiscussHeadView.h"
#include "relations/screens/contacts/SVURContactSectionView.h"
#include "tests/relations/screens/contacts/ContactScreenTestSupport.h"

namespace contacts_test {
namespace {

class ClassListTest : public ContactScreenTest {
 protected:
  // Writes directly to the local store. A failed ASSERT leaves only this helper, so the calling
  // test carries on, marked as failed.
  static void seedClass(const std::string& id, const std::string& name, int classType = 1) {
    ASSERT_TRUE(SVListDB::shareListDB()->insertClassInfoWithClassInfo(SVModelClassInfo::createWithDictionary(
        {{"classId", id}, {"className", name}, {"classType", classType}})));
  }
  static void seedGroup(const std::string& id, const std::string& name) {
    ASSERT_TRUE(SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(
        SVModelGroupInfo::createWithDictionary({{"groupId", id}, {"groupName", name}})));
  }
  // Each notice gets its own msgId, g0, g1 and so on, and is stored as unread, so the badge should
  // count all of them.
  static void seedGroupNotices(int count) {
    for (int i = 0; i < count; ++i) {
      auto notice = SVNotificationModel::createWithDictionary(
          {{"msgId", "g" + std::to_string(i)}, {"msgType", "104"}, {"msgTitle", "入群申请"}, {"isRead", false}});
      ASSERT_TRUE(SVNotificationDB::shareNotificationDB()->insertNotificationWithNotification(notice));
    }
  }
  // Creates the screen by its registered name and gives null if that fails, so callers check the
  // result. The kind, the mode and then setUp are applied before show, because the screen starts
  // loading with what it has been given by then. It returns once at least one load has been
  // applied.
  std::shared_ptr<SVURClassController> openClasses(int kind, int mode,
                                                   const std::function<void(SVURClassController&)>& setUp = {}) {
    auto screen = std::dynamic_pointer_cast<SVURClassController>(
        rt::ClassRegistry::shared().create(SVURClassController::kClassName));
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    screen->type = kind;
    screen->comeFrom = mode;
    if (setUp) setUp(*screen);
    show(screen);
    EXPECT_TRUE(pumpUntil([&] { return screen->loadsApplied() >= 1; }));
    rt::RunLoop::main().drain();
    return screen;
  }
  // Asks the screen's data source methods for each row instead of reading visible cells, so rows
  // outside the visible area count too. A cell of any other class adds no title.
  static std::vector<std::string> rowTitles(SVURClassController& screen) {
    std::vector<std::string> titles;
    auto& table = *screen.tableView();
    for (int row = 0; row < screen.numberOfRowsInSection(table, 0); ++row) {
      auto cell = screen.cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(row, 0));
      if (auto head = std::dynamic_pointer_cast<SVURClassHeadCell>(cell)) titles.push_back(head->titleLabel()->text());
      if (auto entry = std::dynamic_pointer_cast<SVURClassCell>(cell)) titles.push_back(entry->nameLabel()->text());
    }
    return titles;
  }
  void tapEntry(SVURClassController& screen, int row) {
    auto& table = *screen.tableView();
    const auto path = ui::IndexPath::indexPathForRow(row, 0);
    // The row is scrolled into view and laid out first, so that its cell is in place when the tap
    // arrives.
    table.scrollToRowAtIndexPath(path, ui::TableViewScrollPosition::Middle, false);
    table.layoutIfNeeded();
    ASSERT_TRUE(table.tapRow(path));
    rt::RunLoop::main().drain();
  }
  void backToRoot() {
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
};

// Only the group list, kind 2, offers a join button, and it shares the fate of the empty picture:
// visible without entries, hidden once there is one.
TEST_F(ClassListTest, EmptyListsShowTheirPictureUntilANotificationBringsEntries) {
  struct Case {
    int kind;
    const char* notification;
    bool joinButton;
  };
  const Case cases[] = {{0, "NotificationRefreshClass", false}, {2, "NotificationRefreshGroup", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto screen = openClasses(c.kind, 3);
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->noResultView()->isHidden());
    EXPECT_EQ(screen->joinBtn() != nullptr, c.joinButton);
    if (c.joinButton) {
      EXPECT_FALSE(screen->joinBtn()->isHidden());
      touch->tapView(screen->joinBtn());
      rt::RunLoop::main().drain();
      auto search = std::dynamic_pointer_cast<SVURPublicCodeSearchController>(topScreen());
      ASSERT_NE(search, nullptr);
      EXPECT_EQ(search->title(), "查找群组");
      EXPECT_EQ(search->searchType, PublicSearchInputs::kSearchGroups);
      EXPECT_EQ(search->searchBar()->textField()->placeholder(), "请输入群组名或群组ID");
      navigation->popViewControllerAnimated(false);
      rt::RunLoop::main().drain();
    }
    // The entry is stored while the screen is already open, so it can appear only through the
    // reload that the notification starts.
    if (c.kind == 0) seedClass("301", "三年二班");
    if (c.kind == 2) seedGroup("401", "数学群");
    // The counter is read before posting. Waiting for a higher value makes sure that a new load
    // was applied, since the first load alone already satisfies a check for one.
    const int before = screen->loadsApplied();
    rt::NotificationCenter::defaultCenter().postNotificationName(c.notification);
    ASSERT_TRUE(pumpUntil([&] { return screen->loadsApplied() > before; }));
    rt::RunLoop::main().drain();
    EXPECT_TRUE(screen->noResultView()->isHidden());
    if (screen->joinBtn()) {
      EXPECT_TRUE(screen->joinBtn()->isHidden());
    }
    EXPECT_EQ(rowTitles(*screen).size(), 1u);
    backToRoot();
  }
}

// The notice row leads the group list only while group notices are stored;
// its badge counts the unread ones.
TEST_F(ClassListTest, TheGroupNoticeRowAndItsBadge) {
  // The expected titles put group 1200 ahead of group 401, though 401 is stored first, so the list
  // follows neither the order of insertion nor ascending numbers.
  seedGroup("401", "数学群");
  seedGroup("1200", "英语群");
  seedClass("301", "三年二班");
  // One hundred is the smallest count that no longer appears as a number and turns into "99+".
  seedGroupNotices(100);
  struct Case {
    int kind;
    std::vector<std::string> titles;
  };
  // Notices are stored in all three rounds, but the notice row leads only the group list. Kind 1
  // shows no rows at all, although a class and two groups exist.
  const Case cases[] = {{2, {"群验证信息", "英语群", "数学群"}}, {0, {"三年二班"}}, {1, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    auto screen = openClasses(c.kind, 3);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rowTitles(*screen), c.titles);
    backToRoot();
  }
  auto screen = openClasses(2, 3);
  auto head = std::dynamic_pointer_cast<SVURClassHeadCell>(
      screen->cellForRowAtIndexPath(*screen->tableView(), ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->countLabel()->text(), "99+");
  tapEntry(*screen, 0);
  auto* opened = topInputs<ContactsScreenInputs>();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(topScreen()->className(), ContactsScreenInputs::kNewFriend);
  EXPECT_EQ(opened->noticeType, 3);
  // The row says 信息 where the opened screen says 消息. The two titles are separate texts, so
  // changing one does not change the other.
  EXPECT_EQ(topScreen()->title(), "群验证消息");
}

// Browsing or adding classmates, the class list's "加入班级" opens the
// join-class screen; the pickers and the other lists have no such button.
TEST_F(ClassListTest, JoinClassOpensTheJoinClassScreen) {
  struct Case {
    int kind, mode;
    bool offered;
  };
  // The same class list has the button in modes 3 and 5 and lacks it in mode 6, so the mode counts
  // as well as the kind.
  for (const Case& c : {Case{0, 3, true}, Case{0, 5, true}, Case{0, 6, false}, Case{2, 3, false}}) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.mode));
    auto screen = openClasses(c.kind, c.mode);
    ASSERT_NE(screen, nullptr);
    auto item = screen->navigationItem()->rightBarButtonItem();
    ASSERT_EQ(item != nullptr, c.offered);
    if (item) {
      EXPECT_EQ(item->title(), "加入班级");
      // The item's action is called directly with the item as its sender, so no touch on the
      // navigation bar is involved.
      item->action()(*item);
      auto join = std::dynamic_pointer_cast<SVURAddClassViewController>(topScreen());
      ASSERT_NE(join, nullptr);
      EXPECT_EQ(join->title(), "加入班级");
      EXPECT_TRUE(join->hidesBottomBarWhenPushed());
    }
    backToRoot();
  }
}

// The cases sit on the edges: 0 hides the badge, 1 is the first number shown, 99 the last one
// shown exactly, and 100 becomes "99+".
TEST_F(ClassListTest, TheBadgeShowsTheCountUpTo99) {
  struct Case {
    int num;
    bool hidden;
    std::string text;
  };
  const Case cases[] = {{0, true, ""}, {1, false, "1"}, {99, false, "99"}, {100, false, "99+"}};
  for (const auto& c : cases) {
    auto cell = ui::TableViewCell::make<SVURClassHeadCell>(ui::TableViewCellStyle::Default, "headCell");
    cell->setTitle("群验证信息");
    cell->setNum(c.num);
    // The badge is read after this call, so the number set before it must still show when there is
    // no model.
    cell->setModel(nullptr);
    EXPECT_EQ(cell->countLabel()->isHidden(), c.hidden) << c.num;
    if (!c.hidden) {
      EXPECT_EQ(cell->countLabel()->text(), c.text);
    }
  }
}

// Where a tap leads by list and mode.
TEST_F(ClassListTest, TapsLeadByListAndMode) {
  seedClass("301", "三年二班");
  seedGroup("401", "数学群");
  struct Case {
    int kind;
    int mode;
    std::string opens;  // "" nothing
    int type;
    std::string title;
  };
  // The expected type belongs to the opened screen and differs from the list's kind: class list 0
  // opens an information page of type 2 or a member list of type 1, while group list 2 opens type
  // 3 or type 2. An empty name means that the tap must leave the list on top.
  const Case cases[] = {
      {0, 3, InformationScreenInputs::kClassName, 2, "班级详情"},  // the page's own titles
      {0, 6, ContactsScreenInputs::kMemberList.className(), 1, "班级"},
      {0, 5, ContactsScreenInputs::kMemberList.className(), 1, "班级"},
      {0, 7, "", 0, ""},
      {2, 3, InformationScreenInputs::kClassName, 3, "群组详情"},
      {2, 1, ContactsScreenInputs::kMemberList.className(), 2, "群"},
      {2, 4, "", 0, ""},
      {2, 6, "", 0, ""},
      {2, 8, "", 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + "/" + std::to_string(c.mode));
    // The opened screen holds the strip only weakly, so this local pointer keeps it alive until
    // the comparison below.
    auto strip = ui::View::make<SVSelectUserScrollView>({0, 0, 225, 48});
    int calls = 0;
    // The strip and the callback are set before the screen is shown, to be handed on to a member
    // list opened by the tap.
    auto screen = openClasses(c.kind, c.mode, [&](SVURClassController& s) {
      s.scrollView = strip;
      s.resendBlock = [&](int, const std::vector<std::string>&) { ++calls; };
    });
    ASSERT_NE(screen, nullptr);
    tapEntry(*screen, 0);
    if (c.opens.empty()) {
      EXPECT_EQ(navigation->topViewController(), screen);
    } else if (c.opens == InformationScreenInputs::kClassName) {
      auto opened = topInformation();
      ASSERT_NE(opened, nullptr);
      EXPECT_EQ(opened->type, c.type);
      EXPECT_EQ(topScreen()->title(), c.title);
    } else {
      auto* opened = topInputs<ContactsScreenInputs>();
      ASSERT_NE(opened, nullptr);
      EXPECT_EQ(topScreen()->className(), c.opens);
      EXPECT_EQ(opened->type, c.type);
      EXPECT_EQ(topScreen()->title(), c.title);
      EXPECT_NE(opened->model, nullptr);
      if (c.opens == ContactsScreenInputs::kMemberList.className()) {
        // The member list carries on the same task, so it must receive the mode, the strip and the
        // callback unchanged.
        EXPECT_EQ(opened->comeFrom, c.mode);
        EXPECT_EQ(opened->scrollView.lock(), strip);
        ASSERT_TRUE(opened->resendBlock);
        // Calling the block on the opened screen has to reach the counter of this round, which
        // shows that the list's own callback was passed on. The arguments do not matter here.
        opened->resendBlock(2, {"301"});
        EXPECT_EQ(calls, 1);
      }
    }
    backToRoot();
  }
}

// Without a group name the cell makes one from the stored members. A mark follows every name, the
// last one included, so two members give "张三、李四、".
TEST_F(ClassListTest, ADiscussionRowWithoutANameListsItsMembers) {
  // Both members carry group id 9901, the id that the model below has too; this is what ties them
  // to the row.
  auto members = SVModel::make<SVDiscussionMembers>();
  for (const auto& [id, name] : std::vector<std::pair<std::string, std::string>>{{"1", "张三"}, {"2", "李四"}})
    members->addObject(rt::Json{{"userId", id}, {"userName", name}, {"groupId", "9901"}});
  ASSERT_TRUE(SVListDB::shareListDB()->insertDiscussionMembersWithDiscussionMembers(members));
  auto cell = ui::TableViewCell::make<SVURClassCell>(ui::TableViewCellStyle::Default, "newfriendCell");
  // The type is set before the model, so that the cell knows it shows a discussion when it is
  // filled.
  cell->setType(3);
  cell->setModel(SVModelDiscussInfo::createWithDictionary({{"groupId", "9901"}, {"groupName", ""}}));
  EXPECT_EQ(cell->nameLabel()->text(), "张三、李四、");
  // A discussion has no single picture: the plain head image gives way to the composite one, with
  // a tile for each of the two members.
  EXPECT_TRUE(cell->headImageView()->isHidden());
  EXPECT_FALSE(cell->discussHeadView()->isHidden());
  EXPECT_EQ(cell->discussHeadView()->headViewArray().size(), 2u);
}

// Tile positions of the 44 x 44 composite avatar by member count.
TEST_F(ClassListTest, TheCompositeAvatarTilesUpToNineMembers) {
  using Points = std::vector<std::pair<int, int>>;
  // Margins are 3 and gaps 2. Up to four members use tiles of 18, since 3 + 18 + 2 + 18 + 3 = 44;
  // from five on there are three columns of (44 - 6 - 4) / 3 = 34/3. A short row comes first and
  // is centred, so seven members make rows of 1, 3 and 3. Twelve members still give nine tiles.
  const std::pair<int, Points> cases[] = {
      {1, {{13, 13}}},
      {2, {{3, 13}, {23, 13}}},
      {3, {{13, 3}, {3, 23}, {23, 23}}},
      {4, {{3, 3}, {23, 3}, {3, 23}, {23, 23}}},
      {5, {{9, 9}, {23, 9}, {3, 23}, {16, 23}, {29, 23}}},
      {6, {{3, 9}, {16, 9}, {29, 9}, {3, 23}, {16, 23}, {29, 23}}},
      {7, {{16, 3}, {3, 16}, {16, 16}, {29, 16}, {3, 29}, {16, 29}, {29, 29}}},
      {8, {{9, 3}, {23, 3}, {3, 16}, {16, 16}, {29, 16}, {3, 29}, {16, 29}, {29, 29}}},
      {12, {{3, 3}, {16, 3}, {29, 3}, {3, 16}, {16, 16}, {29, 16}, {3, 29}, {16, 29}, {29, 29}}},
  };
  for (const auto& [count, points] : cases) {
    const auto frames = SVURDiscussHeadView::tileFrames({44, 44}, count);
    Points got;
    // The cast drops fractions, so columns at 3, 16.33 and 29.67 are listed as 3, 16 and 29 in the
    // table above.
    for (const auto& frame : frames) got.emplace_back(static_cast<int>(frame.origin.x), static_cast<int>(frame.origin.y));
    EXPECT_EQ(got, points) << count;
    ASSERT_FALSE(frames.empty());
    EXPECT_NEAR(frames[0].size.width, count <= 4 ? 18 : 34.0 / 3, 1e-9) << count;
  }
  // Without members there are no tiles, so callers must not expect a first frame.
  EXPECT_TRUE(SVURDiscussHeadView::tileFrames({44, 44}, 0).empty());
}

}  // namespace
}  // namespace contacts_test
