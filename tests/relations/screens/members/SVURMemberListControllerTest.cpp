/*
 * Drives the member list as a user would, from the first load through role filtering, picking,
 * searching and forwarding, and checks what the screen shows and what it hands on. Most tests seed
 * the store, open the list with a kind and a mode, and then compare the row names; the mode
 * decides whether a tap opens a page (3), feeds the opener's strip (2, 6, 7) or posts a name card
 * (4). Tests that loop over cases pop to the root after each one, so that every case opens its
 * list from the same starting point.
 */
#include <gtest/gtest.h>

#include "common/alerts/SVFZAlertView.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Label.h"
#include "relations/screens/contacts/SVURContactSectionView.h"
#include "tests/relations/screens/members/MemberListTestSupport.h"

namespace contacts_test {
namespace {

using MemberListScreenTest = MemberListTest;

// The notification makes the open screen read the store again, so the members seeded after opening
// appear without any request being set up on the server.
TEST_F(MemberListScreenTest, AnEmptyFamilyShowsThePictureUntilAReloadBringsMembers) {
  auto screen = openList(0, 3, nullptr);
  ASSERT_NE(screen, nullptr);
  EXPECT_FALSE(screen->emptyView()->isHidden());
  EXPECT_TRUE(names(*screen).empty());
  // With nobody in the list the index holds just the search mark and the star; letters are added
  // only for people who are there.
  EXPECT_EQ(screen->abcArray(), (std::vector<std::string>{"{search}", "★"}));
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->title(), "添加家人");

