/*
 * Drives two group list screens through their table callbacks and checks what a pick leads to. The
 * class group screen gets its rows from the test, and a pick there opens a conversation carrying
 * the class. The group picker shows what the group store holds, and a pick there goes to a
 * delegate while the picker stays on top. Both tests show the screen and drain the main run loop
 * before they look at rows.
 */
#include <gtest/gtest.h>

#include "platform/ui/controllers/BarButtonItem.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/NavigationItem.h"
#include "platform/ui/views/Label.h"
#include "relations/screens/contacts/SVURContactSectionView.h"
#include "relations/model/RelationValues.h"
#include "relations/model/SVModelClassInfo.h"
#include "relations/model/SVModelGroupInfo.h"
#include "relations/screens/legacy/LianxiRenCell.h"
#include "relations/screens/legacy/SVGroupContactsViewController.h"
#include "relations/screens/legacy/SVGroupListViewController.h"
#include "tests/relations/screens/contacts/ContactScreenTestSupport.h"

namespace contacts_test {
namespace {

using GroupPickersTest = ContactScreenTest;

std::shared_ptr<GroupInfo> classGroup(int id, const std::string& name) {
  auto row = std::make_shared<GroupInfo>();
  row->classID = id;
  row->className_ = name;
  return row;
}

// Separators have no accessor here, so they are recognised by their height of exactly 0.5 among
// the direct subviews of the content view. If the cell draws its line at another height, the count
// drops to 0 and the size checks fail.
std::vector<std::shared_ptr<ui::View>> lines(const LianxiRenCell& cell) {
  std::vector<std::shared_ptr<ui::View>> found;
  for (const auto& view : cell.contentView()->subviews())
    if (view->frame().size.height == 0.5) found.push_back(view);
  return found;
}

// The last row's line runs the full width, the others start at x 65; a
// reused row never keeps the line of its earlier use.
TEST_F(GroupPickersTest, ClassGroupRowsAndTheirSeparators) {
  auto screen = ui::ViewController::make<SVGroupContactsViewController>();
  screen->setGroupInfo({classGroup(301, "三年二班"), classGroup(302, "四年一班")});
  show(screen);
  rt::RunLoop::main().drain();
  EXPECT_EQ(screen->title(), "班群");
  auto& table = *screen->groupTableView();
  ASSERT_EQ(table.numberOfRowsInSection(0), 2);
  // The first row is asked from the screen itself, apart from the table's layout; the table's own
  // copy of it is checked after layoutIfNeeded below.
  auto first = std::dynamic_pointer_cast<LianxiRenCell>(
      screen->cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->Outlet_userName_Label()->text(), "三年二班");
  EXPECT_TRUE(first->Outlet_userRole_Label()->isHidden());
  ASSERT_EQ(lines(*first).size(), 1u);
  EXPECT_EQ(lines(*first)[0]->frame().origin.x, 65);
  table.layoutIfNeeded();
  auto shown = std::dynamic_pointer_cast<LianxiRenCell>(table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(lines(*shown).size(), 1u);
  EXPECT_EQ(lines(*shown)[0]->frame().origin.x, 65);
  // A reload hands the rows out again: each keeps one line, placed anew.
  screen->setGroupInfo({classGroup(303, "五年三班"), classGroup(302, "四年一班")});
  // The rows were replaced just before, 301 by 303, so both cells are filled a second time. A line
  // added without removing the old one would make the count 2.
  table.reloadData();
  table.layoutIfNeeded();
  for (int row : {0, 1}) {
    auto reused = std::dynamic_pointer_cast<LianxiRenCell>(table.cellForRowAtIndexPath(ui::IndexPath::indexPathForRow(row, 0)));
    ASSERT_NE(reused, nullptr);
    ASSERT_EQ(lines(*reused).size(), 1u) << row;
    // With two rows, row 0 is not the last and starts at 65, while row 1 is the last and starts at
    // 0.
    EXPECT_EQ(lines(*reused)[0]->frame().origin.x, row == 0 ? 65 : 0);
  }

  // Row 1 is class 302 in the second set of rows, so the conversation must carry that id and name.
  // The chat type for a class is 4 on the wire, and the class sits in toClassInfo.
  screen->didSelectRowAtIndexPath(table, ui::IndexPath::indexPathForRow(1, 0));
  auto conversation = topConversation();
  ASSERT_NE(conversation, nullptr);
  EXPECT_EQ(toWire(conversation->chatType), 4);
  auto info = std::dynamic_pointer_cast<SVModelClassInfo>(conversation->toClassInfo);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(relations::textOf(info->classId), "302");
  EXPECT_EQ(relations::textOf(info->className_), "四年一班");
}

// Keeps each reported pick as a pair of group id and row index, in the order of the calls, so one
// comparison checks the number of picks and their content.
class PickRecorder : public SVGroupListViewControllerDelegate {
 public:
  void groupListViewControllerDidSelectAGroup(SVGroupListViewController&, const std::shared_ptr<GroupInfo>& group,
                                              int index) override {
    picks.emplace_back(group->classID, index);
  }
  std::vector<std::pair<int, int>> picks;
};

TEST_F(GroupPickersTest, TheGroupPickerListsStoredGroupsAndReportsThePick) {
  // The group is stored before the picker is shown, since the picker gets no rows from the test
  // and must find this one by itself.
  ASSERT_TRUE(SVListDB::shareListDB()->insertGroupInfoWithGroupInfo(
      SVModelGroupInfo::createWithDictionary({{"groupId", "401"}, {"groupName", "数学群"}})));
  auto recorder = std::make_shared<PickRecorder>();
  auto picker = ui::ViewController::make<SVGroupListViewController>();
  picker->setTitle("选择群组发送");
  show(picker);
  rt::RunLoop::main().drain();
  ASSERT_EQ(picker->dataSource().size(), 1u);
  auto& table = *picker->tableView();
  auto cell = picker->cellForRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0));
  // The picker's cell is a plain cell without a name accessor, so the label is found through its
  // tag.
  auto name = std::dynamic_pointer_cast<ui::Label>(cell->contentView()->viewWithTag(SVGroupListViewController::kNameTag));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), "数学群");
  // Without a delegate a pick does nothing; with one it is reported and the picker stays.
  picker->didSelectRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0));
  picker->setDelegate(recorder);
  picker->didSelectRowAtIndexPath(table, ui::IndexPath::indexPathForRow(0, 0));
  // Two picks were made but one entry is expected: the pick before setDelegate is dropped, not
  // kept for later. The stored group id "401" arrives as the number 401, with row index 0.
  EXPECT_EQ(recorder->picks, (std::vector<std::pair<int, int>>{{401, 0}}));
  EXPECT_EQ(navigation->topViewController(), picker);
}

}  // namespace
}  // namespace contacts_test
