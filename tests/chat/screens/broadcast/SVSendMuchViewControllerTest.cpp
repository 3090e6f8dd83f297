/*
 * Exercises the receiver picker, which shows groups as collapsible table sections over one ordered
 * list of chosen users. The fixture loads its groups into the shared user list manager before a
 * picker is opened, with user 12 in two of them as separate objects. The tests choose people
 * through rows, section boxes and the avatar strip, and check that each of these follows the same
 * list. open() has to run before the header, row and strip helpers, because they read the picker
 * it creates.
 */
#include "chat/screens/broadcast/SVSendMuchViewController.h"

#include <gtest/gtest.h>

#include "chat/screens/broadcast/SVSendMuchSelectCell.h"
#include "common/navigation/GroupListInputs.h"
#include "platform/runtime/events/NotificationCenter.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Label.h"
#include "relations/legacy/SVURUserListManager.h"
#include "relations/screens/contacts/ContactsScreens.h"
#include "tests/support/ScreenTest.h"

namespace {

// Role 2 stands for a teacher and 1 for a pupil in these tests. Both online fields get the same
// value, so the sort order does not depend on which of them is read.
std::shared_ptr<UserInfo> member(int id, const std::string& name, int role = 1, int online = 1) {
  auto user = std::make_shared<UserInfo>();
  user->userID = id;
  user->userName = name;
  user->userRole = role;
  user->isOnline = online;
  user->isOnlineNumber = online;
  return user;
}

std::shared_ptr<SVURGroupInfoData> group(int id, const std::string& name, std::vector<std::shared_ptr<UserInfo>> members) {
  auto g = std::make_shared<SVURGroupInfoData>();
  g->groupId = id;
  g->groupName = name;
  g->memberArray = std::move(members);
  return g;
}

// Records both delegate callbacks. It keeps the pointers it was given, so a test can check that
// the very same list object arrived and not only equal contents.
class Listener : public SVSendMuchViewControllerDelegate {
 public:
  void sendMuchViewControllerDelegate(SVSendMuchViewController&, const std::shared_ptr<GroupInfo>& g) override {
    groups.push_back(g);
  }
  void sendMuchViewControllerDelegate(SVSendMuchViewController&,
                                      const std::shared_ptr<SVHorizonView::Entries>& users) override {
    sent.push_back(users);
  }
  std::vector<std::shared_ptr<GroupInfo>> groups;
  std::vector<std::shared_ptr<SVHorizonView::Entries>> sent;
};

class SVSendMuchViewControllerTest : public screen_test::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // Class one: a pupil offline, a teacher, a pupil online; the club shares
    // the teacher (another object of the same user) and has one more; an
    // empty group gets no section.
    SVURUserListManager::sharedInstance()->setGroupListArray(SVURGroupInfoList{
        group(1, "一班", {member(11, "甲", 1, 0), member(12, "王老师", 2, 1), member(13, "乙", 1, 1)}),
        group(2, "空组", {}),
        group(3, "兴趣小组", {member(12, "王老师", 2, 1), member(14, "丙")}),
    });
    listener = std::make_shared<Listener>();
  }
  // The options, the delegate and the handed-in users are all set before the picker is shown, so
  // they are already in place when its view appears.
  std::shared_ptr<SVSendMuchViewController> open(std::vector<std::shared_ptr<UserInfo>> handedIn = {}) {
    picker = ui::ViewController::make<SVSendMuchViewController>();
    picker->canSelectAll = true;
    picker->showGroupListButton = true;
    picker->delegate = listener;
    for (auto& user : handedIn) picker->sendUserIdArray->push_back(user);
    return show(picker);
  }
  void tap(const std::shared_ptr<ui::View>& view) {
    touch->tapView(view);
    rt::RunLoop::main().drain();
  }
  // Relies on the expand button being the first subview of the section header.
  std::shared_ptr<ui::Button> headerButton(int section) {
    return std::dynamic_pointer_cast<ui::Button>(picker->tableView()->headerViewForSection(section)->subviews().at(0));
  }
  // A header holds more than one button, so the box is recognised by its x position of 262. The
  // result is null when no button sits there, for instance after a layout change.
  std::shared_ptr<ui::Button> box(int section) {
    for (const auto& sub : picker->tableView()->headerViewForSection(section)->subviews())
      if (auto button = std::dynamic_pointer_cast<ui::Button>(sub); button && button->frame().origin.x == 262) return button;
    return nullptr;
  }
  // A collapsed section has no rows, so its header must be tapped before its cells are asked for.
  std::shared_ptr<SVSendMuchSelectCell> row(int section, int r) {
    return std::dynamic_pointer_cast<SVSendMuchSelectCell>(picker->tableView()->cellForRowAtIndexPath({section, r}));
  }
  // Gives the chosen ids in the order of the list, which is the order of choosing and is checked
  // as such.
  std::vector<int> strip() {
    std::vector<int> ids;
    for (const auto& entry : *picker->sendUserIdArray) ids.push_back(std::dynamic_pointer_cast<UserInfo>(entry)->userID);
    return ids;
  }

  std::shared_ptr<Listener> listener;
  std::shared_ptr<SVSendMuchViewController> picker;
};