  seedMembers("-1", 0, {{7001, "王芳"}, {7002, "Amy"}, {7003, "李雷"}, {7004, "1号"}});
  // Taken before the post, so that the load it starts is the one waited for.
  const int before = screen->loadsApplied();
  rt::NotificationCenter::defaultCenter().postNotificationName("NotificationRefreshFamily");
  ASSERT_TRUE(reloadedList(*screen, before));
  EXPECT_TRUE(screen->emptyView()->isHidden());
  // Chinese names sort by the first letter of their pinyin: 李雷 (Li) goes under L and 王芳 (Wang)
  // under W. "1号" starts with no letter, so it falls under "#", which comes last although a digit
  // sorts before letters as plain text.
  EXPECT_EQ(names(*screen), (std::vector<std::string>{"Amy", "李雷", "王芳", "1号"}));
  EXPECT_EQ(screen->keys(), (std::vector<std::string>{"A", "L", "W", "#"}));
  // Family rows carry the relation tag, picker check marks do not exist in browsing.
  auto cell = std::dynamic_pointer_cast<SVURContactCell>(
      screen->cellForRowAtIndexPath(*screen->tableView(), *pathOfName(*screen, *screen->tableView(), "Amy")));
  EXPECT_EQ(cell->type(), 1);
  EXPECT_EQ(cell->selectImage(), nullptr);
}

// A pull asks the server for the list; the list shows what was stored.
TEST_F(MemberListScreenTest, APullFetchesTheListAndShowsIt) {
  // The people are given to the server only and not seeded, so the list opens empty and any name
  // shown later must have come through the fetch.
  routes->setFamily(pupil.userId, rt::Json::array({{{"userId", 601}, {"userName", "妈妈"}, {"relationRole", 102}}}));
  routes->setClassMembers("301", rt::Json::array({{{"userId", 701}, {"userName", "Tom"}, {"userRole", 1}}}));
  struct Case {
    int kind;
    std::shared_ptr<SVModel> model;
    std::string name;
  };
  const Case cases[] = {{0, nullptr, "妈妈"}, {1, classInfo("301"), "Tom"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = openList(c.kind, 3, c.model);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(names(*screen).empty());
    const int before = screen->loadsApplied();
    screen->refreshRequest();
    // The flag is already up when refreshRequest returns, and it must be down again once the reply
    // has been loaded. Left up, the list would still count as refreshing.
    EXPECT_TRUE(screen->isRefreshRequestLoading());
    ASSERT_TRUE(reloadedList(*screen, before));
    EXPECT_FALSE(screen->isRefreshRequestLoading());
    EXPECT_EQ(names(*screen), (std::vector<std::string>{c.name}));
    if (c.kind == 0) {
      EXPECT_TRUE(screen->emptyView()->isHidden());
    }
    // Takes the finished screen off the stack, so that the next kind is not opened on top of it.
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// The role menu keeps the members of each item; the role values are taken as
// integers and a missing group role counts as an ordinary member.
TEST_F(MemberListScreenTest, TheRoleMenuNarrowsClassAndGroupLists) {
  // Expected by value: teachers are 2, 3 and 7, students 1, 3 and 7, parents 4, 6 and 7. Eve's 5
  // is kept only by the first item and Fay's 6 only by that and the parents, so the values do not
  // behave as plain bit flags. Cat's role is the text "3" and has to match like the number.
  seedMembers("301", 4,
              {{1, "Ann", 1}, {2, "Bob", 2}, {3, "Cat", "3"}, {4, "Dan", 4}, {5, "Eve", 5}, {6, "Fay", 6}, {7, "Gil", 7}});
  // For groups 3 is the owner, 1 an administrator and 2 a member. Kim has no role and must be
  // listed beside Jon.
  seedMembers("401", 1, {{11, "Hal", nullptr, 3}, {12, "Ivy", nullptr, 1}, {13, "Jon", nullptr, 2}, {14, "Kim"}});
  struct Case {
    int kind;
    std::shared_ptr<SVModel> model;
    // Position in the menu's btnArray, where 0 keeps everyone.
    int item;
    std::vector<std::string> kept;
    std::string title;
  };
  const Case cases[] = {
      {1, classInfo("301"), 0, {"Ann", "Bob", "Cat", "Dan", "Eve", "Fay", "Gil"}, "全部"},
      {1, classInfo("301"), 1, {"Bob", "Cat", "Gil"}, "老师"},
      {1, classInfo("301"), 2, {"Ann", "Cat", "Gil"}, "学生"},
      {1, classInfo("301"), 3, {"Dan", "Fay", "Gil"}, "家长"},
      {2, groupInfo("401"), 1, {"Hal"}, "群主"},
      {2, groupInfo("401"), 2, {"Ivy"}, "管理员"},
      {2, groupInfo("401"), 3, {"Jon", "Kim"}, "成员"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    auto screen = openList(c.kind, 3, c.model);
    ASSERT_NE(screen, nullptr);
    // The same button object is read before and after the choice, so the title has to change on
    // the existing item.
    auto button = screen->navigationItem()->rightBarButtonItem();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->title(), "全部");
    screen->pressRightBtn();
    ASSERT_NE(screen->menu(), nullptr);
    EXPECT_TRUE(screen->menu()->isShow());
    // Guards the index below, since a menu with too few items would otherwise be read past its
    // end.
    ASSERT_GT(screen->menu()->btnArray().size(), static_cast<std::size_t>(c.item));
    touch->tapView(screen->menu()->btnArray()[static_cast<std::size_t>(c.item)]);
    rt::RunLoop::main().drain();
    EXPECT_EQ(names(*screen), c.kept);
    EXPECT_EQ(button->title(), c.title);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

// The chosen role narrows the rows only until the next load. Item 2 keeps students, so Ann (1)
// stays and Bob (2) goes; after the notification both are back, while the button still reads 学生.
TEST_F(MemberListScreenTest, AReloadShowsEveryoneAgainAndKeepsTheChosenRoleTitle) {
  seedMembers("301", 4, {{1, "Ann", 1}, {2, "Bob", 2}});
  auto screen = openList(1, 3, classInfo("301"));
  ASSERT_NE(screen, nullptr);
  screen->pressRightBtn();
  touch->tapView(screen->menu()->btnArray()[2]);
  rt::RunLoop::main().drain();
  EXPECT_EQ(names(*screen), (std::vector<std::string>{"Ann"}));
  const int before = screen->loadsApplied();
  rt::NotificationCenter::defaultCenter().postNotificationName("NotificationRefreshClass");
  ASSERT_TRUE(reloadedList(*screen, before));
  EXPECT_EQ(names(*screen), (std::vector<std::string>{"Ann", "Bob"}));
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->title(), "学生");
}

// Taps in the picker modes feed the opener's strip; its limit refuses the
// 21st person in forward mode, while binding family has no limit.
TEST_F(MemberListScreenTest, PickerTapsFeedTheOpenersStripWithinItsLimit) {
  std::vector<Member> family;
  // Makes KidA to KidV with ids 8000 to 8021. That is one person more than the 21 tapped below.
  for (int i = 0; i < 22; ++i) family.push_back({8000 + i, "Kid" + std::string(1, static_cast<char>('A' + i))});
  seedMembers("-1", 0, family);
  for (int mode : {6, 7}) {
    SCOPED_TRACE(mode);
    // Each mode gets a new strip, so the count of the first mode does not carry over into the
    // second.
    auto strip = ui::View::make<SVSelectUserScrollView>({0, 0, 225, 48});
    auto screen = openList(0, mode, nullptr, [&](SVURMemberListController& s) { s.scrollView = strip; });
    ASSERT_NE(screen, nullptr);
    // Taps KidA (index 0) to KidU (index 20). KidT is therefore the 20th person and the last to
    // fit in forward mode, and KidU is the 21st.
    for (int i = 0; i < 21; ++i) tapMember(*screen, family[static_cast<std::size_t>(i)].name);
    if (mode == 6) {
      EXPECT_EQ(strip->count(), 20);
      auto alert = ui::AlertView::topVisibleAlert();
      ASSERT_NE(alert, nullptr);
      EXPECT_EQ(alert->message(), "转发人数上限为20人");
      // The alert is closed before the list is used again, so it is not left over the taps that
      // follow.
      alert->dismissWithClickedButtonIndex(0, false);
      EXPECT_TRUE(rowChecked(*screen, "KidT"));
      EXPECT_FALSE(rowChecked(*screen, "KidU"));
    } else {
      EXPECT_EQ(strip->count(), 21);
      EXPECT_TRUE(rowChecked(*screen, "KidU"));
    }
    // A second tap removes the person again.
    tapMember(*screen, "KidA");
    EXPECT_FALSE(rowChecked(*screen, "KidA"));
    // One fewer than before the second tap: 20 becomes 19 when forwarding, 21 becomes 20 when
    // binding family.
    EXPECT_EQ(strip->count(), mode == 6 ? 19 : 20);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(MemberListScreenTest, TheSignedInUserAndExistingMembersCannotBeChosen) {
  // One person for each state of a row: the signed-in user, someone already in the discussion,
  // someone free to choose, and someone chosen before the list was opened.
  seedMembers("301", 4, {{pupil.userId, "Me"}, {9001, "Old"}, {9002, "New"}, {9003, "Picked"}});
  auto strip = ui::View::make<SVSelectUserScrollView>({0, 0, 225, 48});
  auto existing = SVModel::make<SVDiscussionMembers>();
  existing->addObject(rt::Json{{"userId", "9001"}, {"userName", "Old"}});
  auto chosen = SVModel::make<SVFriendModels>();
  chosen->items().push_back(SVFriendModel::createWithDictionary({{"userId", "9003"}, {"userName", "Picked"}}));
  // Counts the strip's refresh posts. A tap that is refused must post nothing, which the tick
  // alone would not show, because refused rows are ticked from the start.
  int posts = 0;
  rt::NotificationCenter::defaultCenter().addObserver(this, SVSelectUserScrollView::kRefreshNotification, nullptr,
                                                      [&](const rt::Notification&) { ++posts; });
  auto screen = openList(1, 2, classInfo("301"), [&](SVURMemberListController& s) {
    s.scrollView = strip;
    s.members = existing;
    s.friends = chosen;
  });
  ASSERT_NE(screen, nullptr);
  EXPECT_TRUE(rowChecked(*screen, "Me"));
  EXPECT_TRUE(rowChecked(*screen, "Old"));
  EXPECT_TRUE(rowChecked(*screen, "Picked"));
  EXPECT_FALSE(rowChecked(*screen, "New"));
  tapMember(*screen, "Me");
  tapMember(*screen, "Old");
  // Had either tap been accepted, it would have posted here or removed the tick checked next.
  EXPECT_EQ(posts, 0);
  EXPECT_TRUE(rowChecked(*screen, "Me"));
  EXPECT_TRUE(rowChecked(*screen, "Old"));
  tapMember(*screen, "New");
  EXPECT_EQ(posts, 1);
  EXPECT_TRUE(rowChecked(*screen, "New"));
  // The observer's block refers to the local `posts`, so it must not outlive this test.
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

// The conversation is opened first, so that it lies under the list and is the screen to come back
// to. Its partner is Zed, which keeps the person of the chat apart from Amy, the person on the
// card.
TEST_F(MemberListScreenTest, ANameCardTapPostsThePersonAndReturnsToTheConversation) {
  seedMembers("-1", 0, {{7001, "Amy"}});
  auto conversation = contacts::openConversation(navigation, contacts::kPersonChat, person(7009, "Zed"));
  ASSERT_NE(conversation, nullptr);
  rt::RunLoop::main().drain();
  std::shared_ptr<ModelObject> card;
  // Keeps the object of the post, which must be the person's own SVFriendModel for the cast below
  // to succeed.
  rt::NotificationCenter::defaultCenter().addObserver(this, "GetNameCard", nullptr, [&](const rt::Notification& n) {
    card = std::dynamic_pointer_cast<ModelObject>(n.object);
  });
  auto screen = openList(0, 4, nullptr);
  ASSERT_NE(screen, nullptr);
  tapMember(*screen, "Amy");
  auto person = std::dynamic_pointer_cast<SVFriendModel>(card);
  ASSERT_NE(person, nullptr);
  EXPECT_EQ(person->userName(), "Amy");
  EXPECT_EQ(navigation->topViewController(), conversation);
  rt::NotificationCenter::defaultCenter().removeObserver(this);
}

// Browsing, a tap opens the person's page with the type of its list.
TEST_F(MemberListScreenTest, BrowsingATapOpensThePersonsPage) {
  // The stored kinds 0, 4 and 1 belong to the screen kinds 0, 1 and 2 used in the cases.
  seedMembers("-1", 0, {{7001, "Amy"}});
  seedMembers("301", 4, {{7002, "Bob", 2}});
  seedMembers("401", 1, {{7003, "Cat"}});
  struct Case {
    int kind;
    std::shared_ptr<SVModel> model;
    std::string name;
    int informationType;
  };
  // A person opened from the family list gets information type 1; from a class or a group it is
  // 10.
  const Case cases[] = {{0, nullptr, "Amy", 1}, {1, classInfo("301"), "Bob", 10}, {2, groupInfo("401"), "Cat", 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = openList(c.kind, 3, c.model);
    ASSERT_NE(screen, nullptr);
    tapMember(*screen, c.name);
    auto opened = topInformation();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ(opened->type, c.informationType);
    EXPECT_EQ(topScreen()->title(), "个人详情");  // the page's own title
    EXPECT_EQ(std::dynamic_pointer_cast<SVFriendModel>(opened->model)->userName(), c.name);
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(MemberListScreenTest, SearchFindsByNameOrByIdAndNeverChoosesExistingMembers) {
  // The text "12" fits Amy12 by her name and Bob by his id, while Cat (7003) fits by neither and
  // must be missing from the results.
  seedMembers("-1", 0, {{7001, "Amy12"}, {12, "Bob"}, {7003, "Cat"}});
  auto existing = SVModel::make<SVDiscussionMembers>();
  // Id 12 is Bob's, which makes him the result that may not be opened.
  existing->addObject(rt::Json{{"userId", "12"}});
  auto strip = ui::View::make<SVSelectUserScrollView>({0, 0, 225, 48});
  auto screen = openList(0, 2, nullptr, [&](SVURMemberListController& s) {
    s.members = existing;
    s.scrollView = strip;
  });
  ASSERT_NE(screen, nullptr);
  screen->searchController()->show();
  rt::RunLoop::main().drain();
  screen->searchTextDidChange("12", *screen->searchBar());
  const auto& found = screen->searchResultModels();
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(found[0].person->userName(), "Amy12");
  // A match by name carries no detail text. A match by id shows the id, since the name alone would
  // not explain why the person was found.
  EXPECT_FALSE(found[0].detailAttribetedString.has_value());
  EXPECT_EQ(found[1].person->userName(), "Bob");
  ASSERT_TRUE(found[1].detailAttribetedString.has_value());
  EXPECT_EQ(found[1].detailAttribetedString->string(), "莱帕号: 12");
  auto& results = *screen->searchController()->searchTableView();
  auto header = std::dynamic_pointer_cast<SVURContactSectionView>(screen->searchTableViewViewForHeaderInSection(results, 0));
  EXPECT_EQ(header->title(), "搜索结果:");

  // The existing member is not opened, the other result is (type 1), never chosen.
  screen->searchTableViewDidSelectRowAtIndexPath(results, ui::IndexPath::indexPathForRow(1, 0));
  EXPECT_EQ(navigation->topViewController(), screen);
  screen->searchTableViewDidSelectRowAtIndexPath(results, ui::IndexPath::indexPathForRow(0, 0));
  auto opened = topInformation();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->type, 1);
  // Even in a picker mode, a tap on a search result leaves the strip as it was.
  EXPECT_EQ(strip->count(), 0);
  // Clearing the text empties the results rather than matching everyone.
  screen->searchTextDidChange("", *screen->searchBar());
  EXPECT_TRUE(screen->searchResultModels().empty());
}

// Forward and broadcast lists of a class start with the class itself; a
// class of type 1 offers no row for forwarding.
TEST_F(MemberListScreenTest, TheClassBlockOfForwardAndBroadcastLists) {
  // Class 301 is opened as type 2 and class 302 as type 1, so the two classes differ in their type
  // as well as in their people.
  seedMembers("301", 4, {{7001, "Amy"}, {7002, "Bob"}});
  seedMembers("302", 4, {{7003, "Cat"}});
  struct Case {
    std::string classId;
    int classType;
    int mode;
    std::string header;
    int rows;
  };
  // Type 1 loses the class row only in mode 6, where the header also asks for members instead of
  // the class. In mode 8 the header is the same but the row is there.
  const Case cases[] = {{"301", 2, 6, "选择班级", 1}, {"302", 1, 6, "选择班级成员", 0}, {"302", 1, 8, "选择班级成员", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.header + std::to_string(c.mode));
    auto strip = ui::View::make<SVSelectUserScrollView>({0, 0, 225, 48});
    auto screen = openList(1, c.mode, classInfo(c.classId, c.classType),
                           [&](SVURMemberListController& s) { s.scrollView = strip; });
    ASSERT_NE(screen, nullptr);
    auto& table = *screen->tableView();
    // Section 2 carries the block's header and section 3 its row. Section 3 stays in place even
    // with no rows, so the letters start at section 4 in every case.
    auto header = std::dynamic_pointer_cast<SVURContactSectionView>(screen->viewForHeaderInSection(table, 2));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->title(), c.header);
    EXPECT_EQ(screen->numberOfRowsInSection(table, 3), c.rows);
    // The letters begin after the class block: "A" is index title 2.
    EXPECT_EQ(screen->sectionForSectionIndexTitle(table, "A", 2), 4);
    auto letter = std::dynamic_pointer_cast<SVURContactSectionView>(screen->viewForHeaderInSection(table, 4));
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->title(), c.classId == "301" ? "A" : "C");
    navigation->popToRootViewControllerAnimated(false);
    rt::RunLoop::main().drain();
  }
}

TEST_F(MemberListScreenTest, ForwardingToTheWholeClassHandsTheOpenerItsId) {
  seedMembers("301", 4, {{7001, "Amy"}});
  std::vector<std::pair<int, std::vector<std::string>>> calls;
  auto screen = openList(1, 6, classInfo("301"), [&](SVURMemberListController& s) {
    s.resendBlock = [&](int kind, const std::vector<std::string>& ids) { calls.emplace_back(kind, ids); };
  });
  ASSERT_NE(screen, nullptr);
  // Cancelling comes first. Had it forwarded anything, two calls would be recorded and the size
  // check after the loop would fail.
  for (const char* button : {"取消", "确定"}) {
    // Row 0 of section 3 is the class itself; it asks for confirmation instead of being ticked.
    tapPath(*screen->tableView(), ui::IndexPath::indexPathForRow(0, 3));
    auto alert = ui::AlertView::topVisibleAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "温馨提示");
    EXPECT_EQ(alert->message(), SVURMemberListController::kForwardClassMessage);
    EXPECT_EQ(alert->tag(), SVURMemberListController::kForwardClassAlertTag);
    EXPECT_EQ(alert->buttonTitles(), (std::vector<std::string>{"确定", "取消"}));
    ASSERT_TRUE(alert->tapButtonWithTitle(button));
    rt::RunLoop::main().drain();
  }
  ASSERT_EQ(calls.size(), 1u);
  // The block gets kind 2 and the class id as the single entry, not the ids of the class's
  // members.
  EXPECT_EQ(calls[0].first, 2);
  EXPECT_EQ(calls[0].second, (std::vector<std::string>{"301"}));
}

TEST_F(MemberListScreenTest, ADiscussionListShowsItsStoredMembers) {
  auto members = SVModel::make<SVDiscussionMembers>();
  // Zed is stored first and has another role than Amy, yet Amy must be listed first: the order
  // comes from the names.
  members->addObject(rt::Json{{"userId", "7001"}, {"userName", "Zed"}, {"groupId", "9901"}, {"role", "3"}});
  members->addObject(rt::Json{{"userId", "7002"}, {"userName", "Amy"}, {"groupId", "9901"}, {"role", "1"}});
  ASSERT_TRUE(SVListDB::shareListDB()->insertDiscussionMembersWithDiscussionMembers(members));
  auto discussion = SVModelDiscussInfo::createWithDictionary({{"groupId", "9901"}, {"groupName", "讨论组"}});
  auto screen = openList(3, 3, discussion);
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(names(*screen), (std::vector<std::string>{"Amy", "Zed"}));
  // A discussion has no role menu, so the bar has no right button.
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
}

}  // namespace
}  // namespace contacts_test
