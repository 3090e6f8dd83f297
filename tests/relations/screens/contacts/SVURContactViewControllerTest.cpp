/*
 * Checks the contact list in its different modes: the table's sections, the choosing of people,
 * and what is handed on when the user confirms, picks a row or leaves. Sections come in pairs, an
 * even one whose header carries the title and the odd one after it with the rows, so row paths
 * here use odd sections. In the picker modes a selection strip hangs in the window and not in the
 * page, so tests also check that leaving removes it. Later changes of the relations reach an open
 * page through a notification or a pull, followed by a wait on its load counter.
 */
#include "relations/screens/contacts/SVURContactViewController.h"

#include <gtest/gtest.h>

#include "platform/runtime/storage/UserDefaults.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationBar.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Window.h"
#include "relations/model/RelationValues.h"
#include "relations/screens/contacts/SVURContactSectionView.h"
#include "tests/relations/screens/contacts/ContactScreenTestSupport.h"

namespace contacts_test {
namespace {

using SVURContactViewControllerTest = ContactScreenTest;

// Gives an empty string when the section has no header of this view type, so a wrong section shows
// up as a failed comparison and not as a null access.
std::string headerTitle(SVURContactViewController& screen, int section) {
  auto header = std::dynamic_pointer_cast<SVURContactSectionView>(
      screen.viewForHeaderInSection(*screen.tableView(), section));
  return header ? header->title() : "";
}

// The person with the pupil's own id is seeded as well and has to stay out of the list. The others
// give four buckets: Alice under A, 李四 under L, 张三 under Z, and "123", which starts with no
// letter, under #.
TEST_F(SVURContactViewControllerTest, TheTabListsFixedRowsPublicAccountsAndPinyinBucketsWithoutTheUser) {
  seedFriends({person(501, "张三"), person(502, "李四"), person(503, "Alice"), person(504, "123"),
               person(pupil.userId, "我自己")});
  auto screen = open(3);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(rowNames(*screen, 1), (std::vector<std::string>{"新的朋友", "学校", "班级", "群组", "家人"}));
  EXPECT_EQ(headerTitle(*screen, 2), "公众号");
  EXPECT_EQ(rowNames(*screen, 3), (std::vector<std::string>{"服务号", "订阅号"}));
  EXPECT_EQ(screen->abcArray(), (std::vector<std::string>{"{search}", "★", "A", "L", "Z", "#"}));
  // Section pairs: fixed rows 0 and 1, public accounts 2 and 3, then A, L, Z and # from 4 to 11,
  // which makes 12.
  EXPECT_EQ(screen->tableView()->numberOfSections(), 2 * 5 + 2);
  EXPECT_EQ(headerTitle(*screen, 4), "A");
  EXPECT_EQ(rowNames(*screen, 5), std::vector<std::string>{"Alice"});
  EXPECT_EQ(rowNames(*screen, 7), std::vector<std::string>{"李四"});
  EXPECT_EQ(rowNames(*screen, 9), std::vector<std::string>{"张三"});
  EXPECT_EQ(headerTitle(*screen, 10), "#");
  EXPECT_FALSE(pathOf(*screen, "我自己").has_value());
  EXPECT_EQ(navigation->navigationBar()->topItem()->rightBarButtonItem()->title(), "添加朋友");

  // The index letter "A" scrolls to the header "A" below the public accounts.
  auto& table = *screen->tableView();
  // Position 2 in abcArray is "A", after the search symbol and the star.
  ASSERT_TRUE(table.tapSectionIndexTitle(2));
  // The table can't scroll past its end, so when header 4 lies lower than the last full screen the
  // expected offset is content height less visible height.
  EXPECT_DOUBLE_EQ(table.contentOffset().y,
                   std::min(table.rectForSection(4).origin.y, table.contentSize().height - table.bounds().size.height));
}

TEST_F(SVURContactViewControllerTest, EachModeHasItsFixedRowsAndIndexTarget) {
  struct Case {
    int mode;
    std::vector<std::string> fixed;
    bool publicAccounts;
    int letterSection;  // where the first letter's header is
  };
  // Of these modes just mode 4 shows the public accounts; their pair takes sections 2 and 3 and
  // pushes the first letter's header from 2 to 4.
  const Case cases[] = {
      {1, {"选择学校教师", "选择班级成员", "选择家人"}, false, 2},
      {2, {"选择学校教师", "选择班级成员", "选择家人"}, false, 2},
      {4, {"选择班级成员", "选择家人"}, true, 4},
      {6, {"选择学校教师", "选择班级成员", "选择家人"}, false, 2},
      {7, {"选择家人"}, false, 2},
      {8, {"选择学校教师", "选择班级成员", "选择家人"}, false, 2},
  };
  seedFriends({person(501, "Bob")});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    auto screen = open(c.mode);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(rowNames(*screen, 1), c.fixed);
    EXPECT_EQ(headerTitle(*screen, 2), c.publicAccounts ? "公众号" : "B");
    // The index position passed is 2 in each mode, yet the answer has to follow the mode's own
    // layout; the star leads to the top.
    EXPECT_EQ(screen->sectionForSectionIndexTitle(*screen->tableView(), "B", 2), c.letterSection);
    EXPECT_EQ(screen->sectionForSectionIndexTitle(*screen->tableView(), "★", 1), 0);
    EXPECT_EQ(headerTitle(*screen, c.letterSection), "B");
    EXPECT_EQ(screen->selectView() != nullptr, SVURContactViewController::isPickerMode(c.mode));
    screen->pressLeftBtn();
    rt::RunLoop::main().drain();
    EXPECT_EQ(screen->selectView(), nullptr);
  }
}

TEST_F(SVURContactViewControllerTest, WithNoFriendsOnlyTheFixedRowsAndTheTwoIndexSymbolsRemain) {
  auto screen = open(3);
  ASSERT_NE(screen, nullptr);
  // Two pairs remain, fixed rows and public accounts: 4 sections with no letter header.
  EXPECT_EQ(screen->tableView()->numberOfSections(), 4);
  EXPECT_EQ(rowNames(*screen, 1).size(), 5u);
  EXPECT_EQ(rowNames(*screen, 3).size(), 2u);
  EXPECT_EQ(screen->abcArray(), (std::vector<std::string>{"{search}", "★"}));
}

TEST_F(SVURContactViewControllerTest, ForwardModeStopsAtTwentyAndHandsTheIdsInTheOrderChosen) {
  std::vector<std::shared_ptr<SVFriendModel>> people;
  // Names run from Anna (600) to Annu (620), one more than the limit of 20.
  for (int i = 0; i < 21; ++i) people.push_back(person(600 + i, "Ann" + std::string(1, static_cast<char>('a' + i))));
  seedFriends(people);
  std::vector<std::pair<int, std::vector<std::string>>> handed;
  auto screen = open(6, [&](SVURContactViewController& s) {
    s.resendBlock = [&](int kind, const std::vector<std::string>& ids) { handed.emplace_back(kind, ids); };
  });
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(screen->selectView(), nullptr);
  EXPECT_EQ(screen->selectView()->superview(), window);
  EXPECT_EQ(screen->commitBtn()->currentTitle(), "确定");

  std::vector<std::string> expected;
  // Tapping backwards from Annt (619) to Anna (600) makes the order chosen the reverse of the
  // list's order, so the final comparison can tell the two apart.
  for (int i = 19; i >= 0; --i) {
    tapName(*screen, "Ann" + std::string(1, static_cast<char>('a' + i)));
    expected.push_back(std::to_string(600 + i));
  }
  EXPECT_EQ(screen->selectScrollView()->count(), 20);
  EXPECT_EQ(screen->commitBtn()->currentTitle(), "确定(20)");
  EXPECT_TRUE(checked(*screen, "Anna"));

  tapName(*screen, "Annu");  // the 21st
  ASSERT_NE(ui::AlertView::topVisibleAlert(), nullptr);
  EXPECT_EQ(ui::AlertView::topVisibleAlert()->message(), "转发人数上限为20人");
  // The alert is closed without animation so that it can't take the later taps meant for the
  // confirm button.
  ui::AlertView::topVisibleAlert()->dismissWithClickedButtonIndex(0, false);
  EXPECT_FALSE(checked(*screen, "Annu"));
  EXPECT_EQ(screen->selectScrollView()->count(), 20);

  // A reload in forward mode shows no check marks, though the strip keeps them.
  const int loads = screen->loadsApplied();
  rt::NotificationCenter::defaultCenter().postNotificationName("NotificationRefreshFriend");
  ASSERT_TRUE(reloaded(*screen, loads));
  EXPECT_FALSE(checked(*screen, "Anna"));
  EXPECT_EQ(screen->selectScrollView()->count(), 20);

  // Two presses within 0.3 s confirm once.
  rt::Clock::shared().setManual(true);
  // A press hands nothing over at once; it starts a delay that a further press starts again. With
  // presses at 0 and 100 ms, the clock goes to 399 ms, past the first press's 300, with nothing
  // handed, and at 400 ms, which is 100 + 300, the block runs once.
  touch->tapView(screen->commitBtn());
  rt::Clock::shared().advance(std::chrono::milliseconds(100));
  touch->tapView(screen->commitBtn());
  rt::Clock::shared().advance(std::chrono::milliseconds(299));
  rt::RunLoop::main().drain();
  EXPECT_TRUE(handed.empty());
  rt::Clock::shared().advance(std::chrono::milliseconds(1));
  rt::RunLoop::main().drain();
  ASSERT_EQ(handed.size(), 1u);
  // The kind is 1 for people chosen here; the class list's callback further down passes 2.
  EXPECT_EQ(handed[0].first, 1);
  EXPECT_EQ(handed[0].second, expected);
  EXPECT_EQ(screen->selectView(), nullptr);
}

TEST_F(SVURContactViewControllerTest, ExistingMembersAreCheckedAndCannotBeChosen) {
  seedFriends({person(701, "Carl"), person(702, "Dora"), person(703, "Eve")});
  auto members = SVModel::make<SVDiscussionMembers>();
  members->addObject(rt::Json{{"userId", "701"}, {"userName", "Carl"}});
  int posts = 0;
  rt::NotificationCenter::defaultCenter().addObserver(this, SVSelectUserScrollView::kRefreshNotification, nullptr,
                                                      [&](const rt::Notification&) { ++posts; });
  auto screen = open(1, [&](SVURContactViewController& s) { s.members = members; });
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(checked(*screen, "Carl"));
  tapName(*screen, "Carl");
  // A tap on an existing member changes nothing, so the strip posts no refresh.
  EXPECT_EQ(posts, 0);
  // The number on the button includes the existing member: 1 for Carl, 3 after Dora and Eve, 2
  // once Dora is tapped again.
  EXPECT_EQ(screen->commitBtn()->currentTitle(), "确定(1)");

  tapName(*screen, "Dora");
  tapName(*screen, "Eve");
  EXPECT_EQ(posts, 2);
  EXPECT_EQ(screen->commitBtn()->currentTitle(), "确定(3)");
  // A reload keeps the chosen people checked in the discussion modes.
  const int loads = screen->loadsApplied();
  rt::NotificationCenter::defaultCenter().postNotificationName("EVENT_NEW_RELATION_MSG_CHANGE");
  ASSERT_TRUE(reloaded(*screen, loads));
  EXPECT_TRUE(checked(*screen, "Dora"));
  // A second tap removes the person.
  tapName(*screen, "Dora");
  EXPECT_FALSE(checked(*screen, "Dora"));
  EXPECT_EQ(screen->commitBtn()->currentTitle(), "确定(2)");
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(SVURContactViewControllerTest, FamilyBindingChoosesWithoutLimitAndPostsTheIds) {
  seedFriends({person(801, "Fay"), person(802, "Gus")});
  std::vector<rt::Json> posted;
  rt::NotificationCenter::defaultCenter().addObserver(this, SVURContactViewController::kBindUser, nullptr,
                                                      [&](const rt::Notification& n) { posted.push_back(n.userInfo); });
  // Fay comes in through userIdArray and is shown checked, but the post carries just the newly
  // chosen 802.
  auto screen = open(7, [](SVURContactViewController& s) { s.userIdArray = {"801"}; });
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(checked(*screen, "Fay"));
  tapName(*screen, "Gus");
  EXPECT_TRUE(checked(*screen, "Gus"));
  screen->commitAllChanges();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0], (rt::Json{{"userIdArray", {"802"}}}));
  EXPECT_EQ(screen->selectView(), nullptr);
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(SVURContactViewControllerTest, NameCardModePostsThePersonAndGoesBack) {
  auto hal = person(901, "Hal");
  // The nickname marks the stored record: finding it on the posted object shows that the full
  // person is sent and not a reduced row.
  hal->nickName = rt::Json("hal9000");
  seedFriends({hal});
  std::shared_ptr<rt::Object> card;
  rt::NotificationCenter::defaultCenter().addObserver(this, SVURContactViewController::kGetNameCard, nullptr,
                                                      [&](const rt::Notification& n) { card = n.object; });
  auto screen = open(4);
  ASSERT_NE(screen, nullptr);
  // Mode 4 has no strip: one tap on a person is the whole choice.
  EXPECT_EQ(screen->selectView(), nullptr);
  tapName(*screen, "Hal");
  auto sent = std::dynamic_pointer_cast<SVFriendModel>(card);
  ASSERT_NE(sent, nullptr);
  EXPECT_EQ(sent->userName(), "Hal");
  EXPECT_EQ(relations::textOf(sent->nickName), "hal9000") << "the whole stored record";
  EXPECT_TRUE(pumpUntil([&] { return navigation->topViewController() == root; }));

  // The service-account row opens that list by name.
  auto again = open(4);
  ASSERT_NE(again, nullptr);
  // Section 3 holds the public account rows in this mode, the service accounts first.
  tapRow(*again, ui::IndexPath::indexPathForRow(0, 3));
  auto opened = topScreen();
  auto* inputs = topInputs<ContactsScreenInputs>();
  ASSERT_NE(inputs, nullptr);
  EXPECT_EQ(opened->className(), ContactsScreenInputs::kServiceList.className());
  EXPECT_EQ(opened->title(), "服务号");
  EXPECT_EQ(inputs->type, 1);
  EXPECT_EQ(inputs->comeFrom, 4);
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

TEST_F(SVURContactViewControllerTest, FixedRowsOpenTheirScreensByNameWithThePickerState) {
  struct Case {
    int mode;
    int row;
    // Kept as a reference because the check further down compares its address with that of
    // kNewFriendList.
    const ui::ScreenName<ContactsScreenInputs>& name;
    const char* title;
    int type;
  };
  // A row number has a meaning only together with its mode: row 1 is 学校 in mode 3 but 班级 in mode
  // 6, where the list starts with the teachers' row. One class list screen serves 学校, 班级 and 群组,
  // told apart by type 1, 0 and 2.
  const Case cases[] = {
      {3, 0, ContactsScreenInputs::kNewFriendList, "新的朋友", 0},
      {3, 1, ContactsScreenInputs::kClassList, "学校", 1},
      {3, 2, ContactsScreenInputs::kClassList, "班级", 0},
      {3, 3, ContactsScreenInputs::kClassList, "群组", 2},
      {3, 4, ContactsScreenInputs::kMemberList, "家人", 0},
      {1, 0, ContactsScreenInputs::kClassList, "学校", 1},
      {6, 1, ContactsScreenInputs::kClassList, "班级", 0},
      {7, 0, ContactsScreenInputs::kMemberList, "家人", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mode) + "/" + std::to_string(c.row));
    auto screen = open(c.mode, [](SVURContactViewController& s) { s.userIdArray = {"42"}; });
    ASSERT_NE(screen, nullptr);
    tapRow(*screen, ui::IndexPath::indexPathForRow(c.row, 1));
    auto opened = topScreen();
    auto* inputs = topInputs<ContactsScreenInputs>();
    ASSERT_NE(inputs, nullptr);
    EXPECT_EQ(opened->className(), c.name.className());
    EXPECT_EQ(opened->title(), c.title);
    EXPECT_EQ(inputs->type, c.type);
    EXPECT_TRUE(opened->hidesBottomBarWhenPushed());
    if (&c.name != &ContactsScreenInputs::kNewFriendList) {
      EXPECT_EQ(inputs->comeFrom, c.mode);
    }
    if (SVURContactViewController::isPickerMode(c.mode)) {
      // The opened screen gets the very same strip, held weakly, so both screens work on one
      // selection.
      EXPECT_EQ(inputs->scrollView.lock(), screen->selectScrollView());
      EXPECT_EQ(inputs->friends, screen->selectScrollView()->friends());
    }
    if (c.mode == 7) {
      EXPECT_EQ(inputs->userIdArray, std::vector<std::string>{"42"});
    }
    // Mode 6 passes on a callback of the page's own, present even though this test sets no
    // resendBlock.
    EXPECT_EQ(static_cast<bool>(inputs->resendBlock), c.mode == 6);
    // The strip hangs in the window, so it is removed by hand before the round's screens are
    // popped.
    screen->removeTheSelectScrollView();
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(SVURContactViewControllerTest, TheClassListCallbackPassesThroughAndLeaves) {
  std::vector<std::pair<int, std::vector<std::string>>> handed;
  auto screen = open(6, [&](SVURContactViewController& s) {
    s.resendBlock = [&](int kind, const std::vector<std::string>& ids) { handed.emplace_back(kind, ids); };
  });
  ASSERT_NE(screen, nullptr);
  tapRow(*screen, ui::IndexPath::indexPathForRow(1, 1));
  auto* opened = topInputs<ContactsScreenInputs>();
  ASSERT_NE(opened, nullptr);
  ASSERT_TRUE(opened->resendBlock);
  // Stands for the class list reporting its choice. Kind and ids have to arrive unchanged, and the
  // stack of root, contacts and class list has to shrink to the root.
  opened->resendBlock(2, {"8101"});
  rt::RunLoop::main().drain();
  ASSERT_EQ(handed.size(), 1u);
  EXPECT_EQ(handed[0], (std::pair<int, std::vector<std::string>>{2, {"8101"}}));
  EXPECT_TRUE(pumpUntil([&] { return navigation->topViewController() == root; }));
  EXPECT_EQ(screen->selectView(), nullptr);
}

// The tab lists its friends by name and avatar only; the page opens with the
// whole stored record.
TEST_F(SVURContactViewControllerTest, APersonInTheTabOpensTheDetailPage) {
  auto ivy = person(1001, "Ivy", "http://img.example/ivy.png");
  ivy->myselfIntroduce = rt::Json("hello");
  ivy->sex = rt::Json("1");
  seedFriends({ivy});
  auto screen = open(3);
  ASSERT_NE(screen, nullptr);
  tapName(*screen, "Ivy");
  auto* opened = topInputs<InformationScreenInputs>();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(topScreen()->className(), InformationScreenInputs::kScreen.className());
  EXPECT_EQ(topScreen()->title(), "个人详情");  // the page's own title
  EXPECT_EQ(opened->type, 0);
  auto shown = std::dynamic_pointer_cast<SVFriendModel>(opened->model);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->userName(), "Ivy");
  EXPECT_EQ(relations::textOf(shown->avatar), "http://img.example/ivy.png");
  EXPECT_EQ(relations::textOf(shown->myselfIntroduce), "hello");
  EXPECT_EQ(relations::textOf(shown->sex), "1");
}

// The stand-in's demo relations reach the tab through a pull to refresh.
TEST_F(SVURContactViewControllerTest, APullFetchesTheFriendListFromTheServer) {
  routes->addDemoRelations(pupil, classmate);
  auto screen = open(3);
  ASSERT_NE(screen, nullptr);
  // The tab shows the local store, so what was added to the server isn't there until the pull.
  EXPECT_FALSE(pathOf(*screen, classmate.realName).has_value());
  const int loads = screen->loadsApplied();
  screen->refreshDidTrigger(*screen->headRefresh(), ui::PullRefreshDirection::Down);
  ASSERT_TRUE(reloaded(*screen, loads));
  EXPECT_TRUE(pathOf(*screen, classmate.realName).has_value());
  // The loading flag has to be down again once the fetched list is applied.
  EXPECT_FALSE(screen->isRefreshRequestLoading());
}

}  // namespace
}  // namespace contacts_test