TEST_F(SVSendMuchViewControllerTest, SectionsStartCollapsedSortedAndShowHandedInChoices) {
  open({member(14, "丙")});
  EXPECT_EQ(picker->navigationItem()->title(), "联系人");
  ASSERT_EQ(picker->dataSource().size(), 2u) << "no section for a group without members";
  EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 0);
  std::vector<int> order;
  for (const auto& m : picker->dataSource()[0]->memberArray) order.push_back(m->userID);
  // The members were loaded as 11 (pupil, offline), 12 (teacher) and 13 (pupil, online). Role puts
  // 12 first, then the online state puts 13 before 11.
  EXPECT_EQ(order, (std::vector<int>{12, 13, 11})) << "teachers first, then online before offline";

  tap(headerButton(0));
  ASSERT_EQ(picker->tableView()->numberOfRowsInSection(0), 3);
  EXPECT_TRUE(picker->sectionIsShowWithSection(0));
  EXPECT_FALSE(row(0, 0)->roleLabel()->isHidden()) << "the teacher's badge";
  EXPECT_TRUE(row(0, 1)->roleLabel()->isHidden());
  // The third of three rows is the last, so its line starts at 0; the line of a row above it
  // starts at 60.
  EXPECT_EQ(row(0, 2)->contentView()->viewWithTag(520)->frame().origin.x, 0) << "the last row's line is full";
  EXPECT_EQ(row(0, 1)->contentView()->viewWithTag(520)->frame().origin.x, 60);
  tap(headerButton(1));
  // The club is sorted too: the teacher 12 is row 0 and the handed-in 14 is row 1.
  EXPECT_TRUE(row(1, 1)->isSelected()) << "handed in, shown ticked";
  // The box stays empty because 12, the club's other member, has not been chosen.
  EXPECT_FALSE(box(1)->isSelected());
  ASSERT_EQ(picker->tableviewOfSendUser()->avatars().size(), 1u);
  EXPECT_EQ(picker->tableviewOfSendUser()->sendButton()->titleForState(ui::ControlStateNormal), "发送(1)");

  // A long group name is cut in the middle so that the count stays in sight.
  auto header = picker->tableView()->headerViewForSection(0);
  // The loop keeps the last label among the header's direct subviews; the count label is nested
  // inside the name label and is not seen here.
  std::shared_ptr<ui::Label> name;
  for (const auto& sub : header->subviews())
    if (auto label = std::dynamic_pointer_cast<ui::Label>(sub)) name = label;
  ASSERT_TRUE(name);
  EXPECT_EQ(name->text(), "一班");
  EXPECT_EQ(name->lineBreakMode(), ui::LineBreakMode::TruncateMiddle);
  ASSERT_EQ(name->subviews().size(), 1u);
  EXPECT_EQ(std::static_pointer_cast<ui::Label>(name->subviews()[0])->text(), "(3)");
}

TEST_F(SVSendMuchViewControllerTest, AMemberOfTwoSectionsIsChosenOnceAndBoxesFollow) {
  open({member(14, "丙")});
  tap(headerButton(0));
  tap(headerButton(1));
  picker->tableView()->tapRow({0, 0});  // the teacher, in the class
  rt::RunLoop::main().drain();
  EXPECT_EQ(strip(), (std::vector<int>{14, 12}));
  // The club holds its own object for user 12, so the tick shows that chosen people are matched by
  // user and not by pointer.
  EXPECT_TRUE(row(1, 0)->isSelected()) << "ticked in the club too";
  EXPECT_TRUE(box(1)->isSelected()) << "the club's last member was chosen by hand";
  EXPECT_FALSE(box(0)->isSelected());

  // Avatars stand in the order of the list {14, 12}, so index 1 is the teacher.
  tap(picker->tableviewOfSendUser()->avatars().at(1));  // the teacher, from the strip
  EXPECT_EQ(strip(), (std::vector<int>{14}));
  EXPECT_FALSE(box(1)->isSelected());
  EXPECT_FALSE(row(0, 0)->isSelected());
}

TEST_F(SVSendMuchViewControllerTest, SelectAllAddsOnlyTheMissingAndClearEmptiesEverything) {
  open({member(13, "乙")});
  tap(box(0));
  // The section order is 12, 13, 11. As 13 is already chosen and keeps its place, 12 and 11 are
  // appended behind it.
  EXPECT_EQ(strip(), (std::vector<int>{13, 12, 11})) << "the missing ones, at the end, in section order";
  EXPECT_TRUE(box(0)->isSelected());
  EXPECT_EQ(picker->tableviewOfSendUser()->sendButton()->titleForState(ui::ControlStateNormal), "发送(3)");
  tap(box(1));
  // The club has 12 and 14, and 12 came in with the class, so only 14 is added.
  EXPECT_EQ(strip(), (std::vector<int>{13, 12, 11, 14}));
  tap(box(1));  // cleared: the club's members go, the teacher with them
  EXPECT_EQ(strip(), (std::vector<int>{13, 11}));
  // Removing the teacher through the club leaves the class incomplete, so its box loses the tick
  // as well.
  EXPECT_FALSE(box(0)->isSelected());

  tap(picker->tableviewOfSendUser()->clearButton());
  EXPECT_TRUE(strip().empty());
  EXPECT_FALSE(box(0)->isSelected());
  EXPECT_FALSE(box(1)->isSelected());
  // The rows exist only after expanding, so the section is opened before the ticks are checked.
  tap(headerButton(0));
  for (int r = 0; r < 3; ++r) EXPECT_FALSE(row(0, r)->isSelected()) << r;
  EXPECT_EQ(picker->tableviewOfSendUser()->sendButton()->titleForState(ui::ControlStateNormal), "发送");
}

TEST_F(SVSendMuchViewControllerTest, SendAndGroupChoiceGoToTheDelegate) {
  // Without this registration the picker could not open the chooser, which is checked by its class
  // name below.
  registerContactsScreens();  // the real group chooser
  open({member(11, "甲")});
  tap(picker->tableviewOfSendUser()->sendButton());
  ASSERT_EQ(listener->sent.size(), 1u);
  // Pointer equality: the delegate receives the picker's own list and not a copy, so a later
  // change to it is visible on both sides.
  EXPECT_EQ(listener->sent[0], picker->sendUserIdArray) << "the chosen list itself";
  EXPECT_EQ(navigation->topViewController(), picker) << "the picker does not close itself";

  tap(picker->tableView()->tableHeaderView());
  auto chooser = std::dynamic_pointer_cast<GroupListInputs>(navigation->topViewController());
  EXPECT_EQ(navigation->topViewController()->className(), GroupListInputs::kClassName);
  ASSERT_TRUE(chooser);
  EXPECT_EQ(chooser->chooserTitle, "选择群组发送");
  auto chosen = std::make_shared<GroupInfo>();
  chosen->classID = 77;
  // The choice is reported by calling the chooser's callback directly, which must end in the
  // delegate's group overload and not in the one for users.
  chooser->didSelectAGroup(chosen, 0);
  ASSERT_EQ(listener->groups.size(), 1u);
  EXPECT_EQ(listener->groups[0]->classID, 77);
}

TEST_F(SVSendMuchViewControllerTest, AListChangeReloadsTheSectionsAndMarksStayWithTheirIndex) {
  open();
  tap(headerButton(1));
  SVURUserListManager::sharedInstance()->setGroupListArray(SVURGroupInfoList{
      group(3, "兴趣小组", {member(14, "丙")}), group(4, "二班", {member(21, "丁"), member(22, "戊")})});
  // The new list has to be in the manager before this is posted, since the picker rebuilds its
  // sections in response.
  rt::NotificationCenter::defaultCenter().postNotificationName(SVURUserListManager::kPostListChangeNotification, nullptr);
  rt::RunLoop::main().drain();
  ASSERT_EQ(picker->dataSource().size(), 2u);
  EXPECT_EQ(picker->dataSource()[1]->groupName, "二班");
  // The club was expanded at index 1 and now sits at index 0. The expanded mark belongs to the
  // index, so 二班 shows its two rows and the club none.
  EXPECT_EQ(picker->tableView()->numberOfRowsInSection(1), 2) << "expanded stays with index 1";
  EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), 0);
}

}  // namespace
